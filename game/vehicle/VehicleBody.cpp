// Damage, lights, drag and the outcome camera.
#include "game/vehicle/VehicleBody.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "game/ads/_ads_manager.h"
#include "game/ads/interstitial_show.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/GameManager.h"
#include "game/progress/SaveData.h"
#include "game/vehicle/damage_rules.h"
#include "kit/vehicle_audio.h"
#include "kit/vehicle_camera.h"
#include "kit/vehicle_controller.h"

namespace game {

// Static, so it outlives any one car object; on_start sets it back to zero for each new run.
float VehicleBody::carDamage = 0.0f;

void VehicleBody::on_start() {
  carDamage = 0.0f;
  set_sensor(false);
  carController = object().get_component<kit::VehicleController>();
  if (carController) carController->start_engine();
  GameManager* gm = GameManager::_instance.get();
  if (gm && gm->FinishSlider) {
    finishParent = gm->FinishSlider;
    engine::SceneObject* fill = finishParent->child(0);
    finishSlider = fill ? fill->get_component<engine::Image>() : nullptr;
  }
  rigid = object().get_component<engine::RigidBody>();
  // Kept because on_update overwrites the body's drag whenever both pedals are free, and needs
  // this value to restore it.
  if (rigid) currentDrag = rigid->drag;
  chase_ = chase_camera();
}

// Looks on the parent of the object that holds the manager's camera, and gives null when any link
// in that chain is missing.
kit::VehicleCamera* VehicleBody::chase_camera() const {
  GameManager* gm = GameManager::_instance.get();
  engine::SceneObject* rig = gm && gm->_camera ? gm->_camera->owner().parent() : nullptr;
  return rig ? rig->get_component<kit::VehicleCamera>() : nullptr;
}

void VehicleBody::on_update() {
  const float dt = engine().time().delta;
  GameManager* gm = GameManager::_instance.get();

  // Each corner volume holds 0.25 while the car is in it, so the sum runs from 0 to 1 in quarters.
  const float s = FR + FL + RR + RL;
  if (finishSlider) {
    const float fill = finishSlider->fill_amount;
    const float step = 0.25f * dt;
    // The gauge moves by a quarter per second and lands exactly on the target once within one
    // step. An empty gauge with all four corners occupied therefore takes four seconds to fill,
    // and the snap lets it reach the 1.0 tested further down.
    finishSlider->set_fill_amount(std::abs(s - fill) <= step ? s : fill + (s > fill ? step : -step));
  }
  if (finishParent && finishParent->active_self() != (s > 0.0f)) finishParent->set_active(s > 0.0f);

  if (gm && gm->_camera) {
    engine::Transform& camera = *gm->_camera;
    const glm::vec3 c = camera.position();
    if (SaveData::is_game_failed) {
      const glm::vec3 t = failure_view_point(c, vec);
      // Covers a share of the remaining distance, about 1/30 per frame at 60 frames a second. The
      // clamp stops a frame longer than half a second from overshooting the target.
      camera.set_position(c + (t - c) * std::clamp(2.0f * dt, 0.0f, 1.0f));
      frame_beside_card(engine(), camera, vec, result_view.car_beside_card);
    } else if (SaveData::is_game_completed) {
      kit::VehicleController* followed = chase_ ? chase_->target.get() : carController.get();
      const glm::vec3 p = followed ? followed->transform().position() : transform().position();
      // The celebration: round and round the parked car, starting from where the camera was.
      if (!orbiting_) {
        orbiting_ = true;
        // The arguments are x then z, to match the sine on x and cosine on z below. A camera
        // straight out along +x starts at 90 degrees, so the orbit begins on its own bearing.
        orbit_deg_ = glm::degrees(std::atan2(c.x - p.x, c.z - p.z));
      }
      orbit_deg_ += result_view.orbit_deg_per_s * dt;
      const float a = glm::radians(orbit_deg_);
      const glm::vec3 t = p + glm::vec3(std::sin(a) * result_view.orbit_radius_m, result_view.orbit_height_m,
                                        std::cos(a) * result_view.orbit_radius_m);
      camera.set_position(c + (t - c) * std::clamp(2.0f * dt, 0.0f, 1.0f));
      frame_beside_card(engine(), camera, p, result_view.car_beside_card);
    }
  }

  // A full gauge completes the level only when no park spots remain to be counted. With
  // TotalParkSpots at 1 it is first counted down to 0, and the next full gauge completes the level
  // if nothing else changes the count. The completed flag is set before the call so that the next
  // frame does not complete it again.
  if (finishSlider && finishSlider->fill_amount >= 1.0f) {
    if (!SaveData::is_game_completed && !SaveData::is_game_failed && CityLevelCP::TotalParkSpots <= 0) {
      SaveData::is_game_completed = true;
      OnCompleteVehicleBehavior(false);
    } else if (CityLevelCP::TotalParkSpots > 0) {
      count_park_spot();
    }
  }

  // Only the lights and the drag below need the controller; the gauge and the camera above work
  // without it.
  if (!carController) return;
  if (reverseFlare) reverseFlare->set_active(carController->gear_direction() == -1);
  const bool braking = carController->brake_input() > 0.0f;
  if (brakeFlare) brakeFlare->set_active(braking);
  if (BodyMaterial) {
    if (braking) {
      BodyMaterial->enable_keyword("_EMISSION");
    } else {
      BodyMaterial->disable_keyword("_EMISSION");
    }
  }
  if (rigid) {
    const bool pedal = carController->brake_input() != 0.0f || carController->throttle_input() != 0.0f;
    // With both pedals released the drag becomes 0.5; touching either one brings back the value
    // read at start.
    rigid->drag = pedal ? currentDrag : 0.5f;
  }
}

void VehicleBody::on_collision_begin(const engine::CollisionInfo& collision) {
  if (SaveData::tutorial() == 0) return;
  const engine::ContactPoint* first = collision.contacts.empty() ? nullptr : &collision.contacts.front();
  // Only the first contact is examined, and the tag is read from this car's own collider, not from
  // the object it struck.
  if (first && first->this_collider && first->this_collider->object().tag == "hurdle") return;
  if (SaveData::is_game_failed || SaveData::is_game_completed) return;

  // Damage adds up over hits, and the readout is taken from the total, so several light knocks can
  // wreck the car. The outcome flags were tested first, so nothing is added once the level is
  // decided.
  carDamage += static_cast<float>(collision_points(glm::length(collision.relative_velocity)));
  const DamageReadout readout = damage_readout(carDamage);
  GameManager* gm = GameManager::_instance.get();
  if (!gm) return;
  if (gm->Damage) {
    gm->Damage->set_fill_amount(readout.bar_fill);
    gm->Damage->color = readout.bar_colour;
  }
  // Stops at the shorter of the two lists, so a HUD with fewer icons than the readout still works.
  for (std::size_t i = 0; i < gm->Stars.size() && i < readout.star_icons.size(); ++i) {
    if (gm->Stars[i]) gm->Stars[i]->set_active(readout.star_icons[i]);
  }
  gm->totalStars = readout.stars;
  if (readout.wrecked && !SaveData::is_game_failed && !SaveData::is_game_completed) {
    crash_failure(first ? first->point_ws : transform().position());
  }
}

// Expects a live GameManager, which on_collision_begin has already checked. The chase camera is
// switched off because on_update moves the same camera toward the failure view from now on, aiming
// at the point stored in vec.
void VehicleBody::crash_failure(const glm::vec3& contact_point) {
  GameManager* gm = GameManager::_instance.get();
  if (kit::VehicleCamera* chase = chase_camera()) chase->set_enabled(false);
  SaveData::is_game_failed = true;
  gm->ShowLevelText("LEVEL FAILED");
  gm->ShowFailReason(GameManager::FailReason::crash);
  vec = contact_point;
  if (gm->audio() && gm->failClip) gm->audio()->play_one_shot(gm->failClip);
  if (gm->_HUD) gm->_HUD->set_active(false);
  invoke("_failed", 2.0f, [this] { _failed(); });
  stop_car_sounds();
}

// Called from on_trigger_enter, which has checked the manager. Unlike a crash, this also shuts the
// engine down.
void VehicleBody::volume_failure(GameManager::FailReason reason) {
  GameManager* gm = GameManager::_instance.get();
  SaveData::is_game_failed = true;
  gm->ShowLevelText("LEVEL FAILED");
  gm->ShowFailReason(reason);
  invoke("_failed", 2.0f, [this] { _failed(); });
  if (kit::VehicleCamera* chase = chase_camera()) chase->set_enabled(false);
  // A fail volume and a lost race both frame the car where it stands.
  vec = transform().position();
  if (gm->audio() && gm->failClip) gm->audio()->play_one_shot(gm->failClip);
  // toggle_engine flips the state, so it is called only on a running engine; otherwise it would
  // start one that was off.
  if (carController && carController->engine_running()) carController->toggle_engine();
  stop_car_sounds();
  if (gm->_HUD) gm->_HUD->set_active(false);
}

// Runs two seconds after either kind of failure. If an interstitial was shown, the manager's
// WatchAd takes over with the same flag; otherwise the fail screen is requested directly.
void VehicleBody::_failed() {
  GameManager* gm = GameManager::_instance.get();
  if (show_interstitial(_ads_manager::Instance(), &SaveData::is_fail_ad)) {
    if (gm) gm->WatchAd(&SaveData::is_fail_ad);
    return;
  }
  if (gm) gm->MissionFail(0.25f);
}

void VehicleBody::stop_car_sounds() {
  GameManager* gm = GameManager::_instance.get();
  if (!gm || !gm->_vehicles) return;
  // The car's own sound component would start its loops again on the next frame.
  if (auto* car_sound = gm->_vehicles->get_component<kit::VehicleAudio>()) car_sound->set_enabled(false);
  for (engine::AudioSource* source : gm->_vehicles->get_components_in_children<engine::AudioSource>(true)) {
    source->stop();
  }
}

// A failure or completion still waiting out its two seconds is dropped here, since its callback
// holds a pointer to this component.
void VehicleBody::on_disable() {
  cancel_all_invokes();
  stop_all_sequences();
}

}  // namespace game
