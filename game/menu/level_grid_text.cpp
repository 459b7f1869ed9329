/*
 * Turns a count of completed levels into label text and a scroll fraction; both divide by the
 * total, so it must not be zero.
 */
#include "game/menu/level_grid_text.h"

#include <cstdio>
#include <string_view>

#include "engine/core/culture.h"

namespace game {

std::string completion_text(int completed, int total_levels) {
  const float percent = static_cast<float>(completed) / static_cast<float>(total_levels) * 100.0f;
  char number[32];
  // 15 of 30 prints as 50, without trailing zeros.
  std::snprintf(number, sizeof number, "%.7g", static_cast<double>(percent));
  std::string text;
  for (const char c : std::string_view(number)) {
    if (c == '.') {
      text += engine::current_culture().decimal_separator();
    } else {
      text += c;
    }
  }
  return "<size=20 >%" + text + "</size> \nCOMPLETED";
}

float grid_scroll_position(int completed, int total_levels) {
  // All 30 of 30 gives 0, the bottom.
  return 1.0f - static_cast<float>(completed) / static_cast<float>(total_levels);
}

}  // namespace game
