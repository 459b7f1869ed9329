/*
 * Runs the two timed splash loaders and the loading screen on a small engine of its own, with four
 * scenes built in code. A test loads a scene by index, ticks at 60 frames a second and watches the
 * active scene's name, the bar and the percent text. The loading screen's object starts inactive,
 * and switching it on is what starts the load.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_build.h"
#include "game/menu/Inro.h"
#include "game/menu/_loading_screen.h"
#include "game/menu/introLoader.h"

namespace {

// The order of registration fixes the indices used below: Intro is 0, Splash 1, Menu 2 and Level
// 3. The pointers to the loading screen's parts stay null until Menu has been loaded.
struct LoadersTest : ::testing::Test {
  LoadersTest() : ui(eng) {
    eng.provide<engine::Input>(&input);
    eng.register_scene("Intro", [](engine::Scene& s) {
      s.create_object("intro").add_component<game::introLoader>().LoadingTime = 15.0f;
    });
    eng.register_scene("Splash", [](engine::Scene& s) {
      s.create_object("splash").add_component<game::Inro>();  // default wait: 8 s
    });
    eng.register_scene("Menu", [this](engine::Scene& s) {
      auto& canvas = engine::make_canvas(s, "Canvas");
      auto& holder = canvas.object().create_child("Loading");
      holder.set_active(false);
      screen = &holder.add_component<game::_loading_screen>();
      screen->_scene_index = 3;
      bar = &engine::make_image(holder, "Bar", {0.5f, 0.5f}, {400, 20}, {0, 0}, {1, 1, 1, 1});
      bar->fill_method = engine::FillMethod::horizontal;
      bar->set_fill_amount(0.0f);
      percent = &engine::make_text(holder, "Percent", {0.5f, 0.5f}, {200, 40}, {0, 40}, "");
      screen->_loading_bar = bar;
      screen->_loading_percentage = percent;
      loading = &holder;
    });
    eng.register_scene("Level", [](engine::Scene&) {});
  }
  // Seconds of game time until the active scene changes from `from`.
  float seconds_until_change(const std::string& from) {
    const float dt = 1.0f / 60.0f;
    float t = 0.0f;
    // The limit of 60 s ends the wait if the scene never changes, and the caller's comparison then
    // fails on the time.
    while (eng.active_scene().name() == from && t < 60.0f) {
      eng.tick(dt);
      t += dt;
    }
    return t;
  }
  // Members are destroyed in reverse order, so the engine goes before the input it was given, and
  // the Ui before the engine it was built on.
  engine::Input input;
  engine::Engine eng;
  engine::Ui ui;
  game::_loading_screen* screen = nullptr;
  engine::Image* bar = nullptr;
  engine::Text* percent = nullptr;
  engine::SceneObject* loading = nullptr;
};

TEST_F(LoadersTest, SplashLoadersWaitTheirTimeThenLoadTheNextScene) {
  eng.load_scene(0);
  EXPECT_NEAR(seconds_until_change("Intro"), 15.0f, 2.0f / 60.0f);
  EXPECT_EQ(eng.active_scene().name(), "Splash");
  EXPECT_NEAR(seconds_until_change("Splash"), 8.0f, 2.0f / 60.0f);
  EXPECT_EQ(eng.active_scene().name(), "Menu");
}

TEST_F(LoadersTest, SplashWaitIsGameTimeSoAPausedGameHoldsIt) {
  eng.load_scene(0);
  eng.time().time_scale = 0.0f;
  // Twenty seconds of ticks would outlast the 15 s wait if it ran on real time.
  for (int i = 0; i < 60 * 20; ++i) eng.tick(1.0f / 60.0f);
  EXPECT_EQ(eng.active_scene().name(), "Intro");
}

TEST_F(LoadersTest, LoadingScreenFillsTheBarAndShowsPercentThenSwitches) {
  eng.load_scene(2);
  eng.tick(1.0f / 60.0f);
  loading->set_active(true);
  // The first pass runs at once: progress 0 -> empty bar, "0 %".
  EXPECT_FLOAT_EQ(bar->fill_amount, 0.0f);
  EXPECT_EQ(percent->text, "0 %");
  std::vector<std::string> shown;
  // The text dies with the Menu scene during the last tick. The Ref turns false then, where the
  // raw pointer would dangle.
  engine::Ref<engine::Text> watched(percent);
  while (eng.active_scene().name() == "Menu") {
    eng.tick(1.0f / 60.0f);
    if (watched) shown.push_back(watched->text);
  }
  EXPECT_EQ(eng.active_scene().name(), "Level");
  // 0.3, 0.6, 0.9 of progress: the bar passes a third and two thirds and ends full.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "33 %"), shown.end());
  // Progress counts against 0.9: 0.3 / 0.9 shows as 33 % and 0.9 / 0.9 as 100 %.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "100 %"), shown.end());
}

TEST_F(LoadersTest, LoadThatIsDoneAtOnceLeavesBarAndTextAlone) {
  eng.load_scene(2);
  screen->_scene_index = 99;  // no such scene: the engine reports the load done at once
  // A marker text shows whether the loader wrote anything, even an empty string.
  percent->text = "untouched";
  loading->set_active(true);
  EXPECT_EQ(percent->text, "untouched");
  EXPECT_FLOAT_EQ(bar->fill_amount, 0.0f);
}

}  // namespace
