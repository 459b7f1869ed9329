#pragma once
// Small helpers shared by the prefabs: materials from data colours and mesh-renderer parts.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace content {

std::shared_ptr<engine::Material> lit(const std::string& name, glm::vec3 colour);
// Self-lit glow (flares, lamp heads), drawn additively so it reads as light at night.
std::shared_ptr<engine::Material> glow(const std::string& name, glm::vec3 colour);
// A glow that shows only as the sky darkens (lamp pools, lit windows, headlight beams).
std::shared_ptr<engine::Material> night_glow(const std::string& name, glm::vec3 colour);

// A pool of light on the ground (facing up): bright in the middle, fading to nothing at `radius`;
// the fade is in the vertex alpha, for an additive glow.
engine::Mesh light_pool_mesh(float radius, glm::vec3 colour);

// A child named `name` at `local_position` drawing `mesh` with `material`.
engine::SceneObject& add_part(engine::SceneObject& parent, const std::string& name, engine::Mesh mesh,
                              std::shared_ptr<engine::Material> material, glm::vec3 local_position,
                              bool is_static = false);

}  // namespace content
