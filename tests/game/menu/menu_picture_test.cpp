// The menu as a player sees it: the real window (under a virtual display when there is no screen)
// draws the main panel, the level grid and the garage, and the pictures are checked region by
// region. Skipped when no window can be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "engine/platform/window.h"
#include "engine/ui/ui_find.h"
#include "game/menu/MainMenu.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"
#include "tests/support/picture.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::Picture;

// These are bands, not exact colours, on channels from 0 to 1. For example (0.2, 0.7, 0.3) counts
// as green, while white fails green on its red and blue channels.
bool green(glm::vec3 c) { return c.g > 0.5f && c.r < 0.35f && c.b < 0.45f; }
bool blue(glm::vec3 c) { return c.b > 0.6f && c.r < 0.3f; }
bool gold(glm::vec3 c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.35f; }
bool white(glm::vec3 c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
// White paint in shade: lit sides and shaded ones alike, not the blue turntable or the dark floor.
bool pale(glm::vec3 c) { return c.r > 0.6f && c.g > 0.6f && c.b > 0.6f; }

class MenuPicture : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from here, so the test body does not run, but TearDown still does. The
  // runtime is built before that point, and it is what tells whether a window could be opened.
  void SetUp() override {
    dir_ = scratch_.path;
    app::Options options;
    options.data_dir = dir_.string();
    runtime_ = std::make_unique<app::Runtime>(options);
    if (!runtime_->window()) GTEST_SKIP() << "no window";
    runtime_->register_game_scenes();
    game::MainMenu::isTutorial = false;
    // Progress goes in before the scene is loaded, so the menu is built from it. Level 3 gives the
    // four open levels, and the three stars of level 1 are the ones the grid picture looks for.
    game::SaveData::Vehicle_index = 0;
    game::SaveData::set_tutorial(1);
    game::SaveData::set_Coins(12500);
    game::SaveData::set_level(3);
    game::SaveData::store().set_int(game::pref_keys::levelStar(1), 3);
    runtime_->engine().load_scene("MainMenu");
    // 90 steps of 1/60 s give the menu 1.5 s of game time to settle before a picture is taken.
    frames(90);
  }
  void TearDown() override {
    // The runtime uses this directory for its data, so it is destroyed before the directory is
    // removed.
    runtime_.reset();
    std::filesystem::remove_all(dir_);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime_->step(1.0f / 60.0f);
  }
  // A requested picture is written by a later frame, so up to ten frames are run until it is no
  // longer pending. The helper returns a value and so cannot use ASSERT; callers assert on the
  // picture themselves before measuring it.
  Picture shoot(const std::string& name) {
    const std::filesystem::path file = dir_ / (name + ".png");
    runtime_->window()->request_screenshot(file);
    for (int i = 0; i < 10 && runtime_->window()->screenshot_pending(); ++i) frames(1);
    Picture pic = test_support::load_png(file);
    EXPECT_TRUE(pic) << file;
    return pic;
  }
  void tap(const std::string& name) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(engine::tap(runtime_->engine(), name), engine::TapOutcome::done) << name;
    frames(60);
  }

  test_support::ScratchDir scratch_{"parvello-menu-picture"};
  std::filesystem::path dir_;
  std::unique_ptr<app::Runtime> runtime_;
};

TEST_F(MenuPicture, MainPanelLevelGridAndGarageLookLikeAMenu) {
  Picture menu = shoot("menu");
  ASSERT_TRUE(menu);
  // Each check takes the share of matching pixels in a fixed region, so moving an element in the
  // layout means new numbers here.
  EXPECT_GT(menu.share(70, 260, 470, 350, green), 0.6f) << "the PLAY button";
  EXPECT_GT(menu.share(1000, 30, 1050, 80, gold), 0.3f) << "the coin of the counter";
  EXPECT_GT(menu.share(1120, 40, 1240, 72, white), 0.1f) << "the coin count";
  EXPECT_GT(menu.share(450, 250, 900, 550, pale), 0.1f) << "the white police car on the turntable";

  tap("PlayButton");
  Picture grid = shoot("levels");
  ASSERT_TRUE(grid);
  EXPECT_GT(grid.share(140, 200, 770, 300, blue), 0.3f) << "the four open levels";
  // An upper limit this time: almost nothing in the region may be blue.
  EXPECT_LT(grid.share(810, 340, 1110, 470, blue), 0.05f) << "locked levels are dark";
  EXPECT_GT(grid.share(140, 265, 270, 300, gold), 0.05f) << "the three stars of level 1";

  tap("BackButton");
  tap("GarageButton");
  Picture garage = shoot("garage");
  ASSERT_TRUE(garage);
  EXPECT_GT(garage.share(215, 315, 300, 335, gold), 0.5f) << "the speed bar of the card";
  EXPECT_GT(garage.share(950, 580, 1230, 650, green), 0.5f) << "the drive button";
}

}  // namespace
