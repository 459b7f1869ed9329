/*
 * Computes an eight-second tune sample by sample and plays it in a loop through the engine's
 * audio. start_menu_music first asks the AudioSystem for a clip called "music"; only when there is
 * none does synthesise_loop fill one from sample(), which is a pure function of time. The clip is
 * then set on a new source added to the holder.
 */
#include "content/settings/menu_music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace content {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kRate = 22050;
constexpr float kBeat = 0.5f;  // seconds (120 beats a minute)
constexpr int kBeatsPerChord = 4;
constexpr float kChord = kBeat * kBeatsPerChord;
// C, A minor, F, G: root, third, fifth in Hz.
constexpr float kChords[4][3] = {
    {261.63f, 329.63f, 392.00f}, {220.00f, 261.63f, 329.63f}, {174.61f, 220.00f, 261.63f}, {196.00f, 246.94f, 293.66f}};

// For t = 2.6 the chord is 1 and in_chord is 0.6, so step is 2, in_step is 0.1 and the pluck
// sounds note 2 an octave up, 659.26 Hz.
float sample(float t) {
  const int chord = static_cast<int>(t / kChord) % 4;
  const float in_chord = std::fmod(t, kChord);
  const float* notes = kChords[chord];
  // A soft pad that swells in and out within each chord, so chord changes (and the loop) are seamless.
  const float pad_env = std::clamp(in_chord / 0.4f, 0.0f, 1.0f) * std::clamp((kChord - in_chord) / 0.4f, 0.0f, 1.0f);
  float pad = 0.0f;
  for (int i = 0; i < 3; ++i) pad += std::sin(kTwoPi * notes[i] * 0.5f * t);
  // Plucked eighth notes walking up and down the chord.
  const float eighth = kBeat * 0.5f;
  const int step = static_cast<int>(in_chord / eighth);
  const float in_step = in_chord - static_cast<float>(step) * eighth;
  static constexpr int kPattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
  const float hz = notes[kPattern[step % 8]] * 2.0f;
  const float pluck_env = std::exp(-in_step * 9.0f) * std::clamp(in_step / 0.004f, 0.0f, 1.0f) *
                          std::clamp((eighth - in_step) / 0.01f, 0.0f, 1.0f);
  const float pluck = std::sin(kTwoPi * hz * t) + 0.3f * std::sin(kTwoPi * hz * 2.0f * t);
  return 0.12f * pad * pad_env + 0.22f * pluck * pluck_env;
}

engine::AudioClip synthesise_loop() {
  engine::AudioClip clip;
  clip.name = "music";
  clip.sample_rate = kRate;
  // The length must be a whole number of passes through kChords: 2 s * 4 * 22050 = 176400 samples.
  const int n = static_cast<int>(kChord * 4.0f * static_cast<float>(kRate));
  clip.samples.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The mix peaks below 0.36 + 0.286 = 0.646, so the clamp matters only if the gains are raised;
    // it keeps the 16-bit conversion in range.
    const float v = std::clamp(sample(static_cast<float>(i) / static_cast<float>(kRate)), -1.0f, 1.0f);
    clip.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v * 32000.0f);
  }
  return clip;
}

}  // namespace

engine::AudioSource* start_menu_music(engine::SceneObject& holder) {
  auto* audio = holder.engine().get<engine::AudioSystem>();
  if (!audio) return nullptr;
  const engine::AudioClip* clip = audio->clip("music");
  if (!clip) clip = &audio->add_clip(synthesise_loop());
  auto& source = holder.add_component<engine::AudioSource>();
  source.bus = engine::AudioBus::music;
  source.loop = true;
  source.spatial = false;
  source.volume = 0.6f;
  source.clip = clip;
  source.play();
  return &source;
}

}  // namespace content
