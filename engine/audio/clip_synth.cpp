#include "engine/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kPeak = 0.9f;  // the loudest sample of the car's sounds, of full scale

// Deterministic noise, so every run sounds (and tests) the same.
struct Noise {
  std::uint32_t state = 0x12345678u;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
  float uniform(float lo, float hi) { return lo + (hi - lo) * (next() * 0.5f + 0.5f); }
};

// A one-pole low-pass: `k` near 0 is dull, 1 lets everything through.
struct LowPass {
  float k = 0.5f;
  float y = 0.0f;
  float operator()(float x) { return y += (x - y) * k; }
};

// A resonant band-pass (constant peak gain), for the bodies of squeals and shards.
struct BandPass {
  float b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  BandPass(float hz, float q, int rate) {
    const float w = kTwoPi * hz / static_cast<float>(rate);
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2.0f * std::cos(w) / a0;
    a2 = (1.0f - alpha) / a0;
  }
  float operator()(float x) {
    const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Renders `seconds` of f(t) (called once per sample, in order), scaled to `peak` (0: as made). A
// loop renders `crossfade_s` more and fades that tail into its head, so its end runs on into its start.
AudioClip render(std::string_view name, int rate, float seconds, const std::function<float(float)>& f,
                 float crossfade_s = 0.0f, float peak_to = 0.0f) {
  const int n = static_cast<int>(seconds * static_cast<float>(rate));
  const int fade = std::min(n, static_cast<int>(crossfade_s * static_cast<float>(rate)));
  std::vector<float> v(static_cast<std::size_t>(n + fade));
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = f(static_cast<float>(i) / static_cast<float>(rate));
  for (int i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    const auto head = static_cast<std::size_t>(i);
    v[head] = v[head] * w + v[static_cast<std::size_t>(n + i)] * (1.0f - w);
  }
  v.resize(static_cast<std::size_t>(n));
  float peak = 0.0f;
  for (float x : v) peak = std::max(peak, std::abs(x));
  const float scale = peak_to <= 0.0f ? 1.0f : peak > 0.0f ? peak_to / peak : 0.0f;
  AudioClip clip;
  clip.name = std::string(name);
  clip.sample_rate = rate;
  clip.samples.resize(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    clip.samples[i] = static_cast<std::int16_t>(std::clamp(v[i] * scale, -1.0f, 1.0f) * 32767.0f);
  }
  return clip;
}

// Attack/release envelope so short sounds start and end without a click.
float envelope(float t, float length, float attack = 0.005f, float release = 0.03f) {
  return std::clamp(t / attack, 0.0f, 1.0f) * std::clamp((length - t) / release, 0.0f, 1.0f);
}

float tone(float t, float hz) { return std::sin(kTwoPi * hz * t); }

// One engine layer: a four-cylinder's firing as a stack of harmonics rolling off by `rolloff`
// (brighter when smaller), a half-order rumble from uneven cylinders, and per firing a burst of
// combustion noise whose strength varies cycle to cycle; `drive` saturates it into a growl.
struct EngineLayer {
  float rolloff = 0.6f;
  float half_order = 0.25f;
  float noise = 0.35f;
  float noise_brightness = 0.3f;  // the noise's low-pass (0 dull .. 1 full band)
  float drive = 1.0f;
  float pops_per_s = 0.0f;
};

AudioClip engine_layer(std::string_view name, int rate, float firing, const EngineLayer& l) {
  Noise noise;
  LowPass hiss{l.noise_brightness};
  LowPass pop_tone{0.15f};
  float cycle_gain = 1.0f;
  int last_cycle = -1;
  float pop = 0.0f;
  return render(
      name, rate, 1.0f,
      [=](float t) mutable {
        const float phase = t * firing;
        const int cycle = static_cast<int>(phase);
        if (cycle != last_cycle) {
          last_cycle = cycle;
          cycle_gain = noise.uniform(0.6f, 1.0f);
          if (l.pops_per_s > 0.0f && noise.uniform(0.0f, 1.0f) < l.pops_per_s / firing) pop = noise.uniform(0.6f, 1.0f);
        }
        const float in_cycle = phase - static_cast<float>(cycle);
        float v = 0.0f;
        float amp = 1.0f;
        for (int k = 1; k <= 14; ++k, amp *= l.rolloff) v += amp * tone(t, firing * static_cast<float>(k));
        v += l.half_order * tone(t, firing * 0.5f) + 0.5f * l.half_order * tone(t, firing * 1.5f);
        const float burst = hiss(noise.next()) * std::exp(-in_cycle * 5.0f) * cycle_gain;
        v = (1.0f - l.noise) * v + l.noise * 6.0f * burst;
        if (pop > 0.0f) {
          v += 3.0f * pop * pop_tone(noise.next()) * std::exp(-in_cycle * 3.0f);
          if (in_cycle > 0.95f) pop = 0.0f;
        }
        return std::tanh(l.drive * v);
      },
      0.05f, kPeak);
}

}  // namespace

std::optional<AudioClip> synthesize_clip(std::string_view name, const ClipSynthTuning& tuning, int rate) {
  const float firing = std::max(5.0f, tuning.engine_firing_hz);
  if (name == "engine_hum") {
    // Light load: mellow, the harmonics falling off quickly, a soft combustion hiss.
    return engine_layer(name, rate, firing, {0.55f, 0.3f, tuning.engine_noise, 0.25f, 0.8f, 0.0f});
  }
  if (name == "engine_load") {
    // Full load: the upper harmonics and a rasping intake/exhaust noise come through, driven hard.
    return engine_layer(name, rate, firing, {0.78f, 0.2f, tuning.engine_load_noise, 0.55f, 2.2f, 0.0f});
  }
  if (name == "engine_decel") {
    // Off throttle at revs: hollow and uneven (the half order leads), little combustion, and pops.
    return engine_layer(name, rate, firing, {0.45f, 0.9f, 0.2f, 0.2f, 0.7f, tuning.engine_decel_pops});
  }
  if (name == "tyre_squeal") {
    // Rubber stick-slip: a few inharmonic partials that wander and flutter, over the scrub of the
    // tread (band noise around the partials and a low rumble), so it has body, not one whistle.
    Noise noise;
    LowPass wander{0.0008f};
    LowPass flutter{0.004f};
    LowPass rumble{0.03f};
    BandPass band(tuning.squeal_hz * 1.4f, 1.2f, rate);
    const float f0 = tuning.squeal_hz;
    const float body = std::clamp(tuning.squeal_noise, 0.0f, 1.0f);
    float p1 = 0.0f, p2 = 0.0f, p3 = 0.0f;
    const float dt = 1.0f / static_cast<float>(rate);
    return render(
        name, rate, 1.0f,
        [=](float) mutable {
          const float drift = 1.0f + 0.06f * wander(noise.next() * 40.0f);
          const float level = std::clamp(0.7f + 3.0f * flutter(noise.next()), 0.2f, 1.2f);
          p1 += f0 * drift * dt;
          p2 += f0 * 1.47f * drift * dt;
          p3 += f0 * 2.23f * drift * dt;
          p1 -= std::floor(p1);
          p2 -= std::floor(p2);
          p3 -= std::floor(p3);
          const float partials =
              std::sin(kTwoPi * p1) + 0.55f * std::sin(kTwoPi * p2) + 0.25f * std::sin(kTwoPi * p3);
          const float scrub = 2.5f * band(noise.next()) + 2.5f * rumble(noise.next());
          return level * ((1.0f - body) * partials + body * 2.0f * scrub);
        },
        0.1f, kPeak);
  }
  if (name == "bump") {
    // A soft knock of plastic and rubber: a short low thump.
    Noise noise;
    LowPass low{0.2f};
    return render(
        name, rate, 0.25f,
        [noise, low](float t) mutable {
          return (0.7f * tone(t, 95.0f) * std::exp(-t * 22.0f) + 1.4f * low(noise.next()) * std::exp(-t * 35.0f)) *
                 envelope(t, 0.25f, 0.002f, 0.05f);
        },
        0.0f, kPeak);
  }
  if (name == "crash") {
    // A hard hit: a crack, a dull thud of low-passed noise and the clank of bent panels.
    Noise noise;
    LowPass low{0.25f};
    return render(
        name, rate, 0.7f,
        [noise, low](float t) mutable {
          const float n = noise.next();
          const float crack = 0.8f * n * std::exp(-t * 60.0f);
          const float clank =
              0.2f * (tone(t, 380.0f) + 0.8f * tone(t, 617.0f) + 0.6f * tone(t, 913.0f)) * std::exp(-t * 9.0f);
          return (crack + 0.9f * low(n) * std::exp(-t * 6.0f) + 0.4f * tone(t, 58.0f) * std::exp(-t * 9.0f) + clank) *
                 envelope(t, 0.7f, 0.001f, 0.05f);
        },
        0.0f, kPeak);
  }
  if (name == "debris") {
    // What falls off after a hard hit: bits of glass and plastic, thick at first and thinning out,
    // each a short inharmonic ping, over a scrape that dies away.
    Noise noise;
    const float length = std::clamp(tuning.debris_s, 0.2f, 3.0f);
    struct Bit {
      float at, hz, gain, decay;
    };
    std::vector<Bit> bits;
    for (int i = 0; i < std::clamp(tuning.debris_pieces, 1, 64); ++i) {
      const float u = noise.uniform(0.0f, 1.0f);
      const float at = 0.02f + u * u * (length - 0.2f);
      bits.push_back({at, noise.uniform(1800.0f, 5200.0f), noise.uniform(0.4f, 1.0f) * (1.0f - 0.6f * at / length),
                      noise.uniform(25.0f, 60.0f)});
    }
    BandPass scrape_band(1600.0f, 0.8f, rate);
    return render(name, rate, length, [=](float t) mutable {
      float v = 0.0f;
      for (const Bit& b : bits) {
        if (t < b.at) continue;
        const float local = t - b.at;
        v += b.gain * (tone(local, b.hz) + 0.5f * tone(local, b.hz * 1.83f)) * std::exp(-local * b.decay);
      }
      v += 1.5f * scrape_band(noise.next()) * std::exp(-t * 7.0f);
      return v * envelope(t, length, 0.003f, 0.08f);
    }, 0.0f, kPeak);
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
