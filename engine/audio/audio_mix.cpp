/*
 * Turns mix levels in decibels into the linear gain of a bus, and runs the ducking envelope whose
 * depth feeds that gain.
 */
#include "engine/audio/audio_mix.h"

#include <algorithm>
#include <cmath>

namespace engine {

float db_to_gain(float db) { return std::isfinite(db) ? std::pow(10.0f, db / 20.0f) : 0.0f; }

float gain_to_db(float gain) { return gain > 1e-6f ? 20.0f * std::log10(gain) : -120.0f; }

void Ducking::duck(float depth, float hold_s) {
  if (!std::isfinite(depth) || !std::isfinite(hold_s) || depth <= 0.0f || hold_s <= 0.0f) return;
  target_ = hold_s_ > 0.0f ? std::max(target_, std::min(depth, 1.0f)) : std::min(depth, 1.0f);
  hold_s_ = std::max(hold_s_, hold_s);
}

void Ducking::advance(float dt, float attack_s, float release_s) {
  if (dt <= 0.0f) return;
  hold_s_ = std::max(0.0f, hold_s_ - dt);
  if (hold_s_ <= 0.0f) target_ = 0.0f;
  const float tau = target_ > depth_ ? attack_s : release_s;
  // An exponential approach, so the frame rate does not matter: with tau 0.5, half a second covers
  // 63% of the way, in one step or many.
  const float k = tau > 0.0f ? 1.0f - std::exp(-dt / tau) : 1.0f;
  depth_ += (target_ - depth_) * k;
  if (depth_ < 1e-3f && target_ <= 0.0f) depth_ = 0.0f;  // a hundredth of a dB: gone
}

float bus_gain(const AudioMix& mix, AudioBus bus, float ducking, float volume) {
  const auto i = static_cast<std::size_t>(bus);
  // Decibels add before the conversion: level -6 and duck -12 at ducking 0.5 give -12 dB, a gain
  // of about 0.25.
  return volume * db_to_gain(mix.level_db[i] + mix.duck_db[i] * std::clamp(ducking, 0.0f, 1.0f));
}

}  // namespace engine
