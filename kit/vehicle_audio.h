#pragma once
// The car's own sounds, on the car beside its VehicleController: the engine as three loops pitched
// together by revs (light load, full load cross-faded in by the pedal, and the off-throttle overrun
// at revs), the tyre squeal mixed by how far the wheels slide, and a hit sound for each collision
// whose level follows the impact speed in decibels (a soft bump, or the crash clip for hard hits,
// with falling debris after the hardest). A hit ducks the siren and the music for as long as it
// sounds. The engine loops play on the engine bus, the rest on the effects bus, all at the car. The
// loops go silent while the game is paused (time scale 0) and resume with it; the sound switch is
// the AudioSystem's global pause. Disabling the component stops them all.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine

namespace kit {

class VehicleController;

struct VehicleSoundSettings {
  float idle_pitch = 0.8f;             // engine loop pitch at idle revs
  float max_pitch = 4.2f;              // at the rev limit
  float idle_volume = 0.3f;            // engine volume with no load
  float load_volume = 0.45f;           // added at full load
  float decel_volume = 0.3f;           // the overrun layer off throttle at high revs
  float mix_smooth_s = 0.08f;          // time constant of volume changes (no clicks on pedal jumps)
  float squeal_from_skid = 0.6f;       // wheel slip (0 gripping .. 1 sliding) where the squeal starts
  float squeal_full_skid = 0.9f;       // and where it is loudest
  float squeal_min_speed_kmh = 10.0f;  // slower than this a sliding wheel is silent
  float squeal_volume = 0.6f;
  float impact_min_ms = 0.8f;    // softer touches make no sound
  float impact_hard_ms = 5.0f;   // from here the crash clip, below the bump
  float impact_full_ms = 14.0f;  // full volume
  float impact_range_db = 33.0f; // a hit at impact_min_ms is this much under one at impact_full_ms
  float debris_from_ms = 9.0f;   // hits this hard shed debris
};

// What one collision sounds like: none (gain 0), or a clip chosen by hardness at a gain 0..1, and
// whether debris falls after it.
struct ImpactSound {
  bool hard = false;
  bool debris = false;
  float gain = 0.0f;
};
ImpactSound impact_sound(float impact_speed_ms, const VehicleSoundSettings& settings);
// Engine loop pitch and volume for the revs and load of the car.
float engine_pitch(float rpm, float idle_rpm, float max_rpm, const VehicleSoundSettings& settings);
float engine_volume(float load, const VehicleSoundSettings& settings);
// How far the off-throttle layer is in (0..1): no load, revs well above idle.
float overrun(float load, float rpm, float idle_rpm, float max_rpm);
// Squeal volume for the worst sliding wheel on the ground at this speed.
float squeal_volume(float skid, float speed_kmh, const VehicleSoundSettings& settings);

class VehicleAudio : public engine::Component {
 public:
  VehicleSoundSettings settings;
  const engine::AudioClip* engine_clip = nullptr;
  const engine::AudioClip* engine_load_clip = nullptr;
  const engine::AudioClip* engine_decel_clip = nullptr;
  const engine::AudioClip* squeal_clip = nullptr;
  const engine::AudioClip* bump_clip = nullptr;
  const engine::AudioClip* crash_clip = nullptr;
  const engine::AudioClip* debris_clip = nullptr;

  engine::AudioSource* engine_source() const { return engine_.get(); }
  engine::AudioSource* engine_load_source() const { return load_.get(); }
  engine::AudioSource* engine_decel_source() const { return decel_.get(); }
  engine::AudioSource* squeal_source() const { return squeal_.get(); }
  engine::AudioSource* impact_source() const { return impact_.get(); }

  void on_start() override;
  void on_late_update() override;
  void on_disable() override;
  void on_collision_begin(const engine::CollisionInfo& collision) override;

 private:
  engine::Ref<VehicleController> car_;
  engine::Ref<engine::AudioSource> engine_;
  engine::Ref<engine::AudioSource> load_;
  engine::Ref<engine::AudioSource> decel_;
  engine::Ref<engine::AudioSource> squeal_;
  engine::Ref<engine::AudioSource> impact_;
  float engine_mix_ = 0.0f;
  float load_mix_ = 0.0f;
  float decel_mix_ = 0.0f;
  float squeal_mix_ = 0.0f;
};

}  // namespace kit
