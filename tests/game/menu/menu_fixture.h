#pragma once
// A headless run of the real menu scene: the app's runtime (store, physics, audio, UI, services) on
// a fresh data folder, scene 0 "MainMenu" from the real builder and scene 1 a stand-in "GamePlay".
// Links are recorded and logged, never opened (a headless runtime does that itself).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "content/data/loaded.h"
#include "content/menu/menu_scene.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/ads/_ads_manager.h"
#include "game/ads/ad_ids.h"
#include "game/menu/MainMenu.h"
#include "game/progress/SaveData.h"
#include "services/desktop_services.h"
#include "tests/support/scratch_dir.h"

namespace menu_test {

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.path;
    app::Options options;
    options.headless = true;
    options.data_dir = dir_.string();
    runtime_ = std::make_unique<app::Runtime>(options);
    eng().register_scene("MainMenu", [](engine::Scene& s) { content::build_menu_scene(s); });
    eng().register_scene("GamePlay", [](engine::Scene& s) { s.create_object("Level"); });
    game::MainMenu::isTutorial = false;
    game::MainMenu::isMusic = true;
    game::SaveData::Vehicle_index = 0;
    game::SaveData::_current_level_selected = 0;
  }
  void TearDown() override {
    runtime_.reset();
    std::filesystem::remove_all(dir_);
  }

  engine::Engine& eng() { return runtime_->engine(); }
  engine::PrefsStore& prefs() { return runtime_->prefs(); }
  services::DesktopServices& services() { return runtime_->services(); }

  // The façade lives in the first scene of the game; here it is made once, before the menu.
  void add_ads() {
    auto& object = eng().persistent_scene().create_object("Ads");
    object.add_component<game::_ads_manager>(game::load_ad_ids(content::default_data_dir() + "/ads.json"));
  }
  // A player who has finished the first-run path.
  void returning_player(int coins = 200) {
    game::SaveData::set_tutorial(1);
    game::SaveData::set_Coins(coins);
  }
  void open_menu() {
    eng().load_scene("MainMenu");
    frames(3);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime_->step(runtime_->fixed_frame_seconds());
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  game::MainMenu& menu() { return *game::MainMenu::instance; }
  bool visible(const std::string& name) { return engine::is_visible(eng(), name); }
  bool active(const std::string& name) {
    engine::SceneObject* o = engine::find_element(eng(), name);
    return o && o->active_in_hierarchy();
  }
  std::string text(const std::string& name) { return engine::text_of(eng(), name).value_or("<none>"); }
  // Taps as a finger would, then lets a frame run.
  engine::TapOutcome tap(const std::string& name) {
    engine::TapOutcome outcome = engine::tap(eng(), name);
    frames(1);
    return outcome;
  }
  void tap_ok(const std::string& name) { ASSERT_EQ(tap(name), engine::TapOutcome::done) << name; }
  std::string scene() { return eng().active_scene().name(); }

  test_support::ScratchDir scratch_{"parvello-menu"};
  std::filesystem::path dir_;
  std::unique_ptr<app::Runtime> runtime_;
};

}  // namespace menu_test
