/*
 * Enabling a mesh renderer, light or camera adds it to the engine's Renderer, and disabling
 * removes it. When the engine has no Renderer, these hooks do nothing.
 */
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> m, std::shared_ptr<Material> mat, bool is_static)
    : mesh(std::move(m)), static_(is_static) {
  // A null material leaves the list empty; material_for() then returns null and the frame planner
  // skips the object.
  if (mat) materials.push_back(std::move(mat));
}

void MeshRenderer::set_material(std::shared_ptr<Material> m) {
  if (materials.empty()) {
    materials.push_back(std::move(m));
  } else {
    materials.front() = std::move(m);
  }
}

Material* MeshRenderer::material_for(std::size_t submesh) const {
  if (materials.empty()) return nullptr;
  // Submeshes beyond the list share its last material: with two materials, submesh 5 gets index 1.
  return materials[submesh < materials.size() ? submesh : materials.size() - 1].get();
}

void MeshRenderer::set_static(bool s) { static_ = s; }

void MeshRenderer::on_enable() {
  if (Renderer* r = engine().get<Renderer>()) r->add(*this);
}

void MeshRenderer::on_disable() {
  if (Renderer* r = engine().get<Renderer>()) r->remove(*this);
}

void Light::on_enable() {
  if (Renderer* r = engine().get<Renderer>()) r->add(*this);
}

void Light::on_disable() {
  if (Renderer* r = engine().get<Renderer>()) r->remove(*this);
}

void Camera::on_enable() {
  if (Renderer* r = engine().get<Renderer>()) r->add(*this);
}

void Camera::on_disable() {
  if (Renderer* r = engine().get<Renderer>()) r->remove(*this);
}

}  // namespace engine
