/*
 * Runs a timed sequence on each enable that ends by switching its own object off; an unset label,
 * source or clip drops just that output.
 */
#include "game/play/CountDown.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"

namespace game {

void CountDown::on_enable() { start_sequence(Run()); }

void CountDown::beep(const engine::AudioClip* clip) {
  if (audio && clip) audio->play_one_shot(clip);
}

engine::Sequence CountDown::Run() {
  for (int n = 3; n > 0; --n) {
    if (label) label->text = std::to_string(n);
    beep(beepClip);
    co_await engine::wait_seconds(1.0f);
  }
  if (label) label->text = "GO!";
  beep(goClip);
  co_await engine::wait_seconds(0.5f);
  // Activating the object again restarts the count from 3.
  object().set_active(false);
}

}  // namespace game
