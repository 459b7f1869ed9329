/*
 * Each physics step eases the rig's position toward the target, then works out a heading and an up
 * direction and turns the rig part of the way to them. The turn amount, its rate of change, the
 * last heading and the roll direction carry over between steps, so the result depends on follow()
 * running once per step with that step's length.
 */
#include "game/cameras/_smooth_cam_follow.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "game/play/rotation_math.h"
#include "game/progress/SaveData.h"

namespace game {

float smooth_damp(float value, float target, float& rate, float smooth_time, float dt) {
  const float t = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / t;
  const float x = omega * dt;
  // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715 = 0.368.
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = value - target;
  const float temp = (rate + omega * change) * dt;
  rate = (rate - omega * temp) * k;
  float out = target + (change + temp) * k;
  // Stops at the target once the step reaches or passes it, and clears the rate so that no
  // leftover speed carries the value beyond.
  if ((target - value > 0.0f) == (out > target)) {
    out = target;
    rate = 0.0f;
  }
  return out;
}

// From 350 to 10 the raw difference is -340, which becomes 20; from 10 to 350 it is 340, which
// becomes -20.
float delta_angle_deg(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d <= -180.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

namespace {

// Turns the direction and blends the length separately. Vectors that are nearly zero or nearly
// parallel are mixed linearly, as the division by length or sine would break down.
glm::vec3 slerp_vector(const glm::vec3& a, const glm::vec3& b, float t) {
  const float la = glm::length(a);
  const float lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return glm::mix(a, b, t);
  const glm::vec3 na = a / la;
  const glm::vec3 nb = b / lb;
  const float dot = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  const float angle = std::acos(dot);
  if (angle < 1e-5f) return glm::mix(a, b, t);
  const float s = std::sin(angle);
  const glm::vec3 dir = (std::sin((1 - t) * angle) * na + std::sin(t * angle) * nb) / s;
  return dir * glm::mix(la, lb, t);
}

}  // namespace

void _smooth_cam_follow::on_start() { in_gameplay_ = engine().active_scene().name() == "GamePlay"; }

void _smooth_cam_follow::follow_car(engine::SceneObject& car) {
  m_Target = &car.transform();
  targetRigidbody = car.get_component<engine::RigidBody>();
}

void _smooth_cam_follow::on_fixed_update() {
  // In other scenes `en` and the level's outcome are not consulted.
  if (in_gameplay_) {
    if (!en || SaveData::is_game_failed || SaveData::is_game_completed) return;
  }
  if (!m_Target) return;
  follow(engine().time().fixed_delta);
}

void _smooth_cam_follow::follow(float dt) {
  // The spin rate below divides by dt.
  if (dt <= 0.0f) return;
  glm::vec3 forward = m_Target->forward();
  glm::vec3 up = m_Target->up();

  if (m_FollowVelocity) {
    if (targetRigidbody) {
      const glm::vec3 v = targetRigidbody->velocity();
      // At or below the speed limit the target's own forward is kept, since a slow body's velocity
      // gives no steady direction.
      if (glm::length(v) > m_TargetVelocityLowerLimit) forward = glm::normalize(v);
    }
    up = {0.0f, 1.0f, 0.0f};
    m_CurrentTurnAmount = smooth_damp(m_CurrentTurnAmount, 1.0f, m_TurnSpeedVelocityChange, m_SmoothTurnTime, dt);
  } else {
    const float heading = std::atan2(forward.x, forward.z) * 57.29578f;
    if (m_SpinTurnLimit > 0.0f) {
      const float spin = std::fabs(delta_angle_deg(m_LastFlatAngle, heading)) / dt;
      const float lo = m_SpinTurnLimit;
      const float hi = m_SpinTurnLimit * 0.75f;
      // hi is below lo, which turns the ramp round: with a limit of 90, a spin of 67.5 degrees per
      // second gives 1, 78.75 gives 0.5, and 90 or more gives 0.
      const float desired = std::clamp((spin - lo) / (hi - lo), 0.0f, 1.0f);
      // Turning is cut quickly when a spin starts and restored slowly after it.
      const float smooth = m_CurrentTurnAmount > desired ? 0.1f : 1.0f;
      m_CurrentTurnAmount = smooth_damp(m_CurrentTurnAmount, desired, m_TurnSpeedVelocityChange, smooth, dt);
    } else {
      m_CurrentTurnAmount = 1.0f;
    }
    m_LastFlatAngle = heading;
  }

  engine::Transform& rig = transform();
  const glm::vec3 p = rig.position();
  rig.set_position(p + (m_Target->position() - p) * std::clamp(dt * m_MoveSpeed, 0.0f, 1.0f));

  if (!m_FollowTilt) {
    forward.y = 0.0f;
    // A target pointing straight up or down has no flat heading, so the rig keeps its own.
    if (glm::dot(forward, forward) < 1.401298e-45f) forward = rig.forward();
  }
  // Uses the roll direction from the previous step; the one computed next takes effect a step
  // later.
  const glm::quat roll = look_rotation(forward, m_RollUp);
  m_RollUp = m_RollSpeed > 0.0f ? slerp_vector(m_RollUp, up, std::clamp(m_RollSpeed * dt, 0.0f, 1.0f))
                                : glm::vec3(0.0f, 1.0f, 0.0f);
  // A turn amount of 0 leaves the rotation as it is, while the position still follows.
  const float t = std::clamp(m_TurnSpeed * m_CurrentTurnAmount * dt, 0.0f, 1.0f);
  rig.set_rotation(nlerp_unclamped(rig.rotation(), roll, t));
}

}  // namespace game
