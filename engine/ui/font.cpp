/*
 * Fills a one-channel glyph atlas on construction, from a regular and a bold font file or, failing
 * those, from the built-in pixel font, and then answers glyph, kerning and width queries. draws
 * and measure both walk UTF-8 through next_code_point, so they agree on what a string contains.
 * Kerning is kept at kBakeSize and scaled to the size asked for; pairs are worked out on first
 * use, so even a const call may write to kerning_.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/ui/builtin_font.h"
#include "engine/ui/font_glyph_set.h"

namespace engine {
namespace {

using font_glyph_set::kAtlasSize;

// Direction marks some cultures put in dates and numbers: they take no room.
constexpr std::uint32_t kZeroWidth[] = {0x200E, 0x200F, 0x061C};

// A font file is a few megabytes at most; a FIFO or device in its place reads as missing.
constexpr std::size_t kMaxFontBytes = 64u << 20;

// A failed read and an empty file both give an empty vector, which the constructor takes as "no
// such face".
std::vector<unsigned char> read_file(const char* path) {
  const std::optional<std::string> bytes = read_regular_file(path, kMaxFontBytes, nullptr);
  if (!bytes) return {};
  return {bytes->begin(), bytes->end()};
}

}  // namespace

// Needs i < s.size(). Each call moves i forward by at least one byte, so loops over broken text
// still end; malformed input yields U+FFFD. For E2 82 AC the lead byte leaves 2, then 0x82, then
// 0x20AC, and i moves by three.
std::uint32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  int extra = 0;
  std::uint32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the string consumes all that is left, which also keeps the
  // reads below in range.
  if (i + static_cast<std::size_t>(extra) >= s.size()) {
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      // Stops on the offending byte rather than after it: C3 41 gives U+FFFD and then 'A'.
      i += static_cast<std::size_t>(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

Font::Font() : Font(find_ui_font_faces()) {}

Font::~Font() = default;

Font::Font(const std::optional<FontFaces>& faces) {
  atlas_.width = kAtlasSize;
  atlas_.height = kAtlasSize;
  atlas_.channels = 1;
  atlas_.pixels.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  auto regular = faces ? read_file(faces->regular.path.c_str()) : std::vector<unsigned char>{};
  auto bold = faces ? read_file(faces->bold.path.c_str()) : std::vector<unsigned char>{};
  if (!regular.empty()) {
    // Without a bold file the regular one serves both weights, with its own face index, since
    // bold's index refers to another file. The copy has to be made before regular is moved away.
    if (bold.empty()) {
      bold = regular;
      loaded_ = bake(std::move(regular), faces->regular.index, std::move(bold), faces->regular.index);
    } else {
      loaded_ = bake(std::move(regular), faces->regular.index, std::move(bold), faces->bold.index);
    }
    if (loaded_) return;
    log_warning("ui: the font " + faces->regular.path + " could not be read");
    // A failed bake may leave pixels and glyphs behind; the built-in font needs a blank atlas, and
    // without a shaper kerning returns 0.
    std::fill(atlas_.pixels.begin(), atlas_.pixels.end(), 0);
    regular_.clear();
    bold_.clear();
    shaper_.reset();
  }
  log_warning("ui: no usable font found (install fonts-dejavu-core); using the built-in pixel font");
  bake_builtin();
}

void Font::bake_builtin() {
  // Each font pixel is a square of kCell atlas pixels, so the glyphs scale like the baked ones.
  constexpr int kCell = 7;
  // The gap keeps filtering from picking up the neighbouring glyph; a slot is 5 * 7 + 2 = 37 by 7
  // * 7 + 2 = 51 atlas pixels.
  constexpr int kPad = 2;
  constexpr int kBoxW = kBuiltinGlyphWidth * kCell + kPad, kBoxH = kBuiltinGlyphHeight * kCell + kPad;
  constexpr int kPerRow = kAtlasSize / kBoxW;
  const float inv = 1.0f / static_cast<float>(kAtlasSize);
  ascent_ = static_cast<float>(kBuiltinGlyphHeight * kCell) + 4.0f;
  line_height_ = kBakeSize * 1.2f;
  int slot = 0;
  for (const BuiltinGlyph& bg : builtin_glyphs()) {
    const int x0 = (slot % kPerRow) * kBoxW, y0 = (slot / kPerRow) * kBoxH;
    ++slot;
    for (int row = 0; row < kBuiltinGlyphHeight; ++row) {
      for (int col = 0; col < kBuiltinGlyphWidth; ++col) {
        // The highest of the five bits is the left column: 0b10001 lights columns 0 and 4.
        if (!(bg.rows[row] & (1 << (kBuiltinGlyphWidth - 1 - col)))) continue;
        for (int y = 0; y < kCell; ++y) {
          const auto start =
              static_cast<std::size_t>(y0 + row * kCell + y) * kAtlasSize + static_cast<std::size_t>(x0 + col * kCell);
          std::fill_n(atlas_.pixels.begin() + static_cast<long>(start), kCell, std::uint8_t{255});
        }
      }
    }
    Glyph g;
    g.uv_min = glm::vec2(x0, y0) * inv;
    g.uv_max = glm::vec2(x0 + kBuiltinGlyphWidth * kCell, y0 + kBuiltinGlyphHeight * kCell) * inv;
    g.size = glm::vec2(kBuiltinGlyphWidth * kCell, kBuiltinGlyphHeight * kCell);
    g.offset = glm::vec2(0.0f, -g.size.y);
    // One empty font pixel follows each glyph: 6 * 7 = 42 at bake size.
    g.advance = static_cast<float>((kBuiltinGlyphWidth + 1) * kCell);
    const std::uint32_t code = bg.code;
    regular_[code] = bold_[code] = g;
    if (code >= 'A' && code <= 'Z') regular_[code + 32] = bold_[code + 32] = g;
  }
  Glyph space;
  space.advance = static_cast<float>((kBuiltinGlyphWidth + 1) * kCell);
  // Spaces have an advance but no box; having entries also makes draws() accept them.
  for (std::uint32_t code : {0x20u, 0xA0u, 0x2009u, 0x202Fu}) regular_[code] = bold_[code] = space;
  // Must follow the loop, which is what stores '?'.
  missing_ = regular_['?'];
  builtin_ = true;
  loaded_ = true;
  ++atlas_.version;
}

// The map is searched first, so a direction mark the font has a glyph for uses that glyph;
// otherwise it gets an empty one instead of missing_.
const Glyph& Font::glyph(std::uint32_t code_point, bool bold) const {
  const auto& map = bold ? bold_ : regular_;
  auto it = map.find(code_point);
  if (it != map.end()) return it->second;
  static const Glyph kNothing;
  for (std::uint32_t mark : kZeroWidth) {
    if (code_point == mark) return kNothing;
  }
  return missing_;
}

float Font::kerning(std::uint32_t left, std::uint32_t right, bool bold, float size) const {
  if (!shaper_) return 0.0f;
  // Bit 63 is the weight, left sits above bit 32 and right below. Decoded code points fit in 21
  // bits, so left cannot reach the weight bit.
  const std::uint64_t key = (static_cast<std::uint64_t>(bold) << 63) | (static_cast<std::uint64_t>(left) << 32) | right;
  auto it = kerning_.find(key);
  if (it == kerning_.end()) it = kerning_.emplace(key, bake_size_kerning(left, right, bold)).first;
  return it->second * size / kBakeSize;
}

// Looks in the regular map only. Empty text counts as drawable, and malformed bytes need a glyph
// for U+FFFD.
bool Font::draws(std::string_view utf8) const {
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint32_t code = next_code_point(utf8, i);
    const bool zero_width = std::find(std::begin(kZeroWidth), std::end(kZeroWidth), code) != std::end(kZeroWidth);
    if (!zero_width && regular_.find(code) == regular_.end()) return false;
  }
  return true;
}

float Font::measure(std::string_view utf8, bool bold, float size) const {
  float w = 0.0f;
  // 0 stands for no left neighbour, so the first character is not kerned.
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint32_t cp = next_code_point(utf8, i);
    if (previous != 0) w += kerning(previous, cp, bold, size);
    w += advance(cp, bold, size);
    previous = cp;
  }
  return w;
}

}  // namespace engine
