// The menu's layout as drawn in a real window at 4:3 and 21:9, checked region by region: each key
// button is drawn whole in its own colour (on screen, not under a banner), the banners sit in their
// strips, and the level grid's backdrop hides the garage behind it. Needs a display large enough
// for 2560x1080 (ctest runs it under Xvfb); skipped when no window can be opened.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "content/data/loaded.h"
#include "engine/platform/window.h"
#include "engine/ui/ui_find.h"
#include "engine/ui/ui_rect.h"
#include "game/ads/_ads_manager.h"
#include "game/ads/ad_ids.h"
#include "game/menu/MainMenu.h"
#include "game/progress/SaveData.h"
#include "tests/support/picture.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_check.h"

namespace {

using test_support::Picture;

// The colour tests use wide ranges on channels from 0 to 1, so shading and blended edges still
// match. They are not exclusive: a bright floor blue can also pass blue(), so a region is judged
// by the share of its pixels that match.
bool green(glm::vec3 c) { return c.g > 0.5f && c.r < 0.35f && c.b < 0.45f; }
bool blue(glm::vec3 c) { return c.b > 0.6f && c.r < 0.3f; }
bool grey(glm::vec3 c) { return std::abs(c.r - c.b) < 0.15f && c.r > 0.25f && c.r < 0.6f; }
bool banner_yellow(glm::vec3 c) { return c.r > 0.85f && c.g > 0.75f && c.b < 0.35f; }
bool garage_floor_blue(glm::vec3 c) { return c.b > 0.8f && c.g > 0.4f && c.r < 0.35f; }

struct Shape {
  glm::ivec2 window;
  const char* name;
};

// Runs the real app in a window of the shape under test and compares screenshots with the boxes
// the UI reports. Boxes are in window pixels, so they can index the picture directly as long as
// both have the same size.
class LayoutPicture : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    const glm::ivec2 size = GetParam().window;
    // The size has to be on disk before the Runtime is built on this folder. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement.
    std::ofstream(scratch_ / "window.json") << "{\"width\": " << size.x << ", \"height\": " << size.y << "}\n";
    app::Options options;
    options.data_dir = scratch_.str();
    runtime_ = std::make_unique<app::Runtime>(options);
    // A skip returns from SetUp at once, so the code below can rely on a window of the requested
    // size, and the test body does not run.
    if (!runtime_->window()) GTEST_SKIP() << "no window";
    if (runtime_->window()->size_px() != size) GTEST_SKIP() << "the display is smaller than the window";
    runtime_->register_game_scenes();
    engine::Engine& eng = runtime_->engine();
    // The ads object goes into the persistent scene, so it outlives the menu load that follows.
    eng.persistent_scene().create_object("Ads").add_component<game::_ads_manager>(
        game::load_ad_ids(content::default_data_dir() + "/ads.json"));
    // With the tutorial marked as done the menu stays on its main panel instead of taking the
    // first-run path.
    game::MainMenu::isTutorial = false;
    game::SaveData::Vehicle_index = 0;
    game::SaveData::set_tutorial(1);
    game::SaveData::set_Coins(900);
    eng.load_scene("MainMenu");
    frames(120);  // the banners load, the scene's fade has lifted
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime_->step(1.0f / 60.0f);
  }
  Picture shoot(const std::string& name) {
    const std::filesystem::path file = scratch_ / (std::string(GetParam().name) + "_" + name + ".png");
    // The request is fulfilled while frames are stepped, so the file is read after the pending
    // flag clears or ten frames have gone by. The caller must still check that a picture was
    // loaded.
    runtime_->window()->request_screenshot(file);
    for (int i = 0; i < 10 && runtime_->window()->screenshot_pending(); ++i) frames(1);
    return test_support::load_png(file);
  }
  void tap(const std::string& name) {
    // A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ(engine::tap(runtime_->engine(), name), engine::TapOutcome::done) << name;
    frames(30);
  }
  engine::UiBox box(const std::string& name) {
    // The name must belong to an existing element with a UiRect, as neither lookup is checked for
    // null.
    return engine::find_element(runtime_->engine(), name)->get_component<engine::UiRect>()->box_px();
  }
  // Share of the pixels of the middle of an element's rectangle (its rounded corners left out).
  template <class F>
  float share_in(const Picture& pic, const engine::UiBox& b, F test) {
    // Taking 15% off each side keeps 70% of the width and height. A 200x100 button is inset by 30
    // and 15 and measured over its middle 140x70 pixels.
    const glm::vec2 inset = b.size() * 0.15f;
    // Both corners are limited to the picture so that the count does not reach outside it.
    const glm::ivec2 lo = glm::max(glm::ivec2(b.min + inset), glm::ivec2(0));
    const glm::ivec2 hi = glm::min(glm::ivec2(b.max - inset), glm::ivec2(pic.w, pic.h));
    const int all = (hi.x - lo.x) * (hi.y - lo.y);
    return all > 0 ? static_cast<float>(pic.count(lo.x, lo.y, hi.x, hi.y, test)) / static_cast<float>(all) : 0.0f;
  }

  test_support::ScratchDir scratch_{"parvello-layout-picture"};
  std::unique_ptr<app::Runtime> runtime_;
};

