#pragma once
// The UI font: the regular and bold faces fontconfig finds (DejaVu Sans by name, else any sans)
// baked with stb_truetype into one alpha atlas (Image2D, channels 1) at a large pixel size and
// scaled for smaller text. Covers Latin-1, a few symbols and the digits and separators the
// cultures' numbers and dates use; other code points draw as '?'. Without any usable font file the
// atlas holds the built-in pixel font instead (builtin() is true), so texts still show.
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/render/draw2d.h"
#include "engine/ui/font_faces.h"

namespace engine {

struct Glyph {
  glm::vec2 uv_min{0.0f}, uv_max{0.0f};
  glm::vec2 offset{0.0f};  // top-left of the bitmap from the pen position, at bake size
  glm::vec2 size{0.0f};    // bitmap size at bake size
  float advance = 0.0f;
};

class Font {
 public:
  static constexpr float kBakeSize = 64.0f;

  Font();                                                // the faces fontconfig finds
  explicit Font(const std::optional<FontFaces>& faces);  // nullopt: the built-in pixel font
  bool loaded() const { return loaded_; }
  bool builtin() const { return builtin_; }
  const Image2D& atlas() const { return atlas_; }

  const Glyph& glyph(std::uint32_t code_point, bool bold) const;
  // Whether every code point of the text has a glyph of its own (none draws as '?').
  bool draws(std::string_view utf8) const;
  // Per pixel size of text: ascent and line height.
  float ascent(float size) const { return ascent_ * size / kBakeSize; }
  float line_height(float size) const { return line_height_ * size / kBakeSize; }
  float advance(std::uint32_t code_point, bool bold, float size) const {
    return glyph(code_point, bold).advance * size / kBakeSize;
  }
  float measure(std::string_view utf8, bool bold, float size) const;

 private:
  bool bake(const unsigned char* regular, int regular_index, const unsigned char* bold_data, int bold_index);
  void bake_builtin();
  Image2D atlas_;
  std::unordered_map<std::uint32_t, Glyph> regular_, bold_;
  Glyph missing_;
  float ascent_ = 0.0f;
  float line_height_ = 0.0f;
  bool loaded_ = false;
  bool builtin_ = false;
};

// Decodes one UTF-8 code point at i and advances i; malformed bytes give U+FFFD.
std::uint32_t next_code_point(std::string_view s, std::size_t& i);

}  // namespace engine
