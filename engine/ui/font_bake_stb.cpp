// The browser's font baker: stb_truetype packs the glyph set into the atlas and reads the faces'
// kerning. FreeType and HarfBuzz would grow the page's download for what the UI's few glyphs need.
#include <algorithm>
#include <vector>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/ui/font.h"
#include "engine/ui/font_glyph_set.h"

namespace engine {

// Each info keeps a pointer into its own bytes vector, so the file data must live as long as
// kerning is asked for.
struct Font::Shaper {
  std::vector<unsigned char> bytes[2];
  stbtt_fontinfo info[2] = {};
  float scale[2] = {};
};

void Font::ShaperDeleter::operator()(Shaper* shaper) const { delete shaper; }

// Fills the atlas and both glyph maps, and hands the opened faces to shaper_ so that
// bake_size_kerning can read them later.
bool Font::bake(std::vector<unsigned char> regular, int regular_index, std::vector<unsigned char> bold,
                int bold_index) {
  using namespace font_glyph_set;
  std::unique_ptr<Shaper, ShaperDeleter> shaper(new Shaper);
  shaper->bytes[0] = std::move(regular);
  shaper->bytes[1] = std::move(bold);
  const int indices[2] = {regular_index, bold_index};
  for (int f = 0; f < 2; ++f) {
    const unsigned char* data = shaper->bytes[f].data();
    // A negative offset means the file has no face with that index.
    const int offset = stbtt_GetFontOffsetForIndex(data, indices[f]);
    if (offset < 0 || !stbtt_InitFont(&shaper->info[f], data, offset)) return false;
    shaper->scale[f] = stbtt_ScaleForPixelHeight(&shaper->info[f], kBakeSize);
  }
  // Metrics come from the regular face alone, so both weights share one baseline. With asc 1900
  // and desc -500, the scale is 64 / 2400 and ascent_ about 50.7.
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&shaper->info[0], &asc, &desc, &gap);
  ascent_ = static_cast<float>(asc) * shaper->scale[0];
  line_height_ = static_cast<float>(asc - desc + gap) * shaper->scale[0];

  stbtt_pack_context pack;
  // Stride 0 means tightly packed rows; the 2 is the padding in texels that keeps filtering from
  // reading a neighbouring glyph.
  if (!stbtt_PackBegin(&pack, atlas_.pixels.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) return false;
  const int extra_count = static_cast<int>(std::size(kExtra));
  std::vector<stbtt_packedchar> latin[2], extra[2];
  bool ok = true;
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
    // The call stands before `&& ok` so that the bold face is still packed after the regular one
    // failed.
    ok = stbtt_PackFontRanges(&pack, shaper->bytes[f].data(), indices[f], ranges, 2) != 0 && ok;
  }
  stbtt_PackEnd(&pack);

  const float inv = 1.0f / static_cast<float>(kAtlasSize);
  // Texels become fractions of the atlas (x0 = 512 gives 0.25), while offset and size stay in
  // bake-size pixels.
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
  // '?' lies within the Latin range, so the loop above has already stored it.
  missing_ = regular_['?'];
  ++atlas_.version;
  shaper_ = std::move(shaper);
  return ok;
}

// Needs a bake that has set shaper_. The face's kerning is in font units: -150 at a scale of 64 /
// 2400 gives -4 pixels.
float Font::bake_size_kerning(std::uint32_t left, std::uint32_t right, bool bold) const {
  const int f = bold ? 1 : 0;
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&shaper_->info[f], static_cast<int>(left), static_cast<int>(right))) *
         shaper_->scale[f];
}

}  // namespace engine
