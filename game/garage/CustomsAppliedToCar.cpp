/*
 * Fills the public part fields once, then pushes them onto the car through the Set methods. The
 * values come from the preferences store, keyed by vehicle, or from a fixed set when the tutorial
 * value is 0. The fields must be complete before the first Set call, since those methods take no
 * arguments and read the fields directly. The car itself is looked up afresh through GameManager
 * in each method that needs it, and a missing manager, car or model makes that method do nothing.
 */
#include "game/garage/CustomsAppliedToCar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/configurable_joint.h"
#include "engine/prefs/prefs_store.h"
#include "game/play/GameManager.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"
#include "kit/vehicle_controller.h"

namespace game {

namespace {

kit::VehicleController* player_car() {
  GameManager* gm = GameManager::_instance.get();
  return gm && gm->_vehicles ? gm->_vehicles->get_component<kit::VehicleController>() : nullptr;
}

// Wheels in the kit's order FL, FR, RL, RR.
constexpr int kFL = 0, kFR = 1, kRL = 2, kRR = 3;

}  // namespace

void CustomsAppliedToCar::on_start() {
  invoke("init", 0.0125f, [this] { init(); });
}

void CustomsAppliedToCar::init() {
  showcase_ = SaveData::tutorial() == 0;
  const GameManager* gm = GameManager::_instance.get();
  // Settled before anything is read, because every preference key below, and the sensor's key in
  // SetSensor, is built from this index.
  vehicle_ = gm ? gm->vehicle_index() : SaveData::Vehicle_Selected();
  if (!showcase_) {
    const engine::PrefsStore& prefs = SaveData::store();
    FrontCambers = static_cast<float>(prefs.get_int(pref_keys::frontCamber(vehicle_), 0));
    RearCambers = static_cast<float>(prefs.get_int(pref_keys::rearCamber(vehicle_), 0));
    dropLevel = prefs.get_float(pref_keys::dropLevel(vehicle_), pref_keys::kDropLevelDefault);
    // An edited save can hold any number; out of the shop's range it would throw the body away.
    if (!std::isfinite(dropLevel)) dropLevel = pref_keys::kDropLevelDefault;
    // Has to follow the finite test: clamp hands NaN back unchanged. With the default limits a
    // stored -0.5 becomes -0.2 and a stored 0.3 becomes 0.05.
    dropLevel = std::clamp(dropLevel, DropLevelLimits.x, DropLevelLimits.y);
    FrontCambers = std::clamp(FrontCambers, CamberLimits.x, CamberLimits.y);
    RearCambers = std::clamp(RearCambers, CamberLimits.x, CamberLimits.y);
    SpoilerValue = prefs.get_int(pref_keys::spoiler(vehicle_), 0);
    RimValue = prefs.get_int(pref_keys::rim(vehicle_), 0);
  } else {
    FrontCambers = 5.0f;
    RearCambers = 5.0f;
    dropLevel = -0.15f;
    SpoilerValue = 4;
    RimValue = 7;
  }
  if (kit::VehicleController* car = player_car(); car && car->centre_of_mass) {
    glm::vec3& p = car->centre_of_mass->transform().local_position;
    // A lower body also gets a lower centre of mass, but never one above the origin height: the
    // showcase's -0.15 gives -0.9, -0.2 gives -1.2 held at -1, and a raised 0.05 gives 0.3 held at
    // 0.
    p.y = std::clamp(dropLevel * 6.0f, -1.0f, 0.0f);
  }
  SetCamberForFrontWheels();
  SetCamberForRearWheels();
  SetDropLevel();
  SetSpoiler();
  SetRim();
  SetSensor();
  // The showcase set is the tutorial's alone: the player's own choice of vehicle is never written
  // here, so a tutorial left half-way leaves nothing changed.
}

void CustomsAppliedToCar::SetCamberForFrontWheels() {
  if (kit::VehicleController* car = player_car()) {
    car->wheels[kFL].camber = FrontCambers;
    car->wheels[kFR].camber = FrontCambers;
  }
}

void CustomsAppliedToCar::SetCamberForRearWheels() {
  if (kit::VehicleController* car = player_car()) {
    car->wheels[kRL].camber = RearCambers;
    car->wheels[kRR].camber = RearCambers;
  }
}

void CustomsAppliedToCar::SetDropLevel() {
  GameManager* gm = GameManager::_instance.get();
  if (!gm || !gm->_vehicles) return;
  if (auto* joint = gm->_vehicles->get_component_in_children<engine::ConfigurableJoint>(true)) {
    joint->connected_anchor = {0.0f, dropLevel, 0.0f};
  }
}

void CustomsAppliedToCar::SetSpoiler() {
  if (!Spoiler) return;
  // An index without a matching child leaves the spoilers as they were. The chosen one is switched
  // on, but its siblings are not switched off here.
  if (SpoilerValue >= 0 && SpoilerValue < static_cast<int>(Spoiler->child_count())) {
    Spoiler->child(SpoilerValue)->set_active(true);
  }
}

void CustomsAppliedToCar::SetRim() {
  kit::VehicleController* car = player_car();
  if (!car || !car->wheels[kFR].model) return;
  // The front right model sets the rim count for all four wheels, so the loops below still test
  // each wheel's own model and child.
  const std::size_t k = car->wheels[kFR].model->child_count();
  const int order[4] = {kFR, kFL, kRR, kRL};
  for (std::size_t j = 0; j < k; ++j) {
    for (int w : order) {
      engine::SceneObject* model = car->wheels[w].model.get();
      if (model && model->child(j)) model->child(j)->set_active(false);
    }
  }
  // A stored rim this model does not have shows the standard rim rather than bare hubs.
  const std::size_t rim =
      RimValue >= 0 && static_cast<std::size_t>(RimValue) < k ? static_cast<std::size_t>(RimValue) : 0;
  // With five rims, a stored 4 is kept while a stored 7 or -1 becomes 0. All rims went off first,
  // so one is left showing per wheel.
  for (int w : order) {
    engine::SceneObject* model = car->wheels[w].model.get();
    if (model && model->child(rim)) model->child(rim)->set_active(true);
  }
}

void CustomsAppliedToCar::SetSensor() {
  if (!Sensor) return;
  const bool bought = SaveData::store().get_int(pref_keys::sensor(vehicle_), 0) == 1;
  // Set in both directions, so a sensor left active in the scene is hidden when it was not bought.
  Sensor->set_active(bought || showcase_);
}

}  // namespace game
