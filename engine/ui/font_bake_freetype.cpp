// The desktop's font baker. FreeType parses the font file (a parser made for files from anywhere)
// and rasterises each glyph with light hinting, which sharpens stems vertically and keeps the
// advances as designed; HarfBuzz shapes neighbouring pairs for the face's kerning (its GPOS table
// as well as the old kern table), so "AV" and "To" close up as the type designer set them.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/font.h"
#include "engine/ui/font_glyph_set.h"

namespace engine {
namespace {

constexpr int kPadding = 2;  // empty texels around each glyph, so filtering never reads a neighbour

struct Bitmap {
  std::uint32_t code_point = 0;
  int face = 0;
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;
  Glyph glyph;  // offsets, size and advance; uv once placed
};

}  // namespace

struct Font::Shaper {
  FT_Library library = nullptr;
  std::vector<unsigned char> bytes[2];
  FT_Face faces[2] = {};
  hb_font_t* fonts[2] = {};
  hb_buffer_t* buffer = nullptr;

  ~Shaper() {
    if (buffer) hb_buffer_destroy(buffer);
    for (hb_font_t* font : fonts) {
      if (font) hb_font_destroy(font);
    }
    for (FT_Face face : faces) {
      if (face) FT_Done_Face(face);
    }
    if (library) FT_Done_FreeType(library);
  }

  // HarfBuzz reads the same bytes as its own face, scaled like FreeType's: 1/64 pixel units.
  bool open_shaper(int f, int index, double em_px) {
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes[f].data()),
                                     static_cast<unsigned>(bytes[f].size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    fonts[f] = hb_font_create(face);
    hb_face_destroy(face);
    const int scale = static_cast<int>(std::lround(em_px * 64.0));
    hb_font_set_scale(fonts[f], scale, scale);
    return hb_font_get_face(fonts[f]) != hb_face_get_empty();
  }

  // The pen advance HarfBuzz gives the first of `text`'s code points, in pixels.
  float first_advance(int f, const std::uint32_t* text, int count) {
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, text, count, 0, count);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
    hb_buffer_guess_segment_properties(buffer);
    // Kerning only: a ligature would merge the pair into one glyph the atlas does not hold.
    static const hb_feature_t kNoLigatures[] = {{HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u},
                                                {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u}};
    hb_shape(fonts[f], buffer, kNoLigatures, 2);
    unsigned n = 0;
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
    return n > 0 ? static_cast<float>(pos[0].x_advance) / 64.0f : 0.0f;
  }
};

void Font::ShaperDeleter::operator()(Shaper* shaper) const { delete shaper; }

bool Font::bake(std::vector<unsigned char> regular, int regular_index, std::vector<unsigned char> bold,
                int bold_index) {
  using namespace font_glyph_set;
  std::unique_ptr<Shaper, ShaperDeleter> shaper(new Shaper);
  if (FT_Init_FreeType(&shaper->library) != 0) return false;
  shaper->bytes[0] = std::move(regular);
  shaper->bytes[1] = std::move(bold);
  const int indices[2] = {regular_index, bold_index};
  double em_px[2] = {};
  for (int f = 0; f < 2; ++f) {
    const auto& bytes = shaper->bytes[f];
    if (FT_New_Memory_Face(shaper->library, bytes.data(), static_cast<FT_Long>(bytes.size()), indices[f],
                           &shaper->faces[f]) != 0 ||
        !FT_IS_SCALABLE(shaper->faces[f])) {
      return false;
    }
    FT_Face face = shaper->faces[f];
    // The bake size is the height from descender to ascender, as the texts' layout expects.
    const double span = static_cast<double>(face->ascender - face->descender);
    if (span <= 0.0) return false;
    em_px[f] = kBakeSize * face->units_per_EM / span;
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em_px[f] * 64.0)), 72, 72) != 0) return false;
    if (!shaper->open_shaper(f, indices[f], em_px[f])) return false;
  }
  shaper->buffer = hb_buffer_create();
  const FT_Face main = shaper->faces[0];
  const double to_px = em_px[0] / main->units_per_EM;
  ascent_ = static_cast<float>(main->ascender * to_px);
  line_height_ = static_cast<float>(main->height * to_px);

  std::vector<Bitmap> bitmaps;
  for (int f = 0; f < 2; ++f) {
    for_each_code_point([&](std::uint32_t cp) {
      // A code point the bold face lacks is drawn from the regular one rather than as a box.
      int from = f;
      if (FT_Get_Char_Index(shaper->faces[from], cp) == 0) from = 0;
      FT_Face face = shaper->faces[from];
      if (FT_Get_Char_Index(face, cp) == 0) return;
      if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return;
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.rows > 0) return;
      Bitmap b;
      b.code_point = cp;
      b.face = f;
      b.width = static_cast<int>(bm.width);
      b.height = static_cast<int>(bm.rows);
      b.coverage.resize(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
      for (int y = 0; y < b.height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::copy_n(row, b.width, b.coverage.begin() + static_cast<std::ptrdiff_t>(y) * b.width);
      }
      b.glyph.offset = glm::vec2(static_cast<float>(slot->bitmap_left), -static_cast<float>(slot->bitmap_top));
      b.glyph.size = glm::vec2(static_cast<float>(b.width), static_cast<float>(b.height));
      b.glyph.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
      bitmaps.push_back(std::move(b));
    });
  }

  // Shelves, tallest glyphs first.
  std::vector<Bitmap*> order;
  for (Bitmap& b : bitmaps) order.push_back(&b);
  std::stable_sort(order.begin(), order.end(), [](const Bitmap* a, const Bitmap* b) { return a->height > b->height; });
  const float inv = 1.0f / static_cast<float>(kAtlasSize);
  int x = kPadding, y = kPadding, shelf = 0;
  for (Bitmap* b : order) {
    if (x + b->width + kPadding > kAtlasSize) {
      x = kPadding;
      y += shelf + kPadding;
      shelf = 0;
    }
    if (y + b->height + kPadding > kAtlasSize) {
      log_warning("ui: the font's glyphs do not fit the atlas");
      return false;
    }
    for (int row = 0; row < b->height; ++row) {
      std::copy_n(b->coverage.begin() + static_cast<std::ptrdiff_t>(row) * b->width, b->width,
                  atlas_.pixels.begin() + static_cast<std::ptrdiff_t>(y + row) * kAtlasSize + x);
    }
    b->glyph.uv_min = glm::vec2(x, y) * inv;
    b->glyph.uv_max = glm::vec2(x + b->width, y + b->height) * inv;
    (b->face == 0 ? regular_ : bold_)[b->code_point] = b->glyph;
    x += b->width + kPadding;
    shelf = std::max(shelf, b->height);
  }
  if (regular_.find('?') == regular_.end()) return false;
  missing_ = regular_['?'];
  ++atlas_.version;
  shaper_ = std::move(shaper);
  return true;
}

float Font::bake_size_kerning(std::uint32_t left, std::uint32_t right, bool bold) const {
  const int f = bold ? 1 : 0;
  const std::uint32_t pair[2] = {left, right};
  return shaper_->first_advance(f, pair, 2) - shaper_->first_advance(f, pair, 1);
}

}  // namespace engine
