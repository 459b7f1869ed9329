/*
 * Owns a scene's root objects and searches them by name, path or tag. Searches walk roots in order
 * and depth first, skipping the whole subtree of an inactive object when matching by bare name or
 * tag. Adopting and releasing a root hand over ownership and tell the engine that the hierarchy
 * changed.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int build_index)
    : engine_(&engine), name_(std::move(name)), build_index_(build_index) {}

// Teardown runs component hooks and calls into the engine, so the engine must still be alive here.
Scene::~Scene() { destroy_all(); }

SceneObject& Scene::create_object(std::string object_name) {
  roots_.push_back(std::make_unique<SceneObject>(*this, std::move(object_name)));
  return *roots_.back();
}

SceneObject* Scene::root(std::size_t index) const { return index < roots_.size() ? roots_[index].get() : nullptr; }

namespace {
SceneObject* find_active(const SceneObject& o, std::string_view name) {
  if (!o.active_in_hierarchy()) return nullptr;
  if (o.name == name) return const_cast<SceneObject*>(&o);
  for (const auto& c : o.children()) {
    if (SceneObject* f = find_active(*c, name)) return f;
  }
  return nullptr;
}
void collect_tag(const SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out) {
  if (!o.active_in_hierarchy()) return;
  if (o.tag == tag) out.push_back(const_cast<SceneObject*>(&o));
  for (const auto& c : o.children()) collect_tag(*c, tag, out);
}
}  // namespace

SceneObject* Scene::find(std::string_view name_or_path) const {
  std::size_t slash = name_or_path.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = name_or_path.substr(0, slash);
    for (const auto& r : roots_) {
      // Several roots may share a name: if "A/B" fails under the first active A, the next one is
      // tried.
      if (r->name == first && r->active_in_hierarchy()) {
        if (SceneObject* f = r->find(name_or_path.substr(slash + 1))) return f;
      }
    }
    return nullptr;
  }
  for (const auto& r : roots_) {
    if (SceneObject* f = find_active(*r, name_or_path)) return f;
  }
  return nullptr;
}

SceneObject* Scene::find_with_tag(std::string_view tag) const {
  auto all = find_all_with_tag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> Scene::find_all_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const auto& r : roots_) collect_tag(*r, tag, out);
  return out;
}

void Scene::adopt_root(std::unique_ptr<SceneObject> object) {
  engine_->mark_hierarchy_changed();
  object->set_scene_recursive(*this);
  object->parent_ = nullptr;
  roots_.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::release_root(SceneObject& object) {
  engine_->mark_hierarchy_changed();
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == &object; });
  // An object that is not a root here gives null and leaves the list as it was.
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<SceneObject> out = std::move(*it);
  roots_.erase(it);
  return out;
}

void Scene::destroy_all() {
  // Hooks may create objects while the scene is torn down; loop until nothing is left.
  while (!roots_.empty()) {
    // Moving the list out lets hooks add roots to roots_ without disturbing the loop below; the
    // next pass picks them up.
    std::vector<std::unique_ptr<SceneObject>> doomed = std::move(roots_);
    roots_.clear();
    // Hooks run for every root before any is freed, so they can still reach the other roots.
    for (auto& r : doomed) r->destroy_now();
    doomed.clear();
  }
}

}  // namespace engine
