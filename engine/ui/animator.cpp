/*
 * Plays one named state at a time, easing the object's UiRect between that state's two sets of
 * values. play finds the state, resets the clock and applies the first frame at once; on_update
 * then advances the clock and applies a fraction, wraps a loop, or lands on the end values and
 * chains to the next state. The running state is remembered by name and looked up on each use, so
 * growing the states vector does not disturb it.
 */
#include "engine/ui/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace engine {
namespace {

float ease(Ease e, float t) {
  switch (e) {
    case Ease::linear: return t;
    case Ease::out_cubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::in_out_cubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) * 0.5f;
    case Ease::out_back: {
      const float c1 = 1.70158f;
      const float c3 = c1 + 1.0f;
      // Passes 1 and settles back: at t = 0.5 this gives about 1.09, at t = 1 exactly 1.
      return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
    }
  }
  return t;
}

}  // namespace

// The reference points into the vector, so a later add_state can invalidate it.
AnimatorState& Animator::add_state(AnimatorState state) {
  states.push_back(std::move(state));
  return states.back();
}

const AnimatorState* Animator::find(std::string_view name) const {
  for (const auto& s : states) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool Animator::play(std::string_view state_name) {
  const AnimatorState* s = find(state_name);
  if (!s) return false;
  current_ = s->name;
  elapsed_ = 0.0f;
  apply(*s, 0.0f);
  return true;
}

float Animator::normalized_time() const {
  const AnimatorState* s = find(current_);
  if (!s) return 0.0f;
  return s->duration <= 0.0f ? 1.0f : std::clamp(elapsed_ / s->duration, 0.0f, 1.0f);
}

bool Animator::finished() const {
  const AnimatorState* s = find(current_);
  return s && !s->loop && s->next.empty() && normalized_time() >= 1.0f;
}

void Animator::on_enable() {
  if (states.empty()) return;
  play(default_state.empty() ? states.front().name : default_state);
}

void Animator::on_update() {
  const AnimatorState* s = find(current_);
  if (!s) return;
  const Time& t = engine().time();
  elapsed_ += unscaled_time ? t.unscaled_delta : t.delta;
  if (s->duration > 0.0f && elapsed_ < s->duration) {
    apply(*s, elapsed_ / s->duration);
    return;
  }
  if (s->loop && s->duration > 0.0f) {
    // Keeps the remainder so loops hold their rhythm: 0.35 s into a 0.3 s state resumes at 0.05 s.
    elapsed_ = std::fmod(elapsed_, s->duration);
    apply(*s, elapsed_ / s->duration);
    return;
  }
  apply(*s, 1.0f);
  // A state that names itself as next stays at its end values.
  if (!s->next.empty() && s->next != s->name) play(s->next);
}

void Animator::apply(const AnimatorState& s, float t) {
  if (!rect_) rect_ = object().get_component<UiRect>();
  UiRect* r = rect_;
  if (!r) return;
  const float k = ease(s.ease, std::clamp(t, 0.0f, 1.0f));
  r->scale = glm::mix(s.from_scale, s.to_scale, k);
  r->anim_offset = glm::mix(s.from_offset, s.to_offset, k);
  // Alpha follows the plain time, not k, so an overshooting ease cannot push it outside its two
  // end values.
  r->alpha = s.from_alpha + (s.to_alpha - s.from_alpha) * std::clamp(t, 0.0f, 1.0f);
}

AnimatorState pop_in_state(std::string name, float duration) {
  AnimatorState s;
  s.name = std::move(name);
  s.duration = duration;
  s.from_scale = glm::vec2(0.0f);
  s.to_scale = glm::vec2(1.0f);
  s.ease = Ease::out_back;
  return s;
}

AnimatorState fade_in_state(std::string name, float duration) {
  AnimatorState s;
  s.name = std::move(name);
  s.duration = duration;
  s.from_alpha = 0.0f;
  s.to_alpha = 1.0f;
  s.ease = Ease::linear;
  return s;
}

}  // namespace engine