// The thresholds stay well below 1 because labels and icons cover part of a button's own colour.
// The picture's size is checked first, since the UI boxes would point at the wrong pixels in a
// picture of another size.
TEST_P(LayoutPicture, ButtonsDrawnWholeAndClearOfTheBanners) {
  Picture menu = shoot("menu");
  ASSERT_TRUE(menu);
  ASSERT_EQ(glm::ivec2(menu.w, menu.h), GetParam().window);
  const auto banners = screen_check::banner_boxes(runtime_->engine());
  ASSERT_FALSE(banners.empty()) << "the menu's top banner";
  EXPECT_GT(share_in(menu, banners.front(), banner_yellow), 0.5f) << "the banner is drawn in its strip";
  EXPECT_GT(share_in(menu, box("PlayButton"), green), 0.6f) << "PLAY";
  EXPECT_GT(share_in(menu, box("GarageButton"), blue), 0.6f) << "GARAGE";
  EXPECT_GT(share_in(menu, box("RateButton"), blue), 0.5f) << "RATE US";
  EXPECT_GT(share_in(menu, box("MoreButton"), grey), 0.5f) << "MORE GAMES";

  tap("PlayButton");
  Picture levels = shoot("levels");
  ASSERT_TRUE(levels);
  EXPECT_GT(share_in(levels, box("LevelSelect/BackButton"), grey), 0.5f) << "BACK";
  EXPECT_GT(share_in(levels, box("LevelGrid/1"), blue), 0.4f) << "the open level 1";
  // Here a low share is the pass: floor colour inside the grid's area would mean that the garage
  // shows through.
  EXPECT_LT(share_in(levels, box("LevelScroll"), garage_floor_blue), 0.01f) << "the opaque backdrop";
  // The boxes are fetched again because the level select shows other banners than the menu did.
  const auto level_banners = screen_check::banner_boxes(runtime_->engine());
  ASSERT_EQ(level_banners.size(), 2u) << "the level select shows both banners";
  for (const engine::UiBox& banner : level_banners) {
    EXPECT_GT(share_in(levels, banner, banner_yellow), 0.5f) << "the banner is drawn in its strip";
    EXPECT_FALSE(screen_check::overlap(banner, box("LevelScroll"))) << "no row under a banner";
  }
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, LayoutPicture,
                         ::testing::Values(Shape{{1024, 768}, "4x3"}, Shape{{2560, 1080}, "21x9"}),
                         [](const auto& info) {
                           // The name depends on the first character alone, so a third shape would
                           // get the name TwentyOneByNine again, and GoogleTest rejects duplicate
                           // names. Extend this when adding a shape.
                           return std::string(info.param.name[0] == '4' ? "FourByThree" : "TwentyOneByNine");
                         });

}  // namespace
