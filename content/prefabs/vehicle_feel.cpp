/*
 * Copies the driving-feel numbers from the settings onto the components of a car and its chase
 * camera. The player's car must already be built: its controller, input and rules are looked up
 * and quietly passed over when absent, while the sounds, hit feedback and skid marks are added
 * here. They are added without a check for existing ones, so a car is fitted once.
 */
#include "content/prefabs/vehicle_feel.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/vehicle/HitFeedback.h"
#include "game/vehicle/SkidMarks.h"
#include "game/vehicle/VehicleBody.h"
#include "kit/player_input.h"
#include "kit/vehicle_audio.h"
#include "kit/vehicle_camera.h"
#include "kit/vehicle_controller.h"

namespace content {

void add_player_car_feel(engine::SceneObject& car, const FeelSettings& feel) {
  if (auto* controller = car.get_component<kit::VehicleController>()) {
    controller->settings.throttle_ramp_s = feel.throttle_ramp_s;
    controller->settings.reverse_ramp_s = feel.reverse_ramp_s;
    controller->pedal_floor = feel.pedal_floor;
  }
  if (auto* input = car.get_component<kit::PlayerVehicleInput>()) {
    input->key_steer_ramp = {feel.key_steer_per_s.x, feel.key_steer_per_s.y, feel.key_steer_fast_from_kmh};
  }

  add_car_sounds(car, feel);
  // The beep source comes from build_vehicle_model, which makes it for the player role only; here
  // it just gets its volume.
  if (auto* rules = car.get_component<game::VehicleBody>(); rules && rules->sensorAduio) {
    rules->sensorAduio->volume = feel.beep_volume;
  }
  auto& hits = car.add_component<game::HitFeedback>();
  hits.sparks_from_ms = feel.sparks_from_ms;
  hits.sparks_per_hit = feel.sparks_per_hit;
  hits.dent_m_per_point = feel.dent_m_per_point;
  hits.dent_radius_m = feel.dent_radius_m;
  hits.dent_max_m = feel.dent_max_m;
  hits.lamp_breaks_from_points = feel.lamp_breaks_from_points;
  hits.smoke_from_points = feel.smoke_from_points;
  if (auto* body = car.get_component<game::VehicleBody>()) {
    body->result_view = {feel.result_orbit_radius_m, feel.result_orbit_height_m, feel.result_orbit_deg_per_s,
                         feel.result_car_beside_card};
  }
  auto& marks = car.add_component<game::SkidMarks>();
  // The skid value that starts the squeal also starts the marks, so tuning it moves both.
  marks.from_skid = feel.squeal_skid.x;
  marks.fade_s = feel.skid_marks_fade_s;
}

void add_car_sounds(engine::SceneObject& car, const FeelSettings& feel) {
  auto& audio = car.add_component<kit::VehicleAudio>();
  kit::VehicleSoundSettings& s = audio.settings;
  s.idle_pitch = feel.engine_pitch.x;
  s.max_pitch = feel.engine_pitch.y;
  s.idle_volume = feel.engine_volume.x;
  // The data gives the two ends of the volume range, but the load setting takes the difference:
  // engine_volume {0.3, 0.8} gives idle_volume 0.3 and load_volume 0.5.
  s.load_volume = feel.engine_volume.y - feel.engine_volume.x;
  s.decel_volume = feel.engine_decel_volume;
  s.squeal_from_skid = feel.squeal_skid.x;
  s.squeal_full_skid = feel.squeal_skid.y;
  s.squeal_volume = feel.squeal_volume;
  s.impact_min_ms = feel.impact_ms.x;
  s.impact_hard_ms = feel.impact_ms.y;
  s.impact_full_ms = feel.impact_ms.z;
  s.impact_range_db = feel.impact_range_db;
  s.debris_from_ms = feel.debris_from_ms;
  // Without a sound system the clips stay as they were, while the tuning above is set all the
  // same.
  if (auto* sound = car.engine().get<engine::AudioSystem>()) {
    audio.engine_clip = sound->clip("engine_hum");
    audio.engine_load_clip = sound->clip("engine_load");
    audio.engine_decel_clip = sound->clip("engine_decel");
    audio.squeal_clip = sound->clip("tyre_squeal");
    audio.bump_clip = sound->clip("bump");
    audio.crash_clip = sound->clip("crash");
    audio.debris_clip = sound->clip("debris");
  }
}

void apply_camera_feel(kit::VehicleCamera& camera, const FeelSettings& feel) {
  camera.min_gap_m = feel.camera_gap_m;
  camera.shake_time_s = feel.shake_s;
  camera.shake_max_deg = feel.shake_deg;
}

}  // namespace content
