#pragma once
// A simple panel animator: named states, each easing the object's UiRect scale, offset and alpha
// from one value to another over a duration. Enabling the component (or activating its object)
// plays default_state from its start, as the result panels expect; disabling it leaves the panel
// where it is. A state may chain to `next` when it ends, or loop.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class UiRect;

enum class Ease { linear, out_cubic, in_out_cubic, out_back };

struct AnimatorState {
  std::string name;
  float duration = 0.3f;  // seconds; 0 jumps to the end values
  glm::vec2 from_scale{1.0f}, to_scale{1.0f};
  glm::vec2 from_offset{0.0f}, to_offset{0.0f};  // reference pixels
  float from_alpha = 1.0f, to_alpha = 1.0f;
  Ease ease = Ease::out_cubic;
  bool loop = false;
  std::string next;  // state played when this one ends (empty: stay at the end)
};

class Animator : public Component {
 public:
  std::vector<AnimatorState> states;
  std::string default_state;   // empty: the first state
  bool unscaled_time = false;  // true: runs while the game is paused

  AnimatorState& add_state(AnimatorState state);
  bool play(std::string_view state_name);  // from its start; false when unknown
  const std::string& current_state() const { return current_; }
  float normalized_time() const;  // 0..1 through the current state
  // The current state has reached its end values and nothing follows (no loop, no next).
  bool finished() const;

  void on_enable() override;
  void on_update() override;

 private:
  const AnimatorState* find(std::string_view name) const;
  void apply(const AnimatorState& s, float t);
  std::string current_;
  float elapsed_ = 0.0f;
  UiRect* rect_ = nullptr;
};

// A pop-in state (scale 0 -> 1 with a slight overshoot), the usual result-panel entrance.
AnimatorState pop_in_state(std::string name = "Show", float duration = 0.35f);
AnimatorState fade_in_state(std::string name = "FadeIn", float duration = 0.3f);

}  // namespace engine
