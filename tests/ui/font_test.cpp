#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/culture.h"
#include "engine/core/icu_culture.h"
#include "engine/ui/culture_digits.h"
#include "engine/ui/font.h"
#include "engine/ui/font_faces.h"
#include "engine/ui/ui_build.h"
#include "tests/ui/ui_fixture.h"

namespace {

using testing_ui::UiWorld;

TEST(UiFont, DejaVuSansIsFoundByNameWithItsBoldFace) {
  const auto faces = engine::find_ui_font_faces();
  ASSERT_TRUE(faces);
  EXPECT_EQ(faces->regular.family, "DejaVu Sans");
  EXPECT_NE(faces->regular.path.find("DejaVuSans"), std::string::npos) << faces->regular.path;
  EXPECT_NE(faces->bold.path.find("Bold"), std::string::npos) << faces->bold.path;
}

TEST(UiFont, AtlasHoldsTheCulturesSeparatorsAndDigits) {
  const engine::Font font;
  ASSERT_TRUE(font.loaded());
  ASSERT_FALSE(font.builtin());
  const engine::Glyph* missing = &font.glyph(0xE000, false);  // a private-use code point
  // Narrow and thin no-break spaces, Swiss apostrophe, minus sign, Arabic separators and digits,
  // Persian digits.
  for (std::uint32_t cp :
       {0x00A0u, 0x202Fu, 0x2009u, 0x2019u, 0x2212u, 0x066Bu, 0x066Cu, 0x0660u, 0x0669u, 0x06F0u, 0x06F9u}) {
    EXPECT_NE(&font.glyph(cp, false), missing) << std::hex << cp;
    // Bold is compared with the bold fallback, as the two faces are looked up separately.
    EXPECT_NE(&font.glyph(cp, true), &font.glyph(0xE000, true)) << std::hex << cp;
    EXPECT_GT(font.glyph(cp, false).advance, 0.0f) << std::hex << cp;
  }
  // Direction marks steer the order of the text and must take no room.
  for (std::uint32_t mark : {0x200Eu, 0x200Fu, 0x061Cu}) EXPECT_EQ(font.glyph(mark, false).advance, 0.0f);
}

TEST(UiFont, AtlasDrawsWhatTheCulturesWrite) {
  // The backend is global, so it is put back to null at the end for the tests that follow.
  engine::set_culture_backend(&engine::icu_culture_backend());
  const engine::Font font;
  const engine::Glyph* missing = &font.glyph(0xE000, false);
  // Numbers in every one; dates where the culture writes them in Latin letters and digits.
  const std::pair<const char*, bool> cultures[] = {
      {"fr_FR", true}, {"de_CH", true}, {"en_US", true}, {"sv_SE", true},  {"nb_NO", true},  {"ru_RU", true},
      {"pl_PL", true}, {"hi_IN", true}, {"es_ES", true}, {"ar_EG", false}, {"fa_IR", false}, {"ja_JP", true}};
  for (const auto& [locale, dates] : cultures) {
    const engine::Culture culture = engine::Culture::from_locale_name(locale);
    std::string text = culture.format_grouped(-1234567) + " " + culture.format_float(-2.5f);
    if (dates) text += " " + culture.format_date_time({2026, 12, 22, 22, 5, 0});
    for (std::size_t i = 0; i < text.size();) {
      // `next_code_point` moves `i` past the character it reads, which is what ends the loop.
      const std::uint32_t cp = engine::next_code_point(text, i);
      EXPECT_NE(&font.glyph(cp, false), missing) << locale << ": U+" << std::hex << cp << " in " << text;
    }
  }
  engine::set_culture_backend(nullptr);
}

// The face's kerning closes up the pairs a type designer kerns, and only those.
TEST(UiFont, KernedPairsSitCloserThanTheirAdvances) {
  const engine::Font font;
  ASSERT_FALSE(font.builtin());
  for (const char* pair : {"AV", "To", "LT", "Yo"}) {
    const float apart = font.advance(static_cast<unsigned char>(pair[0]), false, 40.0f) +
                        font.advance(static_cast<unsigned char>(pair[1]), false, 40.0f);
    EXPECT_LT(font.measure(pair, false, 40.0f), apart - 1.0f) << pair;
    EXPECT_LT(font.kerning(static_cast<unsigned char>(pair[0]), static_cast<unsigned char>(pair[1]), true, 40.0f), 0.0f)
        << pair << " in bold";
  }
  EXPECT_EQ(font.kerning('n', 'n', false, 40.0f), 0.0f);
  EXPECT_EQ(font.measure("nn", false, 40.0f), 2.0f * font.advance('n', false, 40.0f));
}

// A font file fontconfig hands over is read by a parser made for untrusted files: a damaged or
// foreign file gives the built-in font and a log line, never a crash or a half-filled atlas.
TEST(UiFont, ADamagedFontFileFallsBackToTheBuiltInFont) {
  const auto faces = engine::find_ui_font_faces();
  ASSERT_TRUE(faces);
  std::ifstream in(faces->regular.path, std::ios::binary);
  std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(real.size(), 4096u);
  const std::string dir = testing::TempDir();
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string flipped = real;
  for (std::size_t i = 12; i < 400 && i < flipped.size(); i += 3) flipped[i] = static_cast<char>(~flipped[i]);
  const Case cases[] = {{"truncated", real.substr(0, 2048)},
                        {"table directory scrambled", flipped},
                        {"not a font", std::string(5000, 'x')},
                        {"empty", ""}};
  for (const Case& c : cases) {
    const std::string path = dir + "/parvello-font-" + std::to_string(&c - cases) + ".ttf";
    std::ofstream(path, std::ios::binary) << c.bytes;
    engine::FontFaces broken{{path, 0, "Broken"}, {path, 0, "Broken"}};
    const engine::Font font(broken);
    EXPECT_TRUE(font.loaded()) << c.name;
    EXPECT_TRUE(font.builtin()) << c.name;
    EXPECT_GT(font.measure("LEVEL 12", false, 30.0f), 0.0f) << c.name;
  }
}

// A culture keeps its own digits where the font draws them and writes 0-9 where it cannot.
TEST(UiFont, CulturesWhoseDigitsTheFontLacksWriteLatinDigits) {
  engine::set_culture_backend(&engine::icu_culture_backend());
  const engine::Font font;
  const engine::Font pixel_font{std::nullopt};
  struct Case {
    const char* locale;
    const char* coins;         // 1234567 with the font found
    const char* coins_pixels;  // with the built-in pixel font (Latin only)
  };
  const Case cases[] = {
      {"my_MM", "1,234,567", "1,234,567"},
      {"bn_BD", "12,34,567", "12,34,567"},
      {"ar_EG", "\u0661\u066c\u0662\u0663\u0664\u066c\u0665\u0666\u0667", "1,234,567"},
      {"en_US", "1,234,567", "1,234,567"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const engine::Culture culture = engine::Culture::from_locale_name(c.locale);
    const engine::Culture drawn = engine::culture_the_font_can_write(culture, font);
    EXPECT_EQ(drawn.format_grouped(1234567), c.coins);
    EXPECT_TRUE(font.draws(drawn.format_grouped(1234567)));
    EXPECT_EQ(engine::culture_the_font_can_write(culture, pixel_font).format_grouped(1234567), c.coins_pixels);
  }
  engine::set_culture_backend(nullptr);
}

TEST(UiFont, WithoutAFontTextsDrawInTheBuiltInFontUnderANotice) {
  UiWorld w(std::make_unique<engine::Font>(std::nullopt));
  ASSERT_TRUE(w.ui->font().builtin());
  // The built-in font gives small letters the width of capitals.
  EXPECT_EQ(w.ui->font().measure("Level", false, 30.0f), w.ui->font().measure("LEVEL", false, 30.0f));
  auto& label = engine::make_text(w.canvas(), "Coins", {0.5f, 0.5f}, {600, 100}, {0, 0}, "Level 12", 40.0f);
  w.frame();
  const engine::UiBox box = label.rect()->box_px();
  int in_label = 0;
  bool bar = false;
  for (const engine::Quad2D& q : w.ui->draw_list().quads) {
    // Counts glyph quads that lie within the label's box, give or take a pixel; those without
    // width are left out.
    in_label += q.image && q.min_px.x >= box.min.x - 1.0f && q.max_px.x <= box.max.x + 1.0f &&
                q.min_px.y >= box.min.y - 1.0f && q.max_px.y <= box.max.y + 1.0f && q.max_px.x > q.min_px.x;
    // The notice's background: a plain quad from the top left corner across the full width.
    bar = bar || (!q.image && q.min_px == glm::vec2(0.0f) && q.max_px.x >= 1280.0f);
  }
  EXPECT_EQ(in_label, 7);  // every letter and digit, the space draws nothing
  EXPECT_TRUE(bar);
  EXPECT_GT(w.ui->draw_list().quads.size(), 7u + 1u + 20u);  // the label, the bar and the notice's letters
}

}  // namespace
