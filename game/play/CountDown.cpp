/*
 * Enabling the object starts Run, which steps through the texts; each step calls show, which fills
 * the label and its copies, restarts the pop clock and plays the clip. Between steps on_update
 * advances that clock and applies the size it gives. The waits add up to 3.5 seconds, after which
 * the object deactivates itself.
 */
#include "game/play/CountDown.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace game {

void CountDown::on_enable() {
  shown_s_ = 0.0f;
  start_sequence(Run());
}

float CountDown::scale() const {
  if (pop_s <= 0.0f) return 1.0f;
  // Ease out: fast at first, settling softly.
  const float left = 1.0f - std::clamp(shown_s_ / pop_s, 0.0f, 1.0f);
  // Halfway through a 0.3 s pop, left is 0.5, so a pop_scale of 1.5 gives 1 + 0.5 * 0.125 =
  // 1.0625.
  return 1.0f + (pop_scale - 1.0f) * left * left * left;
}

void CountDown::on_update() {
  shown_s_ += engine().time().delta;
  apply_scale();
}

void CountDown::apply_scale() {
  if (auto* rect = object().get_component<engine::UiRect>()) rect->scale = glm::vec2(scale());
}

void CountDown::show(const char* text, const engine::AudioClip* clip, bool go) {
  // The label's own size is captured once, before the first write to it; otherwise a later run
  // would start from the reduced "GO!" size.
  if (label && number_font_ <= 0.0f) number_font_ = label->font_size;
  const float font = number_font_ * (go ? go_size : 1.0f);
  if (label) {
    label->text = text;
    label->color = go ? go_colour : number_colour;
    label->font_size = font;
  }
  for (engine::Text* o : outline) {
    o->text = text;
    o->font_size = font;
  }
  shown_s_ = 0.0f;
  apply_scale();
  if (!audio || !clip) return;
  // The hold below lasts at least 1.05 s, just over the one-second step, so the next beep renews
  // it in time.
  audio->play_one_shot(clip);
  // The siren and the music stay down from the first beep to the end of "GO!".
  if (auto* system = engine().get<engine::AudioSystem>()) system->duck(1.0f, std::max(1.05f, clip->length_seconds()));
}

engine::Sequence CountDown::Run() {
  static const char* const kNumbers[] = {"3", "2", "1"};
  for (const char* n : kNumbers) {
    show(n, beepClip, false);
    co_await engine::wait_seconds(1.0f);
  }
  show("GO!", goClip, true);
  co_await engine::wait_seconds(0.5f);
  object().set_active(false);
}

}  // namespace game
