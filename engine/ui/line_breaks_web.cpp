/*
 * Allows a break after a space, hyphen or en dash, but not before a space, so a run of spaces
 * stays together.
 */
#include "engine/ui/line_breaks.h"

namespace engine {

std::vector<bool> line_break_opportunities(const std::vector<std::uint32_t>& text) {
  std::vector<bool> breaks(text.size(), false);
  for (std::size_t i = 1; i < text.size(); ++i) {
    const std::uint32_t before = text[i - 1];
    breaks[i] = (before == ' ' || before == '-' || before == 0x2013) && text[i] != ' ';
  }
  return breaks;
}

}  // namespace engine
