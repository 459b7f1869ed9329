/*
 * Lays out text and images on a headless canvas and checks the quads that reach the UI's draw
 * list. Each test builds its own UiWorld, adds elements under the canvas and steps a frame,
 * because layout and drawing results are read from draw_list() only after that. A later change to
 * a text, an alpha, a fill or the screen size needs another frame before the list is read again.
 * Glyphs and images share that one list, so some checks pick quads by their position in it.
 */
#include <gtest/gtest.h>

#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_find.h"
#include "tests/ui/ui_fixture.h"

namespace {

using testing_ui::UiWorld;

// Measures any quad, glyph or image, so the scene must hold only text; an empty list gives 0.
float tallest_glyph(const engine::DrawList2D& list) {
  float h = 0.0f;
  for (const auto& q : list.quads) h = std::max(h, q.max_px.y - q.min_px.y);
  return h;
}

TEST(UiText, SizeTagDrawsItsRunSmallerAndBreaksLines) {
  UiWorld w;
  ASSERT_TRUE(w.ui->font().loaded());
  auto& label = engine::make_text(w.canvas(), "completionText", {0.5f, 0.5f}, {600, 300}, {0, 0},
                                  "<size=20 >%10</size> \nCOMPLETED", 60.0f);
  w.frame();
  const auto quads = w.ui->draw_list().quads;
  ASSERT_EQ(quads.size(), 3u + 9u);  // "%10" and "COMPLETED"; spaces draw nothing
  // Quads 0 to 2 are "%10", so index 3 is the C of the second line. Sizes 20 and 60 differ by
  // three, and asking for just over two leaves room for the differing shapes of % and C.
  const float small = quads[0].max_px.y - quads[0].min_px.y;
  const float big = quads[3].max_px.y - quads[3].min_px.y;
  EXPECT_GT(big, small * 2.0f);
  EXPECT_GT(quads[3].min_px.y, quads[0].max_px.y);  // second line below the first
  for (const auto& q : quads) EXPECT_EQ(q.image, &w.ui->font().atlas());
  EXPECT_EQ(engine::text_of(w.engine, "completionText"), "<size=20 >%10</size> \nCOMPLETED");
  // Only the tags are stripped: the space before the line break stays, though it has no quad.
  EXPECT_EQ(label.plain_text(), "%10 \nCOMPLETED");
}

TEST(UiText, WrapsLongTextAndAligns) {
  UiWorld w;
  auto& t = engine::make_text(w.canvas(), "Mission", {0.5f, 0.5f}, {120, 300}, {0, 0},
                              "park the police car in the marked spot", 24.0f);
  t.h_align = engine::HAlign::left;
  w.frame();
  float max_x = 0.0f, max_y = 0.0f;
  for (const auto& q : w.ui->draw_list().quads) {
    max_x = std::max(max_x, q.max_px.x);
    max_y = std::max(max_y, q.max_px.y);
  }
  EXPECT_LE(max_x, t.rect()->box_px().max.x + 1.0f);
  EXPECT_GT(max_y - w.ui->draw_list().quads.front().min_px.y, 2.5f * 24.0f);  // at least three lines
  // The slack allows for the blank margin a glyph carries on its left side.
  EXPECT_NEAR(w.ui->draw_list().quads.front().min_px.x, t.rect()->box_px().min.x, 4.0f);
}

// Lines break where the language allows (after a hyphen as well as at spaces), not only at spaces;
// a word longer than the line still breaks inside, and no line starts with the space it broke at.
TEST(UiText, LongTextBreaksAtTheLanguagesBreakOpportunities) {
  UiWorld w;
  // Room for "well-li" but not "well-lit": the line breaks after the hyphen, not inside "lit".
  const float width = w.ui->font().measure("well-li", false, 24.0f) + 1.0f;
  auto& t = engine::make_text(w.canvas(), "Tip", {0.5f, 0.5f}, {width, 400}, {0, 0}, "", 24.0f);
  t.h_align = engine::HAlign::left;
  // The width was measured at 24, so the text must keep that size.
  t.best_fit = false;
  struct Case {
    const char* text;
    std::size_t glyphs_on_first_line;  // 0: only that the word breaks somewhere
  };
  // "well-" is five glyphs; a break inside "lit" would leave seven, "well-li", on the first line.
  for (const Case& c : {Case{"well-lit cars", 5}, Case{"SUPERCALIFRAGILISTIC", 0}}) {
    t.text = c.text;
    w.frame();
    const auto& quads = w.ui->draw_list().quads;
    ASSERT_FALSE(quads.empty()) << c.text;
    const float first_top = quads.front().min_px.y;
    std::size_t first_line = 0;
    for (const auto& q : quads) {
      // Tops within 12 px, half the font size, count as the same line: that takes in the low
      // hyphen but not the next line.
      first_line += q.min_px.y < first_top + 12.0f;
      EXPECT_LE(q.max_px.x, t.rect()->box_px().max.x + 1.0f) << c.text;
    }
    if (c.glyphs_on_first_line > 0) {
      EXPECT_EQ(first_line, c.glyphs_on_first_line) << c.text;
    }
    // Left on one line, the 20-letter word would count 20 here and fail.
    EXPECT_LT(first_line, std::string(c.text).size()) << c.text;
  }
}

TEST(UiText, CanvasScaleScalesTheFont) {
  UiWorld w;
  engine::make_text(w.canvas(), "T", {0.5f, 0.5f}, {400, 100}, {0, 0}, "H", 40.0f);
  w.frame();
  const float at_720 = tallest_glyph(w.ui->draw_list());
  w.input.set_screen_size({2560, 1440});
  w.frame();
  // 1440 over 720 gives a scale of two; the pixel of tolerance absorbs rounding.
  EXPECT_NEAR(tallest_glyph(w.ui->draw_list()), at_720 * 2.0f, 1.0f);
}

TEST(UiImage, FillAmountCutsHorizontalAndRadialFills) {
  UiWorld w;
  auto& bar = engine::make_image(w.canvas(), "Damage", {0, 0}, {200, 20}, {0, 0}, glm::vec4(1, 0, 0, 1));
  bar.fill_method = engine::FillMethod::horizontal;
  bar.set_fill_amount(0.25f);
  auto& gauge = engine::make_image(w.canvas(), "Gauge", {0.5f, 0.5f}, {100, 100}, {0, 0}, glm::vec4(1),
                                   engine::ImageShape::circle);
  gauge.fill_method = engine::FillMethod::radial;
  gauge.set_fill_amount(0.5f);
  w.frame();
  const auto& q = w.ui->draw_list().quads;
  ASSERT_EQ(q.size(), 2u);
  // A quarter of 200 is 50, and the texture coordinate stops at 0.25 too, so the picture is
  // cropped rather than squeezed.
  EXPECT_NEAR(q[0].max_px.x - q[0].min_px.x, 50.0f, 0.01f);
  EXPECT_NEAR(q[0].uv_max.x, 0.25f, 1e-4f);
  const engine::Image2D& mask = *q[1].image;
  ASSERT_EQ(mask.channels, 4);
  // Four bytes per pixel, row by row, with alpha as the fourth.
  auto alpha_at = [&](int x, int y) { return mask.pixels[(static_cast<std::size_t>(y) * mask.width + x) * 4 + 3]; };
  EXPECT_GT(alpha_at(mask.width * 3 / 4, mask.height / 2), 200);  // right half filled (clockwise from top)
  EXPECT_EQ(alpha_at(mask.width / 4, mask.height / 2), 0);
  bar.set_fill_amount(3.0f);
  // The setter clamps at once, so no frame is needed before this check.
  EXPECT_FLOAT_EQ(bar.fill_amount, 1.0f);
  gauge.set_fill_amount(0.0f);
  w.frame();
  // An empty radial fill adds no quad, which leaves just the bar.
  EXPECT_EQ(w.ui->draw_list().quads.size(), 1u);
}

TEST(UiImage, FadedOutElementsNeitherDrawNorCatchTouches) {
  UiWorld w;
  auto& panel = engine::make_rect(w.canvas(), "Panel", {0.5f, 0.5f}, {300, 300});
  panel.object().add_component<engine::Image>();
  auto& btn = engine::make_button(panel.object(), "Inner", {0.5f, 0.5f}, {100, 100}, {0, 0}, "");
  panel.alpha = 0.0f;
  w.frame();
  EXPECT_TRUE(w.ui->draw_list().quads.empty());
  EXPECT_FALSE(engine::is_visible(w.engine, "Inner"));
  EXPECT_EQ(engine::tap(w.engine, "Inner"), engine::TapOutcome::not_visible);
  panel.alpha = 0.5f;
  w.frame();
  // The alpha was set on the panel alone and still reaches the last quad drawn.
  EXPECT_NEAR(w.ui->draw_list().quads.back().color.a, 0.5f, 1e-4f);
  EXPECT_TRUE(btn.object().active_in_hierarchy());
}

}  // namespace
