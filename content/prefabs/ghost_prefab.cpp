/*
 * Mirrors the drawn part of a car's object tree under a new scene root, giving the copy renderers
 * but no physics or scripts. build_ghost_visual makes one translucent material and the root, then
 * copy_meshes walks the source depth first. Local transforms are copied once, so nothing here
 * keeps the ghost in step with the car afterwards.
 */
#include "content/prefabs/ghost_prefab.h"

#include <memory>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace content {

namespace {

constexpr glm::vec4 kGhostColour{0.55f, 0.8f, 1.0f, 0.35f};

void copy_meshes(const engine::SceneObject& from, engine::SceneObject& to, const engine::SceneObject* skip,
                 const std::shared_ptr<engine::Material>& material) {
  // The mesh is shared with the source, not duplicated. A disabled or empty renderer still leaves
  // an object behind, because its children may draw.
  if (const auto* r = from.get_component<engine::MeshRenderer>(); r && r->enabled() && r->mesh) {
    auto& copy = to.add_component<engine::MeshRenderer>(r->mesh, material);
    copy.cast_shadows = false;
    copy.receive_shadows = false;
  }
  for (const auto& child : from.children()) {
    // Leaving a child out drops its whole subtree.
    if (!child->active_self() || child.get() == skip) continue;
    engine::SceneObject& c = to.create_child(child->name);
    c.transform().local_position = child->transform().local_position;
    c.transform().local_rotation = child->transform().local_rotation;
    c.transform().local_scale = child->transform().local_scale;
    copy_meshes(*child, c, skip, material);
  }
}

}  // namespace

engine::SceneObject& build_ghost_visual(engine::Scene& scene, const engine::SceneObject& car,
                                        const engine::SceneObject* skip) {
  auto material = std::make_shared<engine::Material>("Ghost", engine::ShaderKind::lit);
  material->blend = engine::BlendMode::alpha;
  material->set_color(kGhostColour);
  engine::SceneObject& root = scene.create_object("Ghost");
  root.transform().set_position(car.transform().position());
  root.transform().set_rotation(car.transform().rotation());
  root.transform().local_scale = car.transform().local_scale;
  copy_meshes(car, root, skip, material);
  return root;
}

}  // namespace content
