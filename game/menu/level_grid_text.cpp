#include "game/menu/level_grid_text.h"

#include <cstdio>

#include "engine/core/culture.h"

namespace game {

std::string completion_text(int completed, int total_levels) {
  const float percent = static_cast<float>(completed) / static_cast<float>(total_levels) * 100.0f;
  char number[32];
  std::snprintf(number, sizeof number, "%.7g", static_cast<double>(percent));
  std::string text(number);
  for (char& c : text) {
    if (c == '.') c = engine::current_culture().decimal_separator();
  }
  return "<size=20 >%" + text + "</size> \nCOMPLETED";
}

float grid_scroll_position(int completed, int total_levels) {
  return 1.0f - static_cast<float>(completed) / static_cast<float>(total_levels);
}

}  // namespace game
