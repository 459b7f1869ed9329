#include "engine/ui/font.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/ui/builtin_font.h"

namespace engine {
namespace {

constexpr int kAtlasSize = 2048;
constexpr int kFirstChar = 32;
constexpr int kLatinCount = 256 - kFirstChar;
// Beyond Latin-1: the symbols the HUD and menus use (bullet, ellipsis, euro, arrows, star, check
// mark), then what the cultures' numbers and dates hold: thin and narrow no-break spaces, the
// apostrophe of Swiss grouping, the minus sign, the Arabic separators and the Arabic-Indic and
// Persian digits.
constexpr int kExtra[] = {0x2022, 0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713,
                          0xFFFD, 0x2009, 0x202F, 0x2019, 0x2212, 0x066B, 0x066C, 0x0660, 0x0661,
                          0x0662, 0x0663, 0x0664, 0x0665, 0x0666, 0x0667, 0x0668, 0x0669, 0x06F0,
                          0x06F1, 0x06F2, 0x06F3, 0x06F4, 0x06F5, 0x06F6, 0x06F7, 0x06F8, 0x06F9};
// Direction marks some cultures put in dates and numbers: they take no room.
constexpr std::uint32_t kZeroWidth[] = {0x200E, 0x200F, 0x061C};

// A font file is a few megabytes at most; a FIFO or device in its place reads as missing.
constexpr std::size_t kMaxFontBytes = 64u << 20;

std::vector<unsigned char> read_file(const char* path) {
  const std::optional<std::string> bytes = read_regular_file(path, kMaxFontBytes, nullptr);
  if (!bytes) return {};
  return {bytes->begin(), bytes->end()};
}

}  // namespace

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
  if (i + static_cast<std::size_t>(extra) >= s.size()) {
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      i += static_cast<std::size_t>(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

Font::Font() : Font(find_ui_font_faces()) {}

Font::Font(const std::optional<FontFaces>& faces) {
  atlas_.width = kAtlasSize;
  atlas_.height = kAtlasSize;
  atlas_.channels = 1;
  atlas_.pixels.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  const auto regular = faces ? read_file(faces->regular.path.c_str()) : std::vector<unsigned char>{};
  const auto bold = faces ? read_file(faces->bold.path.c_str()) : std::vector<unsigned char>{};
  if (!regular.empty()) {
    loaded_ = bold.empty() ? bake(regular.data(), faces->regular.index, regular.data(), faces->regular.index)
                           : bake(regular.data(), faces->regular.index, bold.data(), faces->bold.index);
    if (loaded_) return;
    log_warning("ui: the font " + faces->regular.path + " could not be read");
    std::fill(atlas_.pixels.begin(), atlas_.pixels.end(), 0);
    regular_.clear();
    bold_.clear();
  }
  log_warning("ui: no usable font found (install fonts-dejavu-core); using the built-in pixel font");
  bake_builtin();
}

void Font::bake_builtin() {
  // Each font pixel is a square of kCell atlas pixels, so the glyphs scale like the baked ones.
  constexpr int kCell = 7;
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
    g.advance = static_cast<float>((kBuiltinGlyphWidth + 1) * kCell);
    const std::uint32_t code = bg.code;
    regular_[code] = bold_[code] = g;
    if (code >= 'A' && code <= 'Z') regular_[code + 32] = bold_[code + 32] = g;
  }
  Glyph space;
  space.advance = static_cast<float>((kBuiltinGlyphWidth + 1) * kCell);
  for (std::uint32_t code : {0x20u, 0xA0u, 0x2009u, 0x202Fu}) regular_[code] = bold_[code] = space;
  missing_ = regular_['?'];
  builtin_ = true;
  loaded_ = true;
  ++atlas_.version;
}

bool Font::bake(const unsigned char* regular, int regular_index, const unsigned char* bold_data, int bold_index) {
  stbtt_fontinfo info;
  const int offset = stbtt_GetFontOffsetForIndex(regular, regular_index);
  if (offset < 0 || !stbtt_InitFont(&info, regular, offset)) return false;
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  ascent_ = static_cast<float>(asc) * scale;
  line_height_ = static_cast<float>(asc - desc + gap) * scale;

  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, atlas_.pixels.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) return false;
  const int extra_count = static_cast<int>(std::size(kExtra));
  std::vector<stbtt_packedchar> latin[2], extra[2];
  bool ok = true;
  const unsigned char* faces[2] = {regular, bold_data};
  const int indices[2] = {regular_index, bold_index};
  for (int f = 0; f < 2; ++f) {
    latin[f].resize(kLatinCount);
    extra[f].resize(extra_count);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = kBakeSize;
    ranges[0].first_unicode_codepoint_in_range = kFirstChar;
    ranges[0].num_chars = kLatinCount;
    ranges[0].chardata_for_range = latin[f].data();
    ranges[1].font_size = kBakeSize;
    ranges[1].array_of_unicode_codepoints = const_cast<int*>(kExtra);
    ranges[1].num_chars = extra_count;
    ranges[1].chardata_for_range = extra[f].data();
    ok = stbtt_PackFontRanges(&pack, faces[f], indices[f], ranges, 2) != 0 && ok;
  }
  stbtt_PackEnd(&pack);

  const float inv = 1.0f / static_cast<float>(kAtlasSize);
  auto to_glyph = [&](const stbtt_packedchar& pc) {
    Glyph g;
    g.uv_min = glm::vec2(pc.x0, pc.y0) * inv;
    g.uv_max = glm::vec2(pc.x1, pc.y1) * inv;
    g.offset = glm::vec2(pc.xoff, pc.yoff);
    g.size = glm::vec2(pc.xoff2 - pc.xoff, pc.yoff2 - pc.yoff);
    g.advance = pc.xadvance;
    return g;
  };
  for (int f = 0; f < 2; ++f) {
    auto& map = f == 0 ? regular_ : bold_;
    for (int i = 0; i < kLatinCount; ++i) map[static_cast<std::uint32_t>(kFirstChar + i)] = to_glyph(latin[f][i]);
    for (int i = 0; i < extra_count; ++i) map[static_cast<std::uint32_t>(kExtra[i])] = to_glyph(extra[f][i]);
  }
  missing_ = regular_['?'];
  ++atlas_.version;
  return ok;
}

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
  for (std::size_t i = 0; i < utf8.size();) w += advance(next_code_point(utf8, i), bold, size);
  return w;
}

}  // namespace engine
