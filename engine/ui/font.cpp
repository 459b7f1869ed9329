#include "engine/ui/font.h"

#include <optional>
#include <string>
#include <vector>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kAtlasSize = 2048;
constexpr int kFirstChar = 32;
constexpr int kLatinCount = 256 - kFirstChar;
// Symbols the HUD and menus use beyond Latin-1: bullet, ellipsis, euro, arrows, star, check mark.
constexpr int kExtra[] = {0x2022, 0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713, 0xFFFD};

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

Font::Font() {
  atlas_.width = kAtlasSize;
  atlas_.height = kAtlasSize;
  atlas_.channels = 1;
  atlas_.pixels.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  const auto regular = read_file(kRegularPath);
  const auto bold = read_file(kBoldPath);
  if (regular.empty()) {
    log_warning(std::string("ui: font not found: ") + kRegularPath + "; texts will not be drawn");
    line_height_ = kBakeSize * 1.2f;
    ascent_ = kBakeSize * 0.9f;
    return;
  }
  loaded_ = bake(regular.data(), bold.empty() ? regular.data() : bold.data());
  if (!loaded_) log_warning("ui: the font atlas could not be built");
}

bool Font::bake(const unsigned char* regular, const unsigned char* bold_data) {
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, regular, stbtt_GetFontOffsetForIndex(regular, 0))) return false;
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
    ok = stbtt_PackFontRanges(&pack, faces[f], 0, ranges, 2) != 0 && ok;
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
  if (code_point == 0xA0 || code_point == 0x202F) {  // no-break spaces of some cultures' groupings
    auto sp = map.find(' ');
    if (sp != map.end()) return sp->second;
  }
  return missing_;
}

float Font::measure(std::string_view utf8, bool bold, float size) const {
  float w = 0.0f;
  for (std::size_t i = 0; i < utf8.size();) w += advance(next_code_point(utf8, i), bold, size);
  return w;
}

}  // namespace engine
