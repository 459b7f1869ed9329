/*
 * Runs one level's chain of targets, from its opening to its last element. on_start copies the
 * chain, fixes the ends of the intro flight and starts one of two sequences: cam for an ordinary
 * level, StartCountDown for an AI race. Both wait while the mission panel is up, then start the
 * day or night cycle and set opening_done_. on_update turns the current target and the arrow and
 * judges the race. NextCheckPoint moves index, currentTarget and defaultPos forward together, and
 * on_update relies on the three agreeing.
 */
#include "game/levels/CityLevelCP.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/levels/race_route.h"
#include "game/play/GameManager.h"
#include "game/play/rotation_math.h"
#include "game/progress/SaveData.h"
#include "kit/vehicle_camera.h"
#include "kit/vehicle_controller.h"

namespace game {

int CityLevelCP::TotalParkSpots = 0;
engine::Ref<CityLevelCP> CityLevelCP::instance;

namespace {

engine::SceneObject* camera_rig(const GameManager& gm) { return gm._camera ? gm._camera->owner().parent() : nullptr; }

kit::VehicleController* player_car(const GameManager& gm) {
  return gm._vehicles ? gm._vehicles->get_component<kit::VehicleController>() : nullptr;
}

}  // namespace

void CityLevelCP::on_start() {
  instance = this;
  index = 0;
  TotalParkSpots = ParkSpots;
  GameManager* gm = GameManager::_instance.get();
  if (gm && gm->ParkingLeft) {
    // The label shows at least 1, so ParkSpots 0 reads "PARKING LEFT: 1" while TotalParkSpots
    // itself stays 0.
    gm->ParkingLeft->text = "PARKING LEFT: " + std::to_string(std::max(1, TotalParkSpots));
  }
  cps.clear();
  if (CheckPointParent) {
    engine::SceneObject& parent = CheckPointParent->owner();
    for (std::size_t i = 0; i < parent.child_count(); ++i) cps.push_back(parent.child(i));
  }
  race_route_.clear();
  if (isAI && !cps.empty()) {
    // Read before the marker is moved to startPos below; read later, the route would begin at the
    // intro camera's place.
    if (spawnPos) race_route_.push_back(spawnPos->position());
    for (const auto& element : cps) race_route_.push_back(element->transform().position());
    if (gm) show_race_position(*gm);
  }
  if (cps.empty()) {
    engine::log_error("level " + object().name + " has an empty checkpoint chain");
    return;
  }
  cps[0]->set_active(true);
  currentTarget = &cps[0]->transform();
  defaultPos = currentTarget->rotation();
  if (spawnPos) {
    // startPos is taken in the marker's own frame before the marker moves, and endPos before
    // on_update starts turning the target. Later turns of the target therefore do not shift the
    // end of the flight.
    startPos = spawnPos->transform_point({0.0f, 5.0f, -15.0f});
    endPos = currentTarget->transform_point({0.0f, 3.0f, 5.0f});
    spawnPos->set_position(startPos);
  }
  if (!gm) return;
  if (isAI) {
    // The car is held here until StartCountDown gives control back.
    if (kit::VehicleController* car = player_car(*gm)) car->player_control = false;
    start_sequence(StartCountDown());
  } else {
    if (gm->Traffic) gm->Traffic->set_active(isTraffic);
    start_sequence(cam());
  }
}

// With 4 elements, a call at index 2 moves to 3, and a call at index 3 changes nothing.
void CityLevelCP::NextCheckPoint() {
  if (cps.empty()) return;
  // The last element ends the level; it stays the current one.
  if (index + 1 >= static_cast<int>(cps.size())) return;
  cps[index]->set_active(false);
  ++index;
  cps[index]->set_active(true);
  currentTarget = &cps[index]->transform();
  // Copied before on_update turns the new element, because that overwrites its rotation and this
  // is what it is turned back to.
  defaultPos = currentTarget->rotation();
}

bool CityLevelCP::is_current(const engine::SceneObject& volume) const {
  if (!currentTarget) return false;
  const engine::SceneObject& element = currentTarget->owner();
  // The volume may be the element itself or lie anywhere beneath it. A hidden element matches
  // nothing, even when it is a parent that hides it.
  return (&volume == &element || volume.is_descendant_of(element)) && element.active_in_hierarchy();
}

void CityLevelCP::on_update() {
  GameManager* gm = GameManager::_instance.get();
  if (!gm || !currentTarget || !gm->_vehicles) return;
  const float dt = engine().time().delta;
  const glm::vec3 car = gm->_vehicles->transform().position();
  const glm::vec3 target = currentTarget->position();
  const int last = CheckPointParent ? static_cast<int>(CheckPointParent->owner().child_count()) - 1 : 0;
  if (index < last && currentTarget->owner().name.find("CheckPoint") != std::string::npos) {
    const float d = glm::distance(car, target);
    // Beyond 15 units the target is turned toward the car, with y zeroed so that it does not tilt.
    // Closer in, it eases back to defaultPos by 4 * dt a frame, about 7% at 60 frames a second, so
    // the car meets it as it was placed.
    if (d > 15.0f) {
      lookPos = {car.x - target.x, 0.0f, car.z - target.z};
      rotation = look_rotation(lookPos);
      currentTarget->set_rotation(rotation);
    } else {
      currentTarget->set_rotation(nlerp_unclamped(currentTarget->rotation(), defaultPos, 4.0f * dt));
    }
  }
  // The opponent first over the line: the player's own finish then counts as lost.
  if (isAI && AIVehicle && !gm->isSecondPos && !cps.empty() && !SaveData::is_game_completed &&
      glm::distance(AIVehicle->transform().position(), cps.back()->transform().position()) < AIFinishRadius) {
    // Nothing in this class clears the flag, so show_race_position keeps the player second even if
    // the opponent leaves the radius again.
    gm->isSecondPos = true;
  }
  if (isAI && !SaveData::is_game_completed && !SaveData::is_game_failed) show_race_position(*gm);
  if (gm->arrow) {
    // Seen from in front, the arrow floating over the roof would cover the light bar.
    engine::SceneObject* rig = camera_rig(*gm);
    const kit::VehicleCamera* chase = rig ? rig->get_component<kit::VehicleCamera>() : nullptr;
    const bool looking_back = chase && chase->view() == kit::CameraView::look_back;
    // The two flags are equal exactly when the arrow is in the wrong state: shown while looking
    // back, or hidden while not. So set_active is called only on a change.
    if (gm->arrow->owner().active_self() == looking_back) gm->arrow->owner().set_active(!looking_back);
    const glm::vec3 a = gm->arrow->position();
    lookPos = {target.x - a.x, 0.0f, target.z - a.z};
    rotation = look_rotation(lookPos);
    gm->arrow->set_rotation(rotation);
  }
}

void CityLevelCP::show_race_position(GameManager& gm) {
  if (!gm.ParkingLeft || race_route_.empty()) return;
  int position = 1;
  if (gm.isSecondPos) {
    position = 2;
  } else if (AIVehicle && gm._vehicles) {
    const float mine = route_left_m(race_route_, gm._vehicles->transform().position());
    const float rival = route_left_m(race_route_, AIVehicle->transform().position());
    // Less route left means ahead: with 120 m left for the player and 90 m for the opponent, the
    // player is second. Equal distances leave the player first.
    if (rival < mine) position = 2;
  }
  std::string text = race_position_text(position, 2);
  if (gm.ParkingLeft->text != text) gm.ParkingLeft->text = std::move(text);
}

void CityLevelCP::start_day_night() {
  GameManager* gm = GameManager::_instance.get();
  if (!gm) return;
  start_sequence(gm->isDay ? gm->NightCycle() : gm->DayCycle());
}

engine::Sequence CityLevelCP::cam() {
  GameManager* gm = GameManager::_instance.get();
  engine::SceneObject* rig = camera_rig(*gm);
  kit::VehicleCamera* chase = rig ? rig->get_component<kit::VehicleCamera>() : nullptr;
  // The target is set before the rig is hidden, so the chase camera has its car when the rig comes
  // back after the flight.
  if (chase) chase->target = player_car(*gm);
  if (rig) rig->set_active(false);
  if (gm->_HUD) gm->_HUD->set_active(false);
  while (gm->mission_panel && gm->mission_panel->active_self()) co_await engine::wait_seconds(0.1f);
  while (spawnPos && glm::distance(spawnPos->position(), endPos) > 1.1f) {
    const glm::vec3 p = spawnPos->position();
    // Each frame covers a share dt of the gap that is left, so the flight slows as it nears
    // endPos: 55 units shrink to the 1.1 limit in about 3.9 seconds. The clamp makes a frame
    // longer than a second land on endPos instead of passing it.
    spawnPos->set_position(p + (endPos - p) * std::clamp(engine().time().delta, 0.0f, 1.0f));
    spawnPos->look_at(currentTarget->transform_point({0.0f, 3.0f, 0.0f}));
    co_await engine::next_frame();
  }
  co_await engine::wait_seconds(2.0f);
  if (rig) rig->set_active(true);
  if (chase) chase->snap();
  if (spawnPos) spawnPos->owner().set_active(false);
  opening_done_ = true;
  gm->ShowPlayOverlay();
  start_day_night();
}

engine::Sequence CityLevelCP::StartCountDown() {
  GameManager* gm = GameManager::_instance.get();
  engine::SceneObject* rig = camera_rig(*gm);
  if (rig) {
    rig->set_active(true);
    if (auto* chase = rig->get_component<kit::VehicleCamera>()) chase->target = player_car(*gm);
  }
  // The spawn marker's camera would draw the whole city again under the chase view.
  if (spawnPos) {
    if (auto* intro_camera = spawnPos->owner().get_component_in_children<engine::Camera>()) {
      intro_camera->set_enabled(false);
    }
  }
  gm->ShowPlayOverlay();
  while (gm->mission_panel && gm->mission_panel->active_self()) co_await engine::wait_seconds(0.1f);
  if (gm->countDown) gm->countDown->set_active(true);
  start_day_night();
  co_await engine::wait_seconds(3.0f);
  if (AIVehicle) AIVehicle->player_control = true;
  if (kit::VehicleController* car = player_car(*gm)) {
    car->player_control = true;
    // Drag is scaled, not set: 0.4 becomes 0.1, and a second run on the same body would make it
    // 0.025. Start this sequence once per car.
    if (engine::RigidBody* body = car->body()) body->drag *= 0.25f;
  }
  opening_done_ = true;
}

}  // namespace game
