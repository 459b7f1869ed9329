#pragma once
// A scene: the root objects of one loaded level or menu. Scenes are built by functions registered in
// build order with their names; loading one replaces the active scene at the end of the frame. One
// extra scene holds the objects marked persistent, which survive every load.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int build_index);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }
  Engine& engine() const { return *engine_; }

  SceneObject& create_object(std::string name);
  std::size_t root_count() const { return roots_.size(); }
  SceneObject* root(std::size_t index) const;
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

  SceneObject* find(std::string_view name_or_path) const;  // active objects, depth first
  SceneObject* find_with_tag(std::string_view tag) const;  // active objects
  std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
  template <class T>
  T* find_component() const {
    for (const auto& r : roots_) {
      if (T* t = r->get_component_in_children<T>(false)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> find_components(bool include_inactive = false) const {
    std::vector<T*> out;
    for (const auto& r : roots_) {
      if (!include_inactive && !r->active_self()) continue;
      auto part = r->get_components_in_children<T>(include_inactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

 private:
  friend class SceneObject;
  friend class Engine;

  void adopt_root(std::unique_ptr<SceneObject> object);
  std::unique_ptr<SceneObject> release_root(SceneObject& object);
  void destroy_all();

  Engine* engine_;
  std::string name_;
  int build_index_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

struct SceneEntry {
  std::string name;
  SceneBuilder build;
};

// Progress of an asynchronous load: 0 when asked, 1 once the new scene is active.
struct LoadProgress {
  float progress = 0.0f;
  bool done = false;
};

}  // namespace engine
