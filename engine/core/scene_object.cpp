/*
 * Implements the object tree and the life cycle of its components. Parents own their children and
 * the scene owns the roots, so moving an object means taking its unique_ptr out of one list and
 * putting it in another. A change of activity flows down through refresh_activation, which fires
 * create, enable and disable hooks and queues the start. Destruction is asked for with destroy,
 * which only queues; destroy_now runs the final hooks and leaves freeing the memory to the owner.
 * Hooks may change the tree, so state is read again after they run.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string object_name)
    : name(std::move(object_name)), scene_(&scene), transform_(*this) {}

SceneObject::~SceneObject() = default;

Engine& SceneObject::engine() const { return scene_->engine(); }

SceneObject* SceneObject::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

int SceneObject::sibling_index() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

SceneObject& SceneObject::create_child(std::string child_name) {
  auto child = std::make_unique<SceneObject>(*scene_, std::move(child_name));
  SceneObject& ref = *child;
  child->parent_ = this;
  // Inherits the parent's state, so components attached later under an inactive parent wait for
  // activation.
  child->active_in_hierarchy_ = active_in_hierarchy_;
  children_.push_back(std::move(child));
  return ref;
}

SceneObject* SceneObject::find_child(std::string_view child_name) const {
  for (const auto& c : children_) {
    if (c->name == child_name) return c.get();
  }
  return nullptr;
}

// Walks one name per step: "a/b" goes to child a, then to its child b. An empty path returns this
// object, and a missing step ends the walk with null.
SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty() && at) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    at = at->find_child(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

// Each child is checked before its own subtree, and that subtree before the next sibling, so a
// deep match can win over a later direct child.
SceneObject* SceneObject::find_descendant(std::string_view descendant_name) const {
  for (const auto& c : children_) {
    if (c->name == descendant_name) return c.get();
    if (SceneObject* found = c->find_descendant(descendant_name)) return found;
  }
  return nullptr;
}

bool SceneObject::is_descendant_of(const SceneObject& ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_) {
    if (o == &ancestor) return true;
  }
  return false;
}

void SceneObject::set_active(bool active) {
  if (active_self_ == active || destroyed_) return;
  active_self_ = active;
  refresh_activation(parent_ ? parent_->active_in_hierarchy_ : true);
}

// An object counts as active only when it and all its ancestors are. If the result does not
// change, the walk stops here, since the children see no difference either.
void SceneObject::refresh_activation(bool parent_active) {
  const bool now = parent_active && active_self_;
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  engine().mark_hierarchy_changed();
  if (now) {
    // An index loop, because a hook may attach components and reallocate the vector, which would
    // break iterators.
    for (std::size_t i = 0; i < components_.size(); ++i) activate_component(*components_[i]);
  } else {
    for (std::size_t i = 0; i < components_.size(); ++i) deactivate_component(*components_[i]);
  }
  // An on_enable or on_disable may have changed this object's state again; follow what is now true.
  if (active_in_hierarchy_ != now) return;
  // A snapshot: a child's hooks may reparent it (or a sibling), which reorders children_.
  std::vector<Ref<SceneObject>> children;
  children.reserve(children_.size());
  for (const auto& c : children_) children.emplace_back(c.get());
  for (const Ref<SceneObject>& ref : children) {
    SceneObject* child = ref.get();
    // A child that a hook moved elsewhere is skipped; set_parent has already refreshed it against
    // its new parent.
    if (child && child->parent_ == this) child->refresh_activation(now);
    if (active_in_hierarchy_ != now) return;
  }
}

void SceneObject::activate_component(Component& c) {
  if (c.destroyed_ || !active_in_hierarchy_) return;
  if (!c.created_) {
    c.created_ = true;
    c.on_create();
    // on_create may have switched the object off; then on_enable must wait for the next
    // activation.
    if (!active_in_hierarchy_) return;
  }
  if (c.enabled_ && !c.enabled_called_) {
    // Set before the hook, so a nested activation from inside on_enable does not call it twice.
    c.enabled_called_ = true;
    c.on_enable();
    // The start is queued once per component, however often it is enabled afterwards.
    if (!c.started_ && !c.start_queued_) {
      c.start_queued_ = true;
      engine().queue_start(c);
    }
  }
}

void SceneObject::deactivate_component(Component& c) {
  c.end_deferred();
  // Pairs each on_disable with an earlier on_enable; a component that was never enabled gets none.
  if (c.enabled_called_) {
    c.enabled_called_ = false;
    c.on_disable();
  }
}

// On an active object, on_create and on_enable run before this returns, so object_ is set first.
void SceneObject::attach(std::unique_ptr<Component> component) {
  engine().mark_hierarchy_changed();
  component->object_ = this;
  components_.push_back(std::move(component));
  Component& c = *components_.back();
  if (active_in_hierarchy_) activate_component(c);
}

void SceneObject::set_parent(SceneObject* new_parent, bool keep_world_pose) {
  if (new_parent == parent_ || new_parent == this) return;
  if (new_parent && new_parent->is_descendant_of(*this)) return;  // would make a cycle
  // The world pose must be read before the move, while the old parent still defines it.
  const glm::vec3 world_position = transform_.position();
  const glm::quat world_rotation = transform_.rotation();
  engine().mark_hierarchy_changed();
  std::unique_ptr<SceneObject> self = detach();
  SceneObject* raw = self.get();
  if (new_parent) {
    // The scene is switched only after detach, which for a root looks in the old scene's list.
    if (new_parent->scene_ != scene_) set_scene_recursive(*new_parent->scene_);
    raw->parent_ = new_parent;
    new_parent->children_.push_back(std::move(self));
  } else {
    raw->parent_ = nullptr;
    scene_->roots_.push_back(std::move(self));
  }
  if (keep_world_pose) {
    transform_.set_position(world_position);
    transform_.set_rotation(world_rotation);
  }
  refresh_activation(parent_ ? parent_->active_in_hierarchy_ : true);
}

// The caller must hold the result: it is now the object's only owner, and dropping it would delete
// the object. parent_ is left unchanged.
std::unique_ptr<SceneObject> SceneObject::detach() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
  std::unique_ptr<SceneObject> self = std::move(*it);
  list.erase(it);
  return self;
}

void SceneObject::set_scene_recursive(Scene& scene) {
  scene_ = &scene;
  for (auto& c : children_) c->set_scene_recursive(scene);
}

void SceneObject::destroy() {
  // Repeated requests are ignored, so an object is queued at most once.
  if (destroy_pending_ || destroyed_) return;
  destroy_pending_ = true;
  engine().queue_destroy(*this);
}

void SceneObject::destroy_now() {
  if (destroyed_) return;
  // Set before any hook runs, so a nested call returns at once and set_active no longer has
  // effect.
  destroyed_ = true;
  engine().mark_hierarchy_changed();
  // Children finish first, so their hooks run before those of the parent's components.
  for (auto& c : children_) c->destroy_now();
  for (auto& c : components_) {
    c->end_deferred();
    if (c->enabled_called_) {
      c->enabled_called_ = false;
      c->on_disable();
    }
  }
  // A second pass, so every component here has been disabled before the first on_destroy. One that
  // was never created gets no on_destroy, but is still marked destroyed so that it cannot be
  // activated.
  for (auto& c : components_) {
    if (c->created_ && !c->destroyed_) {
      c->destroyed_ = true;
      c->on_destroy();
    }
    c->destroyed_ = true;
  }
}

}  // namespace engine
