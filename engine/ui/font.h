#pragma once
// The UI font: the regular and bold faces fontconfig finds (DejaVu Sans by name, else any sans)
// baked into one alpha atlas (Image2D, channels 1) at a large pixel size and scaled for smaller
// text. On the desktop FreeType rasterises the glyphs (hinted) and HarfBuzz gives the kerning
// between neighbours; the browser build bakes with stb_truetype, which keeps its download small.
// Covers Latin-1, a few symbols and the digits and separators the cultures' numbers and dates use
// (font_glyph_set.h); other code points draw as '?'. Without any usable font file the atlas holds
// the built-in pixel font instead (builtin() is true), so texts still show.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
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
  // How much closer (negative) or farther the face sets `right` after `left` than their advances
  // say, at pixel size `size`: the face's kerning. 0 for the built-in font.
  float kerning(std::uint32_t left, std::uint32_t right, bool bold, float size) const;
  float measure(std::string_view utf8, bool bold, float size) const;

 private:
  // The rasteriser's faces, kept for kerning; defined by the platform's baker.
  struct Shaper;
  struct ShaperDeleter {
    void operator()(Shaper* shaper) const;
  };
  // Fills the atlas and the glyph maps from the font files' bytes (bold may be the regular face).
  bool bake(std::vector<unsigned char> regular, int regular_index, std::vector<unsigned char> bold, int bold_index);
  float bake_size_kerning(std::uint32_t left, std::uint32_t right, bool bold) const;
  void bake_builtin();
  Image2D atlas_;
  std::unique_ptr<Shaper, ShaperDeleter> shaper_;
  mutable std::unordered_map<std::uint64_t, float> kerning_;  // bake-size kerning by (bold, left, right)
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
