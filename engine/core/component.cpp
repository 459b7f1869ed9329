/*
 * Runs a component's timed sequences and delayed calls, and its hooks when it is enabled or
 * disabled. tick_deferred advances both lists, and because the code it runs may start, stop or
 * cancel entries, stopping only empties an entry and the sweep after each walk removes it.
 * end_deferred is the exception: it clears both lists at once, and the walks check for that after
 * running outside code.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

bool Component::active_and_enabled() const {
  return enabled_ && !destroyed_ && object_ && object_->active_in_hierarchy();
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // While the object is inactive only the flag changes and no hook runs.
  if (!object_ || !object_->active_in_hierarchy() || destroyed_) return;
  if (enabled) {
    object_->activate_component(*this);
  } else if (enabled_called_) {
    enabled_called_ = false;
    on_disable();
  }
}

int Component::start_sequence(Sequence sequence) {
  // 0 means that nothing was started; real ids begin at 1.
  if (sequence.done()) return 0;
  if (!object_ || !object_->active_in_hierarchy()) return 0;  // an inactive object runs none
  int id = next_sequence_id_++;
  sequences_.push_back({id, std::move(sequence)});
  return id;
}

void Component::stop_sequence(int id) {
  // The running sequence has been moved out of its slot, so the reset below cannot reach it. The
  // test for 0 matters because running_id_ is 0 between sequences.
  if (id != 0 && id == running_id_) ++stop_epoch_;
  for (auto& s : sequences_) {
    if (s.id == id) s.sequence.reset();
  }
}

void Component::stop_all_sequences() {
  ++stop_epoch_;
  for (auto& s : sequences_) s.sequence.reset();
}

void Component::invoke(const std::string& name, float delay_seconds, std::function<void()> call, float repeat_seconds) {
  delayed_.push_back({name, delay_seconds, repeat_seconds, std::move(call)});
}

void Component::cancel_invoke(const std::string& name) {
  for (auto& d : delayed_) {
    if (d.name == name) d.call = nullptr;
  }
}

void Component::cancel_all_invokes() {
  for (auto& d : delayed_) d.call = nullptr;
}

bool Component::is_invoking(const std::string& name) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) { return d.call && d.name == name; });
}

void Component::tick_deferred(float scaled_delta, float unscaled_delta) {
  // Index loops: a sequence or call may start new ones while we walk the lists. The running frame
  // is moved out while it runs; a stop issued from inside it (its own id, stop_all_sequences or the
  // object's deactivation) bumps stop_epoch_ and the frame is dropped instead of put back.
  for (std::size_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i].sequence.done()) continue;
    const int id = sequences_[i].id;
    const int epoch = stop_epoch_;
    running_id_ = id;
    Sequence running = std::move(sequences_[i].sequence);
    running.tick(scaled_delta, unscaled_delta);
    running_id_ = 0;
    if (stop_epoch_ != epoch) {
      if (!object_->active_in_hierarchy()) break;
      continue;
    }
    sequences_[i].sequence = std::move(running);
  }
  std::erase_if(sequences_, [](const RunningSequence& s) { return s.sequence.done(); });

  // The count is taken first, so calls added by a callback wait for the next tick. The second
  // bound covers a callback that empties the list.
  const std::size_t count = delayed_.size();
  for (std::size_t i = 0; i < count && i < delayed_.size(); ++i) {
    if (!delayed_[i].call) continue;
    delayed_[i].remaining -= scaled_delta;
    if (delayed_[i].remaining > 0.0f) continue;
    // Copied out because the call may grow or clear delayed_, which would destroy the function
    // while it runs.
    std::function<void()> call = delayed_[i].call;
    if (delayed_[i].repeat > 0.0f) {
      // Adding to the remainder keeps the overshoot: -0.03 with a repeat of 0.5 gives 0.47, so the
      // interval does not drift. A long frame still makes one call per tick.
      delayed_[i].remaining += delayed_[i].repeat;
    } else {
      delayed_[i].call = nullptr;
    }
    call();
    if (!object_->active_in_hierarchy()) break;
  }
  std::erase_if(delayed_, [](const DelayedCall& d) { return !d.call; });
}

void Component::end_deferred() {
  ++stop_epoch_;
  sequences_.clear();
  delayed_.clear();
}

}  // namespace engine
