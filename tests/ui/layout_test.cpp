/*
 * Builds small trees of rectangles, lays them out and compares their boxes in window pixels with
 * values worked out by hand. Calling `layout()` is enough where just positions matter; the draw
 * list and hit tests are read after a full frame. Sizes and offsets are given in reference pixels
 * of a 1280x720 canvas, so in other windows the expected values are multiplied by the canvas
 * scale.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "tests/ui/ui_fixture.h"

namespace {

using engine::UiRect;
using testing_ui::UiWorld;

struct WindowCase {
  glm::ivec2 window;
  engine::Canvas::ScaleMode mode;
  float scale;  // window pixels per reference pixel
};

TEST(UiLayout, AnchorsHoldAtEveryWindowShape) {
  using Mode = engine::Canvas::ScaleMode;
  // Expand takes the smaller of width / 1280 and height / 720: 2560x1080 gives 2 and 1.5, so 1.5.
  // Blend takes their geometric mean, the square root of 2 * 1.5, about 1.73.
  const WindowCase cases[] = {
      {{1280, 720}, Mode::expand, 1.0f},   // 16:9 reference
      {{2560, 1080}, Mode::expand, 1.5f},  // 21:9: the height decides, the width gains room
      {{1024, 768}, Mode::expand, 0.8f},   // 4:3: the width decides, the height gains room
      {{800, 360}, Mode::expand, 0.5f},    // a small phone-like window
      {{2560, 1080}, Mode::blend, std::sqrt(2.0f * 1.5f)},
      {{1024, 768}, Mode::blend, std::sqrt(0.8f * (768.0f / 720.0f))},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y << (c.mode == Mode::blend ? " blend" : ""));
    UiWorld w;
    w.canvas().get_component<engine::Canvas>()->scale_mode = c.mode;
    w.input.set_screen_size(c.window);
    auto& top_right = engine::make_rect(w.canvas(), "Coins", {1, 0}, {200, 50}, {-20, 20});
    auto& bottom_left = engine::make_rect(w.canvas(), "Pedal", {0, 1}, {100, 100}, {30, -30});
    auto& centre = engine::make_rect(w.canvas(), "Message", {0.5f, 0.5f}, {400, 80});
    auto& bar = engine::make_panel(w.canvas(), "Bar");
    // Anchored to both sides, so its width follows the window: at 2560x1080 with expand it is 2560
    // - 20 * 1.5 = 2530.
    bar.anchor_min = {0, 0};
    bar.anchor_max = {1, 0};
    bar.offset_min = {10, 0};
    bar.offset_max = {-10, 40};
    auto& child = engine::make_rect(bar.object(), "Child", {0, 0}, {20, 20}, {5, 5});
    w.ui->layout();

    const glm::vec2 win(c.window);
    const float s = c.scale;
    EXPECT_NEAR(top_right.box_px().max.x, win.x - 20 * s, 0.01f);
    EXPECT_NEAR(top_right.box_px().min.y, 20 * s, 0.01f);
    EXPECT_NEAR(top_right.box_px().size().x, 200 * s, 0.01f);
    EXPECT_NEAR(bottom_left.box_px().min.x, 30 * s, 0.01f);
    EXPECT_NEAR(bottom_left.box_px().max.y, win.y - 30 * s, 0.01f);
    EXPECT_NEAR(centre.box_px().center().x, win.x / 2, 0.01f);
    EXPECT_NEAR(centre.box_px().center().y, win.y / 2, 0.01f);
    EXPECT_NEAR(bar.box_px().size().x, win.x - 20 * s, 0.01f);
    // The bar's inset of 10 plus the child's own 5.
    EXPECT_NEAR(child.box_px().min.x, 15 * s, 0.01f);
    EXPECT_NEAR(child.box_px().min.y, 5 * s, 0.01f);
    EXPECT_NEAR(child.scale_px(), s, 1e-4f);
  }
}

TEST(UiLayout, ScaleAppliesAboutThePivotToTheSubtree) {
  UiWorld w;
  auto& panel = engine::make_rect(w.canvas(), "Panel", {0.5f, 0.5f}, {400, 200});
  auto& inner = engine::make_rect(panel.object(), "Inner", {0, 0}, {100, 100}, {0, 0});
  panel.scale = glm::vec2(0.5f);
  w.ui->layout();
  EXPECT_NEAR(panel.box_px().size().x, 200.0f, 0.01f);
  EXPECT_NEAR(panel.box_px().center().x, 640.0f, 0.01f);
  EXPECT_NEAR(inner.box_px().size().x, 50.0f, 0.01f);
  // The panel shrinks to 200 about its centre at 640, so its left edge, and the child's, is at
  // 540.
  EXPECT_NEAR(inner.box_px().min.x, 540.0f, 0.01f);
}

TEST(UiLayout, InactivePanelsAndDisabledCanvasesAreNotDrawnOrHit) {
  UiWorld w;
  auto& img = engine::make_image(w.canvas(), "Img", {0.5f, 0.5f}, {100, 100}, {0, 0}, glm::vec4(1.0f));
  w.frame();
  EXPECT_EQ(w.ui->draw_list().quads.size(), 1u);
  EXPECT_NE(w.ui->hit_test({640, 360}).rect, nullptr);
  img.object().set_active(false);
  w.frame();
  EXPECT_TRUE(w.ui->draw_list().quads.empty());
  EXPECT_EQ(w.ui->hit_test({640, 360}).rect, nullptr);
  img.object().set_active(true);
  // The image is active again here, so the empty draw list comes from the canvas alone.
  w.canvas().get_component<engine::Canvas>()->set_enabled(false);
  w.frame();
  EXPECT_TRUE(w.ui->draw_list().quads.empty());
}

TEST(UiLayout, GridLayoutPlacesChildrenInRowsAndFitsItsHeight) {
  UiWorld w;
  auto& grid_rect = engine::make_rect(w.canvas(), "Grid", {0.5f, 0}, {340, 10}, {0, 0});
  grid_rect.pivot = {0.5f, 0.0f};
  auto& grid = grid_rect.object().add_component<engine::GridLayout>();
  // Three columns take 3 * 100 + 2 * 20 = 340, exactly the grid's width; a fourth would need 460.
  grid.cell_size = {100, 50};
  grid.spacing = {20, 10};
  std::vector<UiRect*> cells;
  for (int i = 0; i < 7; ++i)
    cells.push_back(&engine::make_rect(grid_rect.object(), std::to_string(i), {0, 0}, {1, 1}));
  w.ui->layout();
  EXPECT_NEAR(cells[1]->box_px().min.x - cells[0]->box_px().min.x, 120.0f, 0.01f);
  EXPECT_NEAR(cells[3]->box_px().min.y - cells[0]->box_px().min.y, 60.0f, 0.01f);  // 3 columns fit 340
  // Seven cells in threes need three rows: 150 plus two gaps of 10 is 170, replacing the height of
  // 10 it was given.
  EXPECT_NEAR(grid_rect.box_px().size().y, 3 * 50 + 2 * 10, 0.01f);
}

}  // namespace
