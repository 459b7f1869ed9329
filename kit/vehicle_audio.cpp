/*
 * Turns the car's state into sound through five sources on the car's object: three engine layers,
 * a squeal loop and one source for hits. Starting creates them; each late update then computes a
 * target level per loop from load, revs and wheel slip, eases a stored mix toward it and writes
 * that mix to the source. Collisions bypass the mixes and play one-shots at a gain taken from the
 * impact speed. The free functions hold the level and pitch formulas and keep no state.
 */
#include "kit/vehicle_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mix.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/contact.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "kit/vehicle_controller.h"

namespace kit {

namespace {

// 0 at `from`, 1 at `to`, linear between (a step when they meet).
float ramp(float x, float from, float to) {
  // The step also avoids dividing by zero when both ends are equal.
  if (to <= from) return x >= to ? 1.0f : 0.0f;
  return std::clamp((x - from) / (to - from), 0.0f, 1.0f);
}

// The loops stay on (so they resume where they were); silence is a volume of 0.
void keep_looping(engine::AudioSource& source, float volume, float pitch) {
  source.volume = volume;
  source.pitch = pitch;
  if (!source.is_playing()) source.play();
}

}  // namespace

// With the defaults 0.8 m/s gives -33 dB, 14 m/s gives 0 dB, and 3.35 m/s, halfway on the
// logarithmic scale, gives -16.5 dB. Each doubling adds about 8 dB.
ImpactSound impact_sound(float speed, const VehicleSoundSettings& s) {
  // The default result has gain 0, which the collision handler takes as no sound.
  if (!std::isfinite(speed) || speed < s.impact_min_ms) return {};
  // The level in decibels grows with the logarithm of the speed: each doubling of the impact speed
  // adds the same, so a tap is still heard and a crash stands well over a bump.
  const float lo = std::max(s.impact_min_ms, 0.01f);
  // Keeping the upper speed slightly above lo makes the span positive, so the division below is
  // defined even when the two settings meet.
  const float span = std::log(std::max(s.impact_full_ms, lo * 1.001f) / lo);
  const float db = -s.impact_range_db * (1.0f - std::clamp(std::log(speed / lo) / span, 0.0f, 1.0f));
  return {speed >= s.impact_hard_ms, speed >= s.debris_from_ms, engine::db_to_gain(db)};
}

float engine_pitch(float rpm, float idle_rpm, float max_rpm, const VehicleSoundSettings& s) {
  return s.idle_pitch + (s.max_pitch - s.idle_pitch) * ramp(rpm, idle_rpm, max_rpm);
}

// A load that is not finite counts as none here but as full in overrun, so a bad value adds no
// volume to either layer.
float engine_volume(float load, const VehicleSoundSettings& s) {
  return s.idle_volume + s.load_volume * std::clamp(std::isfinite(load) ? load : 0.0f, 0.0f, 1.0f);
}

float overrun(float load, float rpm, float idle_rpm, float max_rpm) {
  const float off = 1.0f - std::clamp(std::isfinite(load) ? load : 1.0f, 0.0f, 1.0f);
  // With idle at 900 and the limit at 6900 the layer starts at 1350 rpm and is full at 3750, so
  // 2550 rpm with no load gives 0.5.
  return off * ramp(rpm, idle_rpm * 1.5f, idle_rpm * 1.5f + 0.4f * (max_rpm - idle_rpm));
}

float squeal_volume(float skid, float speed_kmh, const VehicleSoundSettings& s) {
  // The absolute speed lets a car sliding backwards squeal too.
  if (!std::isfinite(skid) || !std::isfinite(speed_kmh) || std::abs(speed_kmh) < s.squeal_min_speed_kmh) return 0.0f;
  return s.squeal_volume * ramp(skid, s.squeal_from_skid, s.squeal_full_skid);
}

void VehicleAudio::on_start() {
  car_ = object().get_component<VehicleController>();
  auto make = [this](const engine::AudioClip* clip, bool loop) {
    auto& source = object().add_component<engine::AudioSource>(clip, loop);
    source.spatial = true;
    source.bus = engine::AudioBus::effects;
    source.volume = 0.0f;
    return engine::Ref<engine::AudioSource>(&source);
  };
  engine_ = make(engine_clip, true);
  load_ = make(engine_load_clip, true);
  decel_ = make(engine_decel_clip, true);
  // The shared maker puts every source on the effects bus, so the engine layers are moved to their
  // own here.
  for (engine::AudioSource* e : {engine_.get(), load_.get(), decel_.get()}) e->bus = engine::AudioBus::engine;
  squeal_ = make(squeal_clip, true);
  // This source has no clip of its own: each hit supplies one, and with the volume at 1 the
  // one-shot's gain alone sets its level.
  impact_ = make(nullptr, false);
  impact_->volume = 1.0f;
}

void VehicleAudio::on_late_update() {
  VehicleController* car = car_.get();
  if (!car) return;
  const auto& time = engine().time();
  const bool paused = time.time_scale <= 0.0f;
  // The exponential makes the easing independent of frame rate: at 0.08 s and a frame of 0.016 s,
  // k is about 0.18. Unscaled time keeps slow motion from stretching the fades.
  const float k = settings.mix_smooth_s > 0.0f ? 1.0f - std::exp(-time.unscaled_delta / settings.mix_smooth_s) : 1.0f;

  const bool running = car->engine_running() && !paused;
  const float load = car->engine_load();
  const float level = running ? engine_volume(load, settings) : 0.0f;
  const float coasting = running ? overrun(load, car->rpm(), car->settings.idle_rpm, car->settings.max_rpm) : 0.0f;
  // The light-load layer gives way to the full-load one as the pedal goes down.
  engine_mix_ += (level * (1.0f - 0.7f * load) - engine_mix_) * k;
  // At full load with the default volumes level is 0.75, so this layer settles at 0.75 and the
  // light-load one at 0.225.
  load_mix_ += (level * load - load_mix_) * k;
  decel_mix_ += (settings.decel_volume * coasting - decel_mix_) * k;
  float skid = 0.0f;
  for (const VehicleWheel& w : car->wheels) {
    // A wheel in the air has nothing to slide on, so its skid is ignored.
    if (w.grounded) skid = std::max(skid, w.skid);
  }
  const float squeal_target = paused ? 0.0f : squeal_volume(skid, car->speed_kmh(), settings);
  squeal_mix_ += (squeal_target - squeal_mix_) * k;
  if (paused) engine_mix_ = load_mix_ = decel_mix_ = squeal_mix_ = 0.0f;  // a pause is silent from its first frame

  const float pitch = engine_pitch(car->rpm(), car->settings.idle_rpm, car->settings.max_rpm, settings);
  const float mixes[] = {engine_mix_, load_mix_, decel_mix_};
  const engine::Ref<engine::AudioSource>* layers[] = {&engine_, &load_, &decel_};
  for (int i = 0; i < 3; ++i) {
    engine::AudioSource* e = layers[i]->get();
    if (!e || !e->clip) continue;
    // This tests the engine itself, not the paused state: during a pause the loops play on at
    // volume 0 and keep their position, while switching the engine off stops them.
    if (car->engine_running()) keep_looping(*e, mixes[i], pitch);
    else if (e->is_playing()) e->stop();
  }
  if (engine::AudioSource* sq = squeal_.get()) {
    // Exponential easing only approaches 0, so a small threshold decides when the loop may stop.
    if (squeal_mix_ > 0.005f) keep_looping(*sq, squeal_mix_, 0.9f + 0.2f * skid);
    else if (sq->is_playing()) sq->stop();
  }
}

void VehicleAudio::on_disable() {
  for (engine::AudioSource* s : {engine_.get(), load_.get(), decel_.get(), squeal_.get(), impact_.get()}) {
    if (s) s->stop();
  }
  // Clearing the mixes makes the loops fade in from silence when updates resume, instead of
  // jumping to their old level.
  engine_mix_ = load_mix_ = decel_mix_ = squeal_mix_ = 0.0f;
}

void VehicleAudio::on_collision_begin(const engine::CollisionInfo& collision) {
  const ImpactSound sound = impact_sound(glm::length(collision.relative_velocity), settings);
  engine::AudioSource* source = impact_.get();
  if (!source || sound.gain <= 0.0f) return;
  const engine::AudioClip* clip = sound.hard ? crash_clip : bump_clip;
  source->play_one_shot(clip, sound.gain);
  // The ducking lasts as long as the longer clip: a 1 s crash with 2 s of debris ducks for 2 s.
  float heard_s = clip ? clip->length_seconds() : 0.0f;
  if (sound.debris && debris_clip) {
    source->play_one_shot(debris_clip, sound.gain);
    heard_s = std::max(heard_s, debris_clip->length_seconds());
  }
  if (auto* audio = engine().get<engine::AudioSystem>()) audio->duck(sound.gain, heard_s);
}

}  // namespace kit
