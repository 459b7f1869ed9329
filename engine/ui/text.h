#pragma once
// A UI label: UTF-8 text with rich-text markup (rich_text.h), font size in reference pixels,
// alignment inside its rectangle, word wrap, colour and bold. `text` is a plain field: set it and
// the next layout shows it.
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace engine {

enum class HAlign { left, center, right };
enum class VAlign { top, middle, bottom };

class Text : public Graphic {
 public:
  Text() { raycast_target = false; }
  explicit Text(std::string initial, float size = 24.0f) : Text() {
    text = std::move(initial);
    font_size = size;
  }

  std::string text;
  float font_size = 24.0f;
  bool bold = false;
  bool rich_text = true;
  bool word_wrap = true;
  float line_spacing = 1.0f;
  HAlign h_align = HAlign::center;
  VAlign v_align = VAlign::middle;
  // Shrinks the font (down to min_size) until the text fits its rectangle.
  bool best_fit = false;
  float min_size = 10.0f;

  void set_text(std::string_view value) { text = std::string(value); }
  std::string plain_text() const;  // markup removed
  // Size of the laid-out text in reference pixels for the rectangle width (0: no wrap).
  glm::vec2 preferred_size(Font& font, float width) const;

  void build_quads(const UiDrawContext& ctx) override;
};

}  // namespace engine
