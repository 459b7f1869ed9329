#pragma once
// The garage camera rig: orbits its parent's origin (where the garage shows the car). A one-finger
// drag (the mouse on the desktop, or the gamepad's right stick) spins and tilts the view with
// inertia; with no drag the view turns slowly and settles to a low tilt. The view is remembered in
// the preferences store between visits. The rig moves its own object in its parent's space; the
// shop moves the camera below it (see Customs).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class Input;
}

namespace game {

class garageOrbit : public engine::Component {
 public:
  glm::vec3 offset{0.0f};
  engine::Ref<engine::SceneObject> target;  // the orbit runs only while a target is assigned
  float distance = 0.0f;
  float xSpeed = 120.0f;
  float ySpeed = 120.0f;
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  float smoothTime = 2.0f;
  float rotationYAxis = 0.0f;
  float rotationXAxis = 0.0f;
  float velocityX = 0.0f;
  float velocityY = 0.0f;
  float tDistance = 0.0f;
  bool saveEn = true;
  bool orbitEn = false;
  glm::vec3 defaultAngle{0.0f};
  bool isRotate = false;
  // The right stick is turned into a finger motion of this many pixels per second at full tilt.
  float stickPixelsPerSecond = 900.0f;

  void isDrag(bool value) { orbitEn = value; }
  static float ClampAngle(float angle, float min, float max);

  void on_start() override;
  void on_update() override;
  void on_disable() override;

 private:
  // Input is a system of the run: it outlives every scene, so it is looked up once.
  const engine::Input* input_ = nullptr;
  bool drag_delta(glm::vec2& delta_px) const;
  bool started_ = false;
};

}  // namespace game
