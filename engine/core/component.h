#pragma once
// A component is behaviour attached to one scene object. The engine calls its hooks in this order:
//   on_create    once, when the object is first active (at once if it already is)
//   on_enable    each time it becomes active and enabled
//   on_start     once, at the start of the first frame after it was enabled
//   on_fixed_update  every physics step (before the physics world steps)
//   on_update    every frame; then its timed sequences and delayed calls
//   on_late_update   every frame, after every on_update
//   on_disable   when its object is deactivated, it is disabled, or it is destroyed
//   on_destroy   once, when it is destroyed (object destroyed or scene unloaded)
// Trigger, collision and focus hooks arrive between these, on the main thread.
// Deactivating the object ends its timed sequences and delayed calls; disabling only the component
// stops its updates but lets them run on.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/contact.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {

class SceneObject;
class Transform;
class Engine;

class Component : public Lifetime {
 public:
  virtual ~Component();

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool active_and_enabled() const;

  // Timed sequences owned by this component (see sequence.h). Returns an id for stop_sequence.
  int start_sequence(Sequence sequence);
  void stop_sequence(int id);
  void stop_all_sequences();
  std::size_t running_sequences() const { return sequences_.size(); }

  // Delayed calls by name, in scaled seconds. A repeat interval > 0 calls again every interval.
  void invoke(const std::string& name, float delay_seconds, std::function<void()> call, float repeat_seconds = 0.0f);
  void cancel_invoke(const std::string& name);
  void cancel_all_invokes();
  bool is_invoking(const std::string& name) const;

  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_start() {}
  virtual void on_fixed_update() {}
  virtual void on_update() {}
  virtual void on_late_update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_trigger_enter(const TriggerContact&) {}
  virtual void on_trigger_exit(const TriggerContact&) {}
  virtual void on_collision_begin(const CollisionInfo&) {}
  virtual void on_focus(bool /*has_focus*/) {}

 private:
  friend class SceneObject;
  friend class Engine;

  struct RunningSequence {
    int id;
    Sequence sequence;
  };
  struct DelayedCall {
    std::string name;
    float remaining;
    float repeat;
    std::function<void()> call;
  };

  void tick_deferred(float scaled_delta, float unscaled_delta);
  void end_deferred();

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool enabled_called_ = false;  // on_enable ran without a matching on_disable
  bool started_ = false;
  bool start_queued_ = false;
  bool destroyed_ = false;
  int next_sequence_id_ = 1;
  int running_id_ = 0;
  int stop_epoch_ = 0;
  std::vector<RunningSequence> sequences_;
  std::vector<DelayedCall> delayed_;
};

}  // namespace engine
