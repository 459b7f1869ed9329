#pragma once
// A sound: mono 16-bit PCM. Clips are made once at start-up (synthesised or read from WAV) and
// owned by the AudioSystem; components hold plain pointers to them.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sample_rate = 22050;
  std::vector<std::int16_t> samples;
  float length_seconds() const {
    return sample_rate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sample_rate) : 0.0f;
  }
};

}  // namespace engine
