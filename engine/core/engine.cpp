/*
 * Runs the frame and carries out what was queued for it. Starts, destructions and scene loads
 * asked for during a frame wait for fixed points in tick(), so the loops there can keep using
 * their list of components. That list holds raw pointers and is rebuilt only when marked dirty,
 * which is why the loops check each component's state again before calling it. Queued destructions
 * are drained before a pending load replaces the active scene.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

// Both scenes receive the engine while it is still being built: the queues and flags declared
// after them do not exist yet, so a Scene constructor must not call back into those. Index -1
// marks a scene without a build entry.
Engine::Engine(std::uint64_t seed)
    : random_(seed),
      active_(std::make_unique<Scene>(*this, "", -1)),
      persistent_(std::make_unique<Scene>(*this, "Persistent", -1)) {}

Engine::~Engine() { shutdown(); }

void Engine::shutdown() {
  // Scene objects' hooks may reach systems; tear the scenes down while everything still exists.
  if (active_) {
    for (System* s : systems_) s->scene_unloading(*active_);
    active_->destroy_all();
  }
  if (persistent_) {
    for (System* s : systems_) s->scene_unloading(*persistent_);
    persistent_->destroy_all();
  }
  // Cleared last, since hooks run during the teardown may still queue work, and the frame list
  // would point at destroyed components.
  destroy_queue_.clear();
  start_queue_.clear();
  frame_components_.clear();
  frame_list_dirty_ = true;
}

// Adding a system twice has no effect. Systems are called in the order they were added, and the
// engine does not own them.
void Engine::add_system(System* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

// The frame loops walk systems_ directly, so call this outside the systems' hooks.
void Engine::remove_system(System* system) { std::erase(systems_, system); }

void Engine::register_scene(std::string name, SceneBuilder build) {
  entries_.push_back({std::move(name), std::move(build)});
}

// When two scenes share a name, the first one registered is found.
int Engine::scene_index(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool Engine::load_scene(int build_index) {
  if (build_index < 0 || build_index >= scene_count()) {
    log_error("no scene at build index " + std::to_string(build_index));
    return false;
  }
  // There is one pending slot, so the latest request replaces an earlier one along with its
  // progress object.
  pending_load_ = build_index;
  pending_progress_.reset();
  async_full_shown_ = false;
  if (!in_frame_) apply_pending_load();
  return true;
}

bool Engine::load_scene(std::string_view name) {
  int index = scene_index(name);
  if (index < 0) {
    log_error("no scene named " + std::string(name));
    return false;
  }
  return load_scene(index);
}

std::shared_ptr<LoadProgress> Engine::load_scene_async(int build_index) {
  auto progress = std::make_shared<LoadProgress>();
  if (build_index < 0 || build_index >= scene_count()) {
    log_error("no scene at build index " + std::to_string(build_index));
    // Marked done even though nothing loads, so a caller waiting on it does not wait forever.
    progress->done = true;
    return progress;
  }
  // Unlike load_scene, this does not switch at once outside a frame; the end of a later tick()
  // does it.
  pending_load_ = build_index;
  pending_progress_ = progress;
  async_full_shown_ = false;
  return progress;
}

Scene& Engine::active_scene() { return *active_; }

void Engine::make_persistent(SceneObject& object) {
  if (&object.scene() == persistent_.get()) return;
  // Only a root can be released from its scene, so a child leaves its parent first.
  if (object.parent()) object.set_parent(nullptr, true);
  std::unique_ptr<SceneObject> owned = object.scene().release_root(object);
  if (owned) persistent_->adopt_root(std::move(owned));
}

void Engine::queue_start(Component& component) { start_queue_.emplace_back(&component); }

void Engine::queue_destroy(SceneObject& object) { destroy_queue_.emplace_back(&object); }

void Engine::set_focus(bool has_focus) {
  if (focus_ == has_focus) return;
  focus_ = has_focus;
  for_each_active_component([&](Component& c) {
    // Checked at the moment of the call, because an earlier component's hook may have disabled
    // this one.
    if (c.active_and_enabled()) c.on_focus(has_focus);
  });
}

namespace {
// Lists parents before their children. An inactive object cuts off its whole branch, but disabled
// components are included, so callers test for those themselves.
void collect(SceneObject& o, std::vector<Component*>& out) {
  if (!o.active_in_hierarchy()) return;
  for (const auto& c : o.components()) out.push_back(c.get());
  for (const auto& child : o.children()) collect(*child, out);
}
}  // namespace

// Collects first and visits afterwards, so a visit may add or move objects without disturbing the
// walk; it must not free components still in the list.
void Engine::for_each_active_component(const std::function<void(Component&)>& visit) {
  std::vector<Component*> all;
  for (const auto& r : persistent_->roots()) collect(*r, all);
  for (const auto& r : active_->roots()) collect(*r, all);
  for (Component* c : all) visit(*c);
}

void Engine::collect_frame_components() {
  if (!frame_list_dirty_) return;
  frame_list_dirty_ = false;
  frame_components_.clear();
  for (const auto& r : persistent_->roots()) collect(*r, frame_components_);
  for (const auto& r : active_->roots()) collect(*r, frame_components_);
}

void Engine::run_starts() {
  // Takes the queue over, so components queued by an on_start wait for the next frame.
  std::vector<Ref<Component>> queue = std::move(start_queue_);
  start_queue_.clear();
  for (Ref<Component>& ref : queue) {
    Component* c = ref.get();
    if (!c) continue;
    // Cleared before the checks below, so a component skipped as disabled can be queued again.
    c->start_queued_ = false;
    if (c->started_ || c->destroyed_) continue;
    if (!c->active_and_enabled()) continue;  // starts when it is next enabled
    c->started_ = true;
    c->on_start();
  }
}

void Engine::tick(float real_delta_seconds) {
  in_frame_ = true;
  const float unscaled = std::clamp(real_delta_seconds, 0.0f, 0.1f);
  time_.unscaled_delta = unscaled;
  time_.delta = unscaled * time_.time_scale;
  time_.unscaled_time += unscaled;
  time_.time += time_.delta;
  ++time_.frame_count;

  for (System* s : systems_) s->before_frame();
  // Starts come before the list is collected, so hierarchy changes made in on_start already count
  // in this frame.
  run_starts();
  collect_frame_components();

  accumulator_ += time_.delta;
  int steps = 0;
  while (accumulator_ >= time_.fixed_delta && steps < kMaxFixedSteps) {
    time_.in_fixed_step = true;
    for (Component* c : frame_components_) {
      if (c->started_ && c->active_and_enabled()) c->on_fixed_update();
    }
    for (System* s : systems_) s->fixed_step(time_.fixed_delta);
    time_.in_fixed_step = false;
    accumulator_ -= time_.fixed_delta;
    ++steps;
  }
  // Drops time that cannot be caught up. A 0.1 s frame at time_scale 2 owes 12 steps of 1/60 s:
  // five run, and the seven left are cut to one. This also keeps interpolation_alpha() at 1 or
  // below.
  if (steps == kMaxFixedSteps) accumulator_ = std::min(accumulator_, time_.fixed_delta);

  for (Component* c : frame_components_) {
    if (c->started_ && c->active_and_enabled()) c->on_update();
  }
  for (Component* c : frame_components_) {
    if (c->sequences_.empty() && c->delayed_.empty()) continue;
    // Asks only for an active object, not an enabled component, so sequences and delayed calls go
    // on while their component is disabled.
    if (!c->destroyed_ && c->object_->active_in_hierarchy()) c->tick_deferred(time_.delta, unscaled);
  }
  for (Component* c : frame_components_) {
    if (c->started_ && c->active_and_enabled()) c->on_late_update();
  }
  for (System* s : systems_) s->after_update();

  destroy_pending();
  in_frame_ = false;
  // Starting from 0, progress reaches 0.3, 0.6 and 0.9 over three frames, the fourth leaves the
  // bar standing, and the fifth switches. A plain load has no progress object and switches at
  // once.
  if (pending_load_ >= 0) {
    if (pending_progress_ && !pending_progress_->done && pending_progress_->progress < 0.9f) {
      // Asynchronous loads report progress for a few frames before the switch, so a loading bar
      // is seen moving (and seen full for one frame) even when building the scene is quick.
      pending_progress_->progress = std::min(0.9f, pending_progress_->progress + 0.3f);
    } else if (pending_progress_ && !async_full_shown_) {
      async_full_shown_ = true;
    } else {
      async_full_shown_ = false;
      apply_pending_load();
    }
  }
}

void Engine::destroy_pending() {
  // Repeats because destroying an object may queue others.
  while (!destroy_queue_.empty()) {
    std::vector<Ref<SceneObject>> queue = std::move(destroy_queue_);
    destroy_queue_.clear();
    for (Ref<SceneObject>& ref : queue) {
      SceneObject* o = ref.get();
      if (!o) continue;
      o->destroy_now();
      // Ownership passes from the tree to this function, and the reset frees the object.
      std::unique_ptr<SceneObject> owned = o->detach();
      owned.reset();
    }
  }
}

void Engine::unload_active() {
  for (System* s : systems_) s->scene_unloading(*active_);
  active_->destroy_all();
}

void Engine::apply_pending_load() {
  const int index = pending_load_;
  // The request is taken out before any hook or builder runs, so an asynchronous load they ask for
  // is not wiped out by this one.
  pending_load_ = -1;
  std::shared_ptr<LoadProgress> progress = std::move(pending_progress_);
  unload_active();
  // The frame list still points at components of the unloaded scene and must be rebuilt before the
  // next loop.
  frame_list_dirty_ = true;
  active_ = std::make_unique<Scene>(*this, entries_[index].name, index);
  // Time left over from the old scene must not cause fixed steps in the new one.
  accumulator_ = 0.0f;
  entries_[index].build(*active_);
  if (progress) {
    progress->progress = 1.0f;
    progress->done = true;
  }
}

}  // namespace engine
