// What the synthesised sounds are made of, judged by their spectra: the engine is more than a
// stack of harmonics and brightens under load, the squeal has a body rather than one whistle, the
// debris rings on after the hit. And every loop runs on seamlessly into its start.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine/audio/clip_synth.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kWindow = 8192;

// Power spectrum averaged over Hann windows (half overlapping), kWindow / 2 bins.
std::vector<double> spectrum(const engine::AudioClip& clip, std::size_t from = 0, std::size_t to = 0) {
  if (to == 0 || to > clip.samples.size()) to = clip.samples.size();
  std::vector<double> power(kWindow / 2, 0.0);
  for (std::size_t start = from; start + kWindow <= to; start += kWindow / 2) {
    std::vector<std::complex<double>> x(kWindow);
    for (int i = 0; i < kWindow; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * i / (kWindow - 1));
      x[static_cast<std::size_t>(i)] = hann * clip.samples[start + static_cast<std::size_t>(i)] / 32768.0;
    }
    for (std::size_t i = 1, j = 0; i < x.size(); ++i) {  // iterative radix-2 FFT
      std::size_t bit = x.size() >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= x.size(); len <<= 1) {
      const std::complex<double> w = std::polar(1.0, -2.0 * kPi / static_cast<double>(len));
      for (std::size_t i = 0; i < x.size(); i += len) {
        std::complex<double> wn = 1.0;
        for (std::size_t k = 0; k < len / 2; ++k, wn *= w) {
          const auto u = x[i + k], v = x[i + k + len / 2] * wn;
          x[i + k] = u + v;
          x[i + k + len / 2] = u - v;
        }
      }
    }
    for (std::size_t k = 0; k < power.size(); ++k) power[k] += std::norm(x[k]);
  }
  return power;
}

double hz_of(const engine::AudioClip& clip, std::size_t bin) {
  return static_cast<double>(bin) * clip.sample_rate / kWindow;
}

double centroid_hz(const engine::AudioClip& clip) {
  const auto p = spectrum(clip);
  double sum = 0.0, weighted = 0.0;
  for (std::size_t k = 1; k < p.size(); ++k) {
    sum += p[k];
    weighted += p[k] * hz_of(clip, k);
  }
  return weighted / sum;
}

// The share of the power within +-`width_hz` of multiples of `hz`.
double share_near_multiples(const engine::AudioClip& clip, double hz, double width_hz) {
  const auto p = spectrum(clip);
  double sum = 0.0, near = 0.0;
  for (std::size_t k = 1; k < p.size(); ++k) {
    const double f = hz_of(clip, k);
    sum += p[k];
    const double off = std::abs(f - hz * std::round(f / hz));
    if (f > hz * 0.5 && off <= width_hz) near += p[k];
  }
  return near / sum;
}

// The share of the power in the `count` strongest peaks, each taken +-`width_hz` wide.
double share_of_strongest_peaks(const engine::AudioClip& clip, int count, double width_hz) {
  auto p = spectrum(clip);
  double sum = 0.0;
  for (double v : p) sum += v;
  const auto width = static_cast<std::size_t>(width_hz * kWindow / clip.sample_rate);
  double taken = 0.0;
  for (int n = 0; n < count; ++n) {
    const std::size_t top = static_cast<std::size_t>(std::max_element(p.begin(), p.end()) - p.begin());
    for (std::size_t k = top > width ? top - width : 0; k <= std::min(p.size() - 1, top + width); ++k) {
      taken += p[k];
      p[k] = 0.0;
    }
  }
  return taken / sum;
}

double rms(const engine::AudioClip& clip, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += double(clip.samples[i]) * clip.samples[i];
  return std::sqrt(sum / static_cast<double>(to - from)) / 32768.0;
}

TEST(ClipSynth, TheEngineHasCombustionNoiseAndItsLayersDifferInTimbre) {
  const engine::ClipSynthTuning tuning;
  const auto hum = *engine::synthesize_clip("engine_hum", tuning);
  const auto load = *engine::synthesize_clip("engine_load", tuning);
  const auto decel = *engine::synthesize_clip("engine_decel", tuning);
  const double half_order = tuning.engine_firing_hz * 0.5;
  // Not a clean stack of harmonics: a fair share of the power lies between them.
  EXPECT_LT(share_near_multiples(hum, half_order, 3.0), 0.9);
  EXPECT_LT(share_near_multiples(load, half_order, 3.0), share_near_multiples(hum, half_order, 3.0))
      << "full load rasps more";
  EXPECT_GT(centroid_hz(load), centroid_hz(hum) * 1.5) << "and is brighter";
  EXPECT_LT(centroid_hz(decel), centroid_hz(load)) << "the overrun is the dullest under way";
  // The firing rate is where the tuning puts it.
  const auto p = spectrum(hum);
  const auto at = [&](double hz) { return p[static_cast<std::size_t>(hz * kWindow / hum.sample_rate + 0.5)]; };
  EXPECT_GT(at(tuning.engine_firing_hz), 10.0 * at(tuning.engine_firing_hz * 1.25));
}

TEST(ClipSynth, TheSquealHasABodyNotOneWhistle) {
  const engine::ClipSynthTuning tuning;
  const auto squeal = *engine::synthesize_clip("tyre_squeal", tuning);
  EXPECT_LT(share_of_strongest_peaks(squeal, 2, 40.0), 0.5) << "two tones do not carry it";
  const auto p = spectrum(squeal);
  double sum = 0.0, below = 0.0;
  for (std::size_t k = 1; k < p.size(); ++k) {
    sum += p[k];
    if (hz_of(squeal, k) < tuning.squeal_hz * 0.8) below += p[k];
  }
  EXPECT_GT(below / sum, 0.05) << "the scrub under the squeal";
}

TEST(ClipSynth, DebrisRingsOnAfterTheHit) {
  const auto debris = *engine::synthesize_clip("debris");
  const auto crash = *engine::synthesize_clip("crash");
  EXPECT_GT(debris.length_seconds(), 0.5f);
  const std::size_t n = debris.samples.size();
  EXPECT_GT(rms(debris, n / 2, n * 5 / 6), rms(debris, 0, n / 6) * 0.05) << "still falling in its second half";
  EXPECT_GT(centroid_hz(debris), centroid_hz(crash) * 2.0) << "bits of glass and plastic, over the thud";
}

TEST(ClipSynth, EveryBuiltinIsMadeAndEveryLoopIsSeamless) {
  for (std::string_view name : engine::kBuiltinClipNames) {
    SCOPED_TRACE(std::string(name));
    auto clip = engine::synthesize_clip(name);
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length_seconds(), 0.01f);
    int peak = 0;
    for (auto s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 3000);
    EXPECT_LT(peak, 32767) << "made under full scale";
  }
  for (std::string_view loop : engine::kBuiltinLoopNames) {
    auto clip = engine::synthesize_clip(loop);
    int steepest = 0;
    for (std::size_t i = 1; i < clip->samples.size(); ++i) {
      steepest = std::max(steepest, std::abs(clip->samples[i] - clip->samples[i - 1]));
    }
    const int wrap = std::abs(clip->samples.front() - clip->samples.back());
    EXPECT_LE(wrap, steepest) << loop;  // the wrap is no bigger a step than the sound's own
  }
  EXPECT_FALSE(engine::synthesize_clip("nope"));
  // Another tuning makes another sound.
  engine::ClipSynthTuning higher;
  higher.squeal_hz = 1200.0f;
  EXPECT_NE(engine::synthesize_clip("tyre_squeal", higher)->samples, engine::synthesize_clip("tyre_squeal")->samples);
}

}  // namespace
