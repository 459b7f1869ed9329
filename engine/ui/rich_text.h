#pragma once
// Markup inside UI texts: <size=N>...</size> (N in reference pixels; spaces are allowed before the
// '>' and around '=': "<size=20 >"), <b>...</b>, <color=#RRGGBB[AA]>...</color>, nested. A tag that
// does not parse, or a closing tag with nothing open, is kept as literal text. Line breaks are "\n".
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct TextRun {
  std::string text;   // UTF-8, may contain '\n'
  float size = 0.0f;  // reference pixels
  bool bold = false;
  glm::vec4 color{1.0f};
};

// Splits marked-up text into runs of equal style. Adjacent runs of the same style are merged.
std::vector<TextRun> parse_rich_text(std::string_view text, float base_size, bool base_bold, glm::vec4 base_color);
// The text without markup (what a player reads).
std::string strip_rich_text(std::string_view text);

}  // namespace engine
