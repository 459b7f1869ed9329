/*
 * Keeps the renderer's registration with the engine and the lists of meshes, lights and cameras to
 * draw. The lists hold raw pointers without owning them, so an object must be removed before it
 * dies. Changes to the static list also advance static_epoch_.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace engine {
namespace {

template <class T>
void erase_one(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

template <class T>
void add_once(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

Renderer::~Renderer() { uninstall(); }

void Renderer::uninstall() {
  if (!installed_) return;
  installed_->remove_system(this);
  // Another renderer may have been provided since; its registration is left alone.
  if (installed_->get<Renderer>() == this) installed_->provide<Renderer>(nullptr);
  installed_ = nullptr;
}

void Renderer::install(Engine& engine) {
  uninstall();
  engine.provide<Renderer>(this);
  engine.add_system(this);
  installed_ = &engine;
}

void Renderer::set_render_scale(float scale) { render_scale_ = std::clamp(scale, 0.25f, 1.0f); }
void Renderer::set_scene_scale_cap(float cap) { scene_scale_cap_ = std::clamp(cap, 0.25f, 1.0f); }

int Renderer::shadow_map_size_in_use() const {
  const int size = shadow_map_size(settings_);
  // The limit only lowers the size: with a scene size of 1024, a limit of 100 gives 256 and 2048
  // gives 1024.
  return shadow_map_limit_ > 0 ? std::min(size, std::clamp(shadow_map_limit_, 256, 4096)) : size;
}

void Renderer::add(MeshRenderer& r) {
  if (r.is_static()) {
    add_once(static_, &r);
    ++static_epoch_;
  } else {
    add_once(dynamic_, &r);
  }
}

void Renderer::remove(MeshRenderer& r) {
  const std::size_t before = static_.size();
  // Both lists are searched, since the static flag may have changed since add().
  erase_one(static_, &r);
  if (static_.size() != before) ++static_epoch_;
  erase_one(dynamic_, &r);
}

void Renderer::add(Light& l) { add_once(lights_, &l); }
void Renderer::remove(Light& l) { erase_one(lights_, &l); }
void Renderer::add(Camera& c) { add_once(cameras_, &c); }
void Renderer::remove(Camera& c) { erase_one(cameras_, &c); }

void Renderer::scene_unloading(Scene& /*scene*/) { settings_ = RenderSettings{}; }

float Renderer::night_weight() const {
  if (!settings_.sky) return 0.0f;
  const float exposure = settings_.sky->fields().exposure;
  // Exposure 0.9 or more gives 0, 0.5 gives 0.5, and 0.1 or less gives 1.
  return std::clamp((0.9f - exposure) / 0.8f, 0.0f, 1.0f);
}

}  // namespace engine
