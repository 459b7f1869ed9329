#pragma once
// What the AudioSystem needs from a sound device: voices that play one clip each. The OpenAL
// backend plays them; the null backend accepts everything and plays nothing. Playback state
// (is it still playing) is kept by the AudioSystem itself, so both behave the same.
#include <memory>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"

namespace engine {

struct VoiceParams {
  float gain = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool spatial = false;  // false: plays at the listener (UI sounds)
  glm::vec3 position{0.0f};
  float min_distance = 2.0f;
  float max_distance = 80.0f;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool is_null() const = 0;
  virtual int start_voice(const AudioClip& clip, const VoiceParams& params) = 0;  // 0: none
  virtual void update_voice(int voice, const VoiceParams& params) = 0;
  virtual void stop_voice(int voice) = 0;
  virtual void set_paused(bool paused) = 0;
  virtual void set_listener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) = 0;
  virtual void set_master_gain(float gain) = 0;
};

std::unique_ptr<AudioBackend> make_null_audio_backend();
// nullptr (after one log line) when no device can be opened.
std::unique_ptr<AudioBackend> make_openal_audio_backend();

}  // namespace engine
