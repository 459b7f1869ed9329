#pragma once
// Rotation helpers in the engine's frame (y up, objects face +z, right is +x).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

// The rotation whose forward (+z) axis is `forward` with `up` as up; identity for a zero forward.
glm::quat look_rotation(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f});
// Normalised linear interpolation along the shorter arc; t is not clamped (t > 1 overshoots).
glm::quat nlerp_unclamped(const glm::quat& from, glm::quat to, float t);

}  // namespace game
