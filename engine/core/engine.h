#pragma once
// The engine: owns the time, the random source, the scenes (in build order), the persistent objects
// and the systems (physics, audio, UI, ...) that modules add. One call to tick() is one frame:
//
//   1. time advances (frame time capped at 0.1 s, then scaled by time_scale)
//   2. systems' before_frame (input is read here)
//   3. on_start of components enabled since the last frame
//   4. fixed steps: accumulated scaled time in steps of 1/60 s, at most kMaxFixedSteps per frame so a
//      slow frame never spirals; each step runs on_fixed_update, then the systems' fixed_step
//      (the physics world steps and sends trigger and collision hooks)
//   5. on_update of every started, active, enabled component, in hierarchy order
//   6. timed sequences and delayed calls (in that order, per component)
//   7. on_late_update
//   8. systems' after_update (UI layout, audio listener, camera)
//   9. deferred destruction
//  10. a requested scene load replaces the active scene
//
// Drawing happens after tick() with interpolation_alpha() between the last two physics steps.
// Components created during a frame are started at step 3 of the next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

class System {
 public:
  virtual ~System() = default;
  virtual void before_frame() {}
  virtual void fixed_step(float /*dt*/) {}
  virtual void after_update() {}
  virtual void scene_unloading(Scene& /*scene*/) {}
};

class Engine {
 public:
  static constexpr int kMaxFixedSteps = 5;

  explicit Engine(std::uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }

  // Modules make themselves reachable by type: engine.provide<PhysicsWorld>(&world).
  template <class T>
  void provide(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* get() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  void add_system(System* system);
  void remove_system(System* system);

  // Scenes in build order.
  void register_scene(std::string name, SceneBuilder build);
  int scene_count() const { return static_cast<int>(entries_.size()); }
  int scene_index(std::string_view name) const;  // -1 when unknown
  // Loads at the end of the current frame (at once when called outside a frame).
  bool load_scene(int build_index);
  bool load_scene(std::string_view name);
  std::shared_ptr<LoadProgress> load_scene_async(int build_index);
  Scene& active_scene();
  Scene& persistent_scene() { return *persistent_; }
  // Moves a root object into the persistent scene so it survives loads.
  void make_persistent(SceneObject& object);

  void tick(float real_delta_seconds);
  float interpolation_alpha() const { return accumulator_ / time_.fixed_delta; }
  bool in_frame() const { return in_frame_; }

  // App focus (window focus, or a full-screen ad taking it): sent to every active component.
  void set_focus(bool has_focus);
  bool has_focus() const { return focus_; }

  // Destroys every scene object (active and persistent scenes) while the systems still exist; the
  // owner of the systems calls it before destroying them. Idempotent; the destructor calls it too.
  void shutdown();

  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  // False where the platform, not the app, ends a run (phones, browsers): menus then offer no quit.
  void set_quit_allowed(bool allowed) { quit_allowed_ = allowed; }
  bool quit_allowed() const { return quit_allowed_; }

  // Called by scene objects.
  void queue_start(Component& component);
  // Something changed which components are active (activation, a component added, reparenting, a
  // destruction, a load): the frame's component list is rebuilt before the next frame uses it.
  void mark_hierarchy_changed() { frame_list_dirty_ = true; }
  void queue_destroy(SceneObject& object);

  // Every component of active objects, in hierarchy order (persistent objects first).
  void for_each_active_component(const std::function<void(Component&)>& visit);

 private:
  void run_starts();
  void collect_frame_components();
  void apply_pending_load();
  void destroy_pending();
  void unload_active();

  Time time_;
  Random random_;
  std::unordered_map<std::type_index, void*> services_;
  std::vector<System*> systems_;
  std::vector<SceneEntry> entries_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<Ref<Component>> start_queue_;
  std::vector<Ref<SceneObject>> destroy_queue_;
  std::vector<Component*> frame_components_;  // kept across frames while nothing changes
  bool frame_list_dirty_ = true;
  int pending_load_ = -1;
  std::shared_ptr<LoadProgress> pending_progress_;
  bool async_full_shown_ = false;
  float accumulator_ = 0.0f;
  bool in_frame_ = false;
  bool focus_ = true;
  bool quit_requested_ = false;
  bool quit_allowed_ = true;
};

}  // namespace engine
