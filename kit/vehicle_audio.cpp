/*
 * Turns a car's revs, load, wheel slip and collisions into sound. The free functions map numbers
 * to a pitch or volume and keep no state; the component feeds them from the VehicleController on
 * the same object. Each late update eases two stored mixes toward their targets and writes them to
 * the looping sources, while hits bypass the mixes and play at once as one-shots. The sources are
 * made on start, and the later callbacks check them for null before use.
 */
#include "kit/vehicle_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/contact.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "kit/vehicle_controller.h"

namespace kit {

namespace {

// 0 at `from`, 1 at `to`, linear between (a step when they meet).
float ramp(float x, float from, float to) {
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

ImpactSound impact_sound(float speed, const VehicleSoundSettings& s) {
  if (!std::isfinite(speed) || speed < s.impact_min_ms) return {};
  // Loudness grows with the square root of the impact speed: a light tap is still heard.
  return {speed >= s.impact_hard_ms, 0.15f + 0.85f * std::sqrt(ramp(speed, s.impact_min_ms, s.impact_full_ms))};
}

float engine_pitch(float rpm, float idle_rpm, float max_rpm, const VehicleSoundSettings& s) {
  return s.idle_pitch + (s.max_pitch - s.idle_pitch) * ramp(rpm, idle_rpm, max_rpm);
}

float engine_volume(float load, const VehicleSoundSettings& s) {
  return s.idle_volume + s.load_volume * std::clamp(std::isfinite(load) ? load : 0.0f, 0.0f, 1.0f);
}

float squeal_volume(float skid, float speed_kmh, const VehicleSoundSettings& s) {
  // Speed is compared by magnitude, so a car sliding backwards can squeal too.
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
  squeal_ = make(squeal_clip, true);
  // Has no clip of its own: bump or crash is picked per hit, and the volume stays at 1 because the
  // gain goes with each shot.
  impact_ = make(nullptr, false);
  impact_->volume = 1.0f;
}

void VehicleAudio::on_late_update() {
  VehicleController* car = car_.get();
  if (!car) return;
  const auto& time = engine().time();
  const bool paused = time.time_scale <= 0.0f;
  // Share of the gap closed this frame, even at uneven frame rates: 0.016 s against 0.08 s closes
  // about 18%. Unscaled time keeps slow motion from stretching the fade.
  const float k = settings.mix_smooth_s > 0.0f ? 1.0f - std::exp(-time.unscaled_delta / settings.mix_smooth_s) : 1.0f;

  const bool running = car->engine_running() && !paused;
  const float engine_target = running ? engine_volume(car->engine_load(), settings) : 0.0f;
  engine_mix_ += (engine_target - engine_mix_) * k;
  float skid = 0.0f;
  for (const VehicleWheel& w : car->wheels) {
    if (w.grounded) skid = std::max(skid, w.skid);
  }
  const float squeal_target = paused ? 0.0f : squeal_volume(skid, car->speed_kmh(), settings);
  squeal_mix_ += (squeal_target - squeal_mix_) * k;
  if (paused) engine_mix_ = squeal_mix_ = 0.0f;  // at once: a pause is silent from its first frame

  if (engine::AudioSource* e = engine_.get()) {
    // Switching the engine off cuts the loop at once; the mix goes on fading, so a quick restart
    // picks up from what is left.
    if (car->engine_running()) {
      keep_looping(*e, engine_mix_, engine_pitch(car->rpm(), car->settings.idle_rpm, car->settings.max_rpm, settings));
    } else if (e->is_playing()) {
      e->stop();
    }
  }
  if (engine::AudioSource* sq = squeal_.get()) {
    // The mix nears zero without quite reaching it, so a small threshold ends the loop.
    if (squeal_mix_ > 0.005f) keep_looping(*sq, squeal_mix_, 0.9f + 0.2f * skid);
    else if (sq->is_playing()) sq->stop();
  }
}

void VehicleAudio::on_disable() {
  for (engine::AudioSource* s : {engine_.get(), squeal_.get(), impact_.get()}) {
    if (s) s->stop();
  }
  // A car enabled again fades in from silence.
  engine_mix_ = squeal_mix_ = 0.0f;
}

void VehicleAudio::on_collision_begin(const engine::CollisionInfo& collision) {
  const ImpactSound sound = impact_sound(glm::length(collision.relative_velocity), settings);
  engine::AudioSource* source = impact_.get();
  if (!source || sound.gain <= 0.0f) return;
  source->play_one_shot(sound.hard ? crash_clip : bump_clip, sound.gain);
}

}  // namespace kit
