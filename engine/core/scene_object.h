#pragma once
// A scene object: name, tag, active flag, ordered children, a transform and components.
// Ownership: a scene owns its root objects, an object owns its children and its components.
// Activation follows the hierarchy: an object is active in the hierarchy when it and every ancestor
// are active. Destroying is deferred to the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class Engine;

class SceneObject : public Lifetime {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);

  SceneObject* parent() const { return parent_; }
  // Moves this object under new_parent (nullptr: a root of its scene), last among the children.
  void set_parent(SceneObject* new_parent, bool keep_world_pose = true);
  std::size_t child_count() const { return children_.size(); }
  SceneObject* child(std::size_t index) const;
  int sibling_index() const;
  SceneObject& create_child(std::string child_name);

  SceneObject* find_child(std::string_view child_name) const;            // direct children only
  SceneObject* find(std::string_view path) const;                        // "a/b/c" below this object
  SceneObject* find_descendant(std::string_view descendant_name) const;  // depth first, inactive too
  bool is_descendant_of(const SceneObject& ancestor) const;

  template <class T, class... Args>
  T& add_component(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }
  template <class T>
  T* get_component() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_ && parent_ != nullptr) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (const auto& child : children_) {
      if (!include_inactive && !child->active_self_) continue;
      if (T* t = child->get_component_in_children<T>(include_inactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    collect_components<T>(out, include_inactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* get_component_in_parent() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
      if (T* t = o->get_component<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }

  // Destroys this object (and its subtree) at the end of the frame.
  void destroy();
  bool destroy_pending() const { return destroy_pending_; }

  Scene& scene() const { return *scene_; }
  Engine& engine() const;

 private:
  friend class Scene;
  friend class Engine;
  friend class Component;

  void attach(std::unique_ptr<Component> component);
  void refresh_activation(bool parent_active);
  void activate_component(Component& c);
  void deactivate_component(Component& c);
  void destroy_now();  // on_disable/on_destroy for the subtree; the owner then frees it
  void set_scene_recursive(Scene& scene);
  std::unique_ptr<SceneObject> detach();

  template <class T>
  void collect_components(std::vector<T*>& out, bool include_inactive) const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const auto& child : children_) {
      if (!include_inactive && !child->active_self_) continue;
      child->collect_components<T>(out, include_inactive);
    }
  }

  Scene* scene_;
  SceneObject* parent_ = nullptr;
  Transform transform_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroy_pending_ = false;
  bool destroyed_ = false;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
