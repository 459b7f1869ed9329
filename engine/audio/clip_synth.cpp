#include "engine/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Deterministic noise, so every run sounds (and tests) the same.
struct Noise {
  std::uint32_t state = 0x12345678u;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

AudioClip render(std::string_view name, int rate, float seconds, const std::function<float(float)>& f) {
  AudioClip clip;
  clip.name = std::string(name);
  clip.sample_rate = rate;
  const int n = static_cast<int>(seconds * static_cast<float>(rate));
  clip.samples.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float v = std::clamp(f(static_cast<float>(i) / static_cast<float>(rate)), -1.0f, 1.0f);
    clip.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v * 32000.0f);
  }
  return clip;
}

// Attack/release envelope so short sounds start and end without a click.
float envelope(float t, float length, float attack = 0.005f, float release = 0.03f) {
  return std::clamp(t / attack, 0.0f, 1.0f) * std::clamp((length - t) / release, 0.0f, 1.0f);
}

float tone(float t, float hz) { return std::sin(kTwoPi * hz * t); }

}  // namespace

std::optional<AudioClip> synthesize_clip(std::string_view name, int rate) {
  if (name == "engine_hum") {
    // Whole cycles of every partial in one second, so the loop has no seam.
    return render(name, rate, 1.0f, [](float t) {
      const float firing = 0.6f + 0.4f * std::sin(kTwoPi * 25.0f * t);
      return firing * (0.45f * tone(t, 50.0f) + 0.25f * tone(t, 100.0f) + 0.12f * tone(t, 150.0f) +
                       0.06f * tone(t, 200.0f));
    });
  }
  if (name == "siren") {
    // One wail: the frequency swings 600..1300 Hz over 2 s; the swing integrates to whole cycles.
    return render(name, rate, 2.0f, [](float t) {
      const float period = 2.0f;
      const float phase = 950.0f * t - 350.0f * period / kTwoPi * std::cos(kTwoPi * t / period) +
                          350.0f * period / kTwoPi;
      const float s = std::sin(kTwoPi * phase);
      return 0.5f * s + 0.15f * (s > 0.0f ? 1.0f : -1.0f);
    });
  }
  if (name == "beep") {
    return render(name, rate, 0.12f, [](float t) { return 0.6f * tone(t, 1000.0f) * envelope(t, 0.12f); });
  }
  if (name == "click") {
    return render(name, rate, 0.03f, [](float t) {
      return 0.7f * tone(t, 2200.0f) * std::exp(-t * 180.0f) * envelope(t, 0.03f, 0.0005f, 0.005f);
    });
  }
  if (name == "crash") {
    Noise noise;
    float low = 0.0f;
    return render(name, rate, 0.7f, [noise, low](float t) mutable {
      low += (noise.next() - low) * 0.25f;  // a one-pole low-pass for a dull thud
      return 0.9f * low * std::exp(-t * 6.0f) * envelope(t, 0.7f, 0.001f, 0.05f) + 0.3f * tone(t, 60.0f) * std::exp(-t * 10.0f);
    });
  }
  if (name == "coin") {
    return render(name, rate, 0.25f, [](float t) {
      const float hz = t < 0.07f ? 988.0f : 1319.0f;
      return 0.5f * tone(t, hz) * envelope(t, 0.25f) * std::exp(-t * 6.0f);
    });
  }
  if (name == "success") {
    return render(name, rate, 0.8f, [](float t) {
      const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
      const int k = std::min(3, static_cast<int>(t / 0.15f));
      const float local = t - static_cast<float>(k) * 0.15f;
      return 0.45f * tone(t, notes[k]) * envelope(local, k == 3 ? 0.35f : 0.15f, 0.005f, 0.04f);
    });
  }
  if (name == "fail") {
    return render(name, rate, 0.9f, [](float t) {
      const float notes[] = {440.0f, 349.23f, 261.63f};
      const int k = std::min(2, static_cast<int>(t / 0.3f));
      const float local = t - static_cast<float>(k) * 0.3f;
      const float s = tone(t, notes[k]);
      return 0.4f * (s + 0.3f * tone(t, notes[k] * 2.0f)) * envelope(local, 0.3f, 0.005f, 0.06f);
    });
  }
  return std::nullopt;
}

}  // namespace engine
