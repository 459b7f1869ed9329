#pragma once
// What the level grid shows besides its buttons: the overall completion label and the scroll
// position, both computed from the number of completed levels.
#include <string>

namespace game {

// "<size=20 >%" + completed / total * 100 (up to seven significant digits) + "</size> \nCOMPLETED".
std::string completion_text(int completed, int total_levels);
// 1 is the top of the list; the list scrolls down as levels are completed.
float grid_scroll_position(int completed, int total_levels);

}  // namespace game
