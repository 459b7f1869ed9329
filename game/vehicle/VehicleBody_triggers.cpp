// Trigger volumes (checkpoints, fail volumes, the race finish, park-spot corners), the parking
// sensor and the completion.
#include <array>
#include <string>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/_ads_manager.h"
#include "game/ads/interstitial_show.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/GameManager.h"
#include "game/play/tutorial.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"
#include "game/vehicle/VehicleBody.h"
#include "kit/vehicle_camera.h"
#include "kit/vehicle_controller.h"
#include "services/ads/video_ad_network.h"

namespace game {

namespace {

// The order must match the cases in corner_field, because the index found here selects the field
// there.
constexpr std::array<std::string_view, 4> kCorners{"FR", "FL", "RR", "RL"};

// Gives -1 for a tag that is no corner, which both trigger handlers use to stop early.
int corner_of(std::string_view tag) {
  for (std::size_t i = 0; i < kCorners.size(); ++i) {
    if (kCorners[i] == tag) return static_cast<int>(i);
  }
  return -1;
}

const engine::Component* volume_key(const engine::TriggerContact& contact) {
  return contact.other_collider ? contact.other_collider : static_cast<const engine::Component*>(nullptr);
}

}  // namespace

// Anything outside 0 to 2 lands on RL, so callers must reject -1 before asking for a field.
float& VehicleBody::corner_field(int corner) {
  switch (corner) {
    case 0: return FR;
    case 1: return FL;
    case 2: return RR;
    default: return RL;
  }
}

void VehicleBody::set_sensor(bool on) {
  if (sensorAduio && sensorAduio->enabled() != on) sensorAduio->set_enabled(on);
}

void VehicleBody::set_spot_colour(engine::SceneObject& corner, const glm::vec4& colour) {
  engine::MeshRenderer* marking = corner.get_component_in_parent<engine::MeshRenderer>();
  if (!marking || !marking->material()) return;
  // A use count above 1 means other holders share the material, and recolouring it in place would
  // change their look too.
  if (!marking->materials.empty() && marking->materials.front().use_count() > 1) {
    // The marking's own copy, so only this spot changes colour.
    marking->set_material(marking->material()->clone());
  }
  marking->material()->set_color(colour);
}

void VehicleBody::on_trigger_enter(const engine::TriggerContact& contact) {
  if (!contact.other) return;
  if (const engine::Component* key = volume_key(contact)) {
    // The old count is tested: with two car colliders, the first sees 0 and goes on, the second
    // sees 1 and returns. Counting comes before the manager check so that entries and exits stay
    // balanced. A contact without a collider is not counted and is handled each time.
    if (inside_[key]++ > 0) return;
  }
  engine::SceneObject& other = *contact.other;
  const std::string& tag = other.tag;
  GameManager* gm = GameManager::_instance.get();
  if (!gm) return;
  const bool tutorial_level = SaveData::tutorial() == 0;

  if (!tutorial_level) {
    if (tag != "Player") set_sensor(true);
    if (tag == "cp") {
      CityLevelCP* chain = other.get_component_in_parent<CityLevelCP>();
      // Only the volume of the element shown now advances the chain, once.
      if (chain && chain->is_current(other)) {
        chain->NextCheckPoint();
        if (gm->audio() && gm->cpClip) gm->audio()->play_one_shot(gm->cpClip);
      }
    } else if (tag == "Fail" && !SaveData::is_game_failed) {
      if (!SaveData::is_game_completed) volume_failure(GameManager::FailReason::fail_volume);
    } else if (tag == "RaceFinish") {
      if (!SaveData::is_game_completed && !SaveData::is_game_failed) {
        // Whoever is in second place on reaching the line has lost, so the same volume leads
        // either to completion or to failure.
        if (!gm->isSecondPos) {
          SaveData::is_game_completed = true;
          OnCompleteVehicleBehavior(true);
          CityLevelCP* chain = other.get_component_in_parent<CityLevelCP>();
          if (chain && chain->AIVehicle) chain->AIVehicle->player_control = false;
        } else {
          volume_failure(GameManager::FailReason::lost_race);
        }
      }
    }
  } else if (tag == "cp") {
    // Tutorial checkpoints do not start the sensor, but they reveal the brake button. The other
    // volume tags do nothing in a tutorial: they fall through to the corner lookup, which rejects
    // them.
    CityLevelCP* chain = other.get_component_in_parent<CityLevelCP>();
    if (chain && chain->is_current(other)) {
      chain->NextCheckPoint();
      if (tutorial* overlay = tutorial::Instance.get(); overlay && overlay->brakeButton) {
        overlay->brakeButton->set_active(true);
      }
      if (gm->audio() && gm->cpClip) gm->audio()->play_one_shot(gm->cpClip);
    }
    return;
  }

  const int corner = corner_of(tag);
  if (corner < 0) return;
  // Assigned rather than added, so entering again cannot push a corner above its quarter. After
  // completion the fields are no longer raised.
  if (!SaveData::is_game_completed) corner_field(corner) = 0.25f;
  // The spot sits two levels above the corner volume. Its animated marker is hidden on the first
  // corner reached and remembered, so the search is not repeated until count_park_spot clears the
  // reference for the next spot.
  if (!AnimatorTemp) {
    engine::SceneObject* spot = other.parent() ? other.parent()->parent() : nullptr;
    if (spot) {
      if (auto* marker = spot->get_component_in_children<engine::Animator>()) {
        AnimatorTemp = &marker->object();
        marker->object().set_active(false);
      }
    }
  }
  // Turns green only when this entry brings the sum to four quarters; with three corners occupied
  // it is 0.75 and the colour stays.
  if (FR + FL + RR + RL >= 1.0f) set_spot_colour(other, {0.0f, 1.0f, 0.0f, 1.0f});
}

void VehicleBody::on_trigger_exit(const engine::TriggerContact& contact) {
  if (!contact.other) return;
  if (const engine::Component* key = volume_key(contact)) {
    auto it = inside_.find(key);
    // With two colliders inside, the first exit leaves 1 and returns; the second reaches 0,
    // removes the entry and goes on. An exit with no recorded entry is treated as a full exit.
    if (it != inside_.end() && --it->second > 0) return;
    if (it != inside_.end()) inside_.erase(it);
  }
  // Also a volume switched off under the car (a passed checkpoint): the car has left it.
  set_sensor(false);
  const int corner = corner_of(contact.other->tag);
  if (corner < 0) return;
  // Losing one corner lowers the gauge's target, so on_update starts draining it until the corner
  // is entered again.
  corner_field(corner) = 0.0f;
  if (FR + FL + RR + RL < 1.0f) set_spot_colour(*contact.other, {1.0f, 0.92156863f, 0.015686275f, 1.0f});
}

void VehicleBody::count_park_spot() {
  GameManager* gm = GameManager::_instance.get();
  --CityLevelCP::TotalParkSpots;
  if (gm && gm->ParkingLeft) {
    // The label stops at 1 because the spot that completes the level is still ahead when the count
    // reaches 0. Going from 2 to 1 and from 1 to 0 both show 1.
    gm->ParkingLeft->text = "PARKING LEFT: " + std::to_string(std::max(1, CityLevelCP::TotalParkSpots));
  }
  if (CityLevelCP* chain = CityLevelCP::instance.get()) chain->NextCheckPoint();
  set_sensor(false);
  if (finishSlider) finishSlider->set_fill_amount(0.0f);
  AnimatorTemp = nullptr;
  // The corners and the gauge must be cleared together. A gauge left full would count another spot
  // on the next frame, and corners left set would fill it again without the car entering a new
  // spot.
  FR = FL = RR = RL = 0.0f;
}

// The callers set the completed flag first; this method only carries out the consequences.
void VehicleBody::OnCompleteVehicleBehavior(bool isRace) {
  GameManager* gm = GameManager::_instance.get();
  if (!gm) return;
  // Any stored value but 0 plays as a normal level, as the level's set-up decided.
  const bool normal = SaveData::tutorial() != 0;
  gm->ShowLevelText(normal ? "LEVEL COMPLETE" : "WELL DONE");
  if (gm->audio() && gm->CompleteClip) gm->audio()->play_one_shot(gm->CompleteClip);
  if (kit::VehicleCamera* chase = chase_camera()) chase->set_enabled(false);
  if (normal) {
    if (gm->_HUD) gm->_HUD->set_active(false);
  } else if (gm->_tutorial && gm->_tutorial->child(1)) {
    gm->_tutorial->child(1)->set_active(false);
  }
  if (engine::RigidBody* body = object().get_component_in_parent<engine::RigidBody>()) {
    // A parked car is frozen where it stands, while a race winner stays under physics and is
    // slowed by the full brake set below.
    body->is_kinematic = !isRace;
  }
  if (auto* car = object().get_component_in_parent<kit::VehicleController>()) {
    car->player_control = false;
    car->set_brake_input(1.0f);
  }
  // A normal level goes through _completed, with its rating prompt and adverts, after two seconds.
  // The tutorial runs the manager's own sequence and skips both.
  if (normal) {
    invoke("_completed", 2.0f, [this] { _completed(); });
  } else {
    start_sequence(gm->MissionCompleteEnum(2.0f));
  }
  stop_car_sounds();
}

void VehicleBody::_completed() {
  GameManager* gm = GameManager::_instance.get();
  if (!gm) return;
  const int rated = SaveData::store().get_int(pref_keys::rate, 0);
  // Levels 5, 10, 15 and so on ask for a rating while the stored value is still 0, and that visit
  // shows no advert.
  if (gm->level_number() % 5 == 0 && rated == 0) {
    gm->rateUs();
    gm->MissionComplete(0.0f);
    return;
  }
  _ads_manager* ads = _ads_manager::Instance();
  auto* video = engine().get<services::VideoAdNetwork>();
  const bool interstitial_ready = ads && ads->interstitial && ads->interstitial->is_loaded();
  const bool video_ready = video && video->is_ready(_ads_manager::kVideoPlacement);
  if (interstitial_ready) {
    if (show_interstitial(ads, &SaveData::is_complete_ad)) gm->WatchAd(&SaveData::is_complete_ad);
    return;
  }
  // The video is only a fallback for when no interstitial is loaded.
  if (video_ready) {
    video->show(_ads_manager::kVideoPlacement, {});
    gm->MissionComplete(0.25f);
    return;
  }
  gm->MissionComplete(0.25f);
  // Reached only when neither kind of advert was ready, so an interstitial is requested for a
  // later occasion.
  if (ads) ads->RequestInterstitial();
}

}  // namespace game
