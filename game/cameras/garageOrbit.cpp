/*
 * Turns finger or right-stick motion into spin and tilt speeds, adds them to two angles and places
 * the rig from those angles while a target is set. on_start has to run first: it fetches the input
 * system and loads the angles that on_update then changes and on_disable stores. With no motion
 * the speeds fade out and a slow idle turn goes on.
 */
#include "game/cameras/garageOrbit.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"

namespace game {

namespace {
constexpr float kStickDeadZone = 0.2f;

float lerp01(float from, float to, float t) { return from + (to - from) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

// Wraps by one turn at most, then limits: with limits -20 and 80, 370 becomes 10 and 100 becomes
// 80.
float garageOrbit::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, max);
}

void garageOrbit::on_start() {
  input_ = engine().get<engine::Input>();
  engine().time().target_frame_rate = 60;
  if (saveEn) {
    auto* prefs = &SaveData::store();
    // A stored angle that is not a number (an edited save) would put the camera nowhere.
    const float pitch = prefs->get_float(pref_keys::XAIX, defaultAngle.x);
    const float yaw = prefs->get_float(pref_keys::YAIX, defaultAngle.y);
    if (std::isfinite(pitch)) defaultAngle.x = pitch;
    if (std::isfinite(yaw)) defaultAngle.y = yaw;
    tDistance = prefs->get_float(pref_keys::DISTANCE, 0.0f);
  }
  orbitEn = false;
  started_ = true;
  rotationYAxis = defaultAngle.y;
  rotationXAxis = defaultAngle.x;
}

// Finger motion this frame, y up (a finger moving up the screen tilts the view up).
bool garageOrbit::drag_delta(glm::vec2& delta_px) const {
  const engine::Input* input = input_;
  if (!input) return false;
  const auto& touches = input->touches();
  // orbitEn gates the finger only; the stick below works without it. A resting finger, or two at
  // once, gives no drag.
  if (orbitEn && touches.size() == 1 && touches[0].phase == engine::TouchPhase::moved) {
    delta_px = {touches[0].delta_px.x, -touches[0].delta_px.y};
    return true;
  }
  if (input->pad_connected()) {
    glm::vec2 stick{input->pad_axis(engine::PadAxis::right_x), -input->pad_axis(engine::PadAxis::right_y)};
    if (glm::length(stick) > kStickDeadZone) {
      // Scaled to pass for a finger delta: full tilt at 900 pixels per second gives 15 pixels in a
      // 1/60 s frame.
      delta_px = stick * stickPixelsPerSecond * engine().time().unscaled_delta;
      return true;
    }
  }
  return false;
}

void garageOrbit::on_update() {
  if (!target) return;
  const float dt = engine().time().delta;
  isRotate = true;
  glm::vec2 delta;
  if (drag_delta(delta)) {
    velocityX += delta.x * xSpeed * dt * 0.025f;
    velocityY += delta.y * ySpeed * dt * 0.025f;
    isRotate = false;
  }
  rotationYAxis += velocityX;
  rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);
  if (isRotate) {
    rotationYAxis += 2.0f * dt;
    // Eases the tilt towards the nearer edge of the 20 to 25 band: 40 at 1/60 s moves by 15/60 to
    // 39.75, while 22 stays put.
    rotationXAxis = lerp01(rotationXAxis, ClampAngle(rotationXAxis, 20.0f, 25.0f), dt);
  }
  const glm::quat q = glm::angleAxis(glm::radians(rotationYAxis), glm::vec3(0, 1, 0)) *
                      glm::angleAxis(glm::radians(rotationXAxis), glm::vec3(1, 0, 0));
  transform().local_rotation = q;
  // The offset turns with the view, so the rig circles the parent's origin, and distance pushes it
  // back along its own z axis.
  transform().local_position = q * glm::vec3(offset.x, offset.y, offset.z - distance);
  velocityX = lerp01(velocityX, 0.0f, dt * smoothTime);
  velocityY = lerp01(velocityY, 0.0f, dt * smoothTime);
}

void garageOrbit::on_disable() {
  // A rig that never started holds no view of its own; saving it would overwrite the stored one.
  if (!saveEn || !started_) return;
  auto* prefs = &SaveData::store();
  if (!prefs) return;
  prefs->set_float(pref_keys::XAIX, rotationXAxis);
  prefs->set_float(pref_keys::YAIX, rotationYAxis);
  prefs->set_float(pref_keys::DISTANCE, tDistance);
}

}  // namespace game
