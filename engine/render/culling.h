#pragma once
// Frustum tests for the frame plan: the six planes of a view-projection matrix and whether a box
// can be seen through them. Conservative: a box near a corner may pass though it is just outside.
#include <array>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace engine {

struct Frustum {
  std::array<glm::vec4, 6> planes;  // xyz the inward normal, w the offset
};

Frustum frustum_of(const glm::mat4& view_projection);
bool intersects(const Frustum& frustum, const Bounds& box);
// The world-space box around `local` moved by `model`.
Bounds transformed(const Bounds& local, const glm::mat4& model);

}  // namespace engine
