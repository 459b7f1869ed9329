#include "engine/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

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
    // A four-cylinder's firing at 40 Hz: a pulse-like stack of harmonics, a little half-order
    // roughness, and a combustion rasp (one burst of noise per firing, the same every cycle so
    // the second loops seamlessly: 40 whole cycles).
    std::vector<float> rasp(static_cast<std::size_t>(rate / 40));
    Noise noise;
    float low = 0.0f;
    for (float& r : rasp) {
      low += (noise.next() - low) * 0.35f;
      r = low;
    }
    return render(name, rate, 1.0f, [rasp, rate](float t) {
      const float firing = 40.0f;
      float v = 0.0f;
      const float amps[] = {1.0f, 0.62f, 0.45f, 0.3f, 0.2f, 0.12f, 0.07f};
      for (int k = 0; k < 7; ++k) v += amps[k] * tone(t, firing * static_cast<float>(k + 1));
      v += 0.25f * tone(t, firing * 0.5f);
      const float cycle = std::fmod(t * firing, 1.0f);
      const std::size_t i = static_cast<std::size_t>(t * static_cast<float>(rate)) % rasp.size();
      v += 1.2f * rasp[i] * std::exp(-cycle * 6.0f);
      return 0.3f * v;
    });
  }
  if (name == "tyre_squeal") {
    // A rubber squeal: a 1.1 kHz whine with a 6 Hz waver (whole cycles in the second, so it
    // loops) over band-limited hiss.
    Noise noise;
    float low = 0.0f;
    float lower = 0.0f;
    return render(name, rate, 1.0f, [noise, low, lower](float t) mutable {
      const float waver = 35.0f / (kTwoPi * 6.0f) * (1.0f - std::cos(kTwoPi * 6.0f * t));
      const float phase = 1100.0f * t + waver;
      const float whine = std::sin(kTwoPi * phase) + 0.3f * std::sin(kTwoPi * 2.0f * phase);
      low += (noise.next() - low) * 0.5f;
      lower += (low - lower) * 0.5f;
      return 0.42f * whine + 0.3f * (low - lower);
    });
  }
  if (name == "bump") {
    // A soft knock of plastic and rubber: a short low thump.
    Noise noise;
    float low = 0.0f;
    return render(name, rate, 0.25f, [noise, low](float t) mutable {
      low += (noise.next() - low) * 0.2f;
      return (0.7f * tone(t, 95.0f) * std::exp(-t * 22.0f) + 1.4f * low * std::exp(-t * 35.0f)) *
             envelope(t, 0.25f, 0.002f, 0.05f);
    });
  }
  if (name == "countdown" || name == "countdown_go") {
    // The race start: three short low beeps, then a longer high one.
    const bool go = name == "countdown_go";
    const float length = go ? 0.6f : 0.2f;
    const float hz = go ? 1318.5f : 659.25f;
    return render(name, rate, length, [length, hz](float t) {
      return 0.5f * (tone(t, hz) + 0.25f * tone(t, hz * 3.0f)) * envelope(t, length, 0.004f, 0.06f);
    });
  }
  if (name == "star") {
    // A bell-like chime: an E6 with the inharmonic partials of a small bell, ringing out.
    return render(name, rate, 0.9f, [](float t) {
      const float f = 1318.5f;
      const float v = 0.55f * tone(t, f) * std::exp(-t * 4.0f) + 0.25f * tone(t, f * 2.0f) * std::exp(-t * 6.0f) +
                      0.14f * tone(t, f * 2.76f) * std::exp(-t * 9.0f) +
                      0.07f * tone(t, f * 5.4f) * std::exp(-t * 14.0f);
      return v * envelope(t, 0.9f, 0.002f, 0.1f);
    });
  }
  if (name == "siren") {
    // One wail: the frequency swings 600..1300 Hz over 2 s; the swing integrates to whole cycles.
    return render(name, rate, 2.0f, [](float t) {
      const float period = 2.0f;
      const float phase =
          950.0f * t - 350.0f * period / kTwoPi * std::cos(kTwoPi * t / period) + 350.0f * period / kTwoPi;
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
    // A hard hit: a dull thud of low-passed noise with the clank of bent panels over it.
    Noise noise;
    float low = 0.0f;
    return render(name, rate, 0.7f, [noise, low](float t) mutable {
      low += (noise.next() - low) * 0.25f;  // a one-pole low-pass for a dull thud
      const float clank =
          0.16f * (tone(t, 380.0f) + 0.8f * tone(t, 617.0f) + 0.6f * tone(t, 913.0f)) * std::exp(-t * 9.0f);
      return (0.9f * low * std::exp(-t * 6.0f) + 0.3f * tone(t, 60.0f) * std::exp(-t * 10.0f) + clank) *
             envelope(t, 0.7f, 0.001f, 0.05f);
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
