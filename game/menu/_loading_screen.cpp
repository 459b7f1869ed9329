/*
 * Starts a sequence on each activation that polls an asynchronous scene load once a frame until it
 * is done.
 */
#include "game/menu/_loading_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

void _loading_screen::on_enable() { start_sequence(_change_scene()); }

engine::Sequence _loading_screen::_change_scene() {
  auto operation = engine().load_scene_async(_scene_index);
  while (!operation->done) {
    if (engine::Image* bar = _loading_bar.get()) {
      // Progress 0.45 gives a target of 0.5, shown as 50 %.
      const float target = operation->progress / 0.9f;
      const float now = bar->fill_amount;
      bar->set_fill_amount(now + std::clamp(target - now, -1.0f, 1.0f));
      // The number is read back from the bar, so without a bar the label is not updated.
      if (engine::Text* text = _loading_percentage.get()) {
        text->text = std::to_string(static_cast<int>(std::lround(bar->fill_amount * 100.0f))) + " %";
      }
    }
    co_await engine::next_frame();
  }
}

}  // namespace game
