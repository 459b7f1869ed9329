#pragma once
// The rules on the player's car: collisions turn into damage, the damage bar and the stars; a hard
// crash or a fail volume fails the level; checkpoints advance the level's chain; the four corner
// volumes of a park spot fill the park gauge, and a full gauge counts the spot or completes the
// level; brake and reversing lights and the drag follow the pedals; the camera frames the outcome.
//
// Sits on the car's root object beside the VehicleController and the RigidBody. The (editor)
// fields are set by the car's template; the HUD pieces come from GameManager.
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/play/GameManager.h"
#include "game/play/ResultCamera.h"

namespace engine {
class AudioSource;
class Component;
class Image;
class Material;
class RigidBody;
class SceneObject;
}  // namespace engine

namespace kit {
class VehicleController;
class VehicleCamera;
}  // namespace kit

namespace game {

class VehicleBody : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> sensorAduio;  // (editor) the parking-sensor beep
  glm::vec3 vec{0.0f};
  engine::Ref<kit::VehicleController> carController;
  engine::Ref<engine::SceneObject> AnimatorTemp;
  engine::Material* BodyMaterial = nullptr;       // (editor)
  engine::Ref<engine::SceneObject> HeadLights;    // (editor)
  engine::Ref<engine::SceneObject> brakeFlare;    // (editor)
  engine::Ref<engine::SceneObject> reverseFlare;  // (editor)
  static float carDamage;
  engine::Ref<engine::SceneObject> finishParent;
  engine::Ref<engine::Image> finishSlider;
  float FR = 0.0f;
  float FL = 0.0f;
  float RR = 0.0f;
  float RL = 0.0f;
  engine::Ref<engine::RigidBody> rigid;
  float currentDrag = 0.0f;
  // The outcome camera: after a win it circles the parked car, after a failure it looks down on
  // the wreck or the spot; either way the car stands beside the result card.
  ResultFraming result_view;
  float orbit_deg() const { return orbit_deg_; }

  void OnCompleteVehicleBehavior(bool isRace);
  void _failed();
  void _completed();

  void on_start() override;
  void on_update() override;
  void on_disable() override;
  void on_collision_begin(const engine::CollisionInfo& collision) override;
  void on_trigger_enter(const engine::TriggerContact& contact) override;
  void on_trigger_exit(const engine::TriggerContact& contact) override;

 private:
  void crash_failure(const glm::vec3& contact_point);
  void volume_failure(GameManager::FailReason reason);
  void count_park_spot();
  void stop_car_sounds();
  void set_sensor(bool on);
  void set_spot_colour(engine::SceneObject& corner, const glm::vec4& colour);
  float& corner_field(int corner);
  kit::VehicleCamera* chase_camera() const;
  engine::Ref<kit::VehicleCamera> chase_;  // found at set-up
  float orbit_deg_ = 0.0f;
  bool orbiting_ = false;

  // Car colliders inside each trigger volume: a car made of several colliders enters a volume
  // once, when the first one arrives, and leaves it when the last one is gone.
  std::unordered_map<const engine::Component*, int> inside_;
};

}  // namespace game
