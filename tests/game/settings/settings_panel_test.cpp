/*
 * Works the settings screen through the menu as a player would and checks a change in up to three
 * places: the text on the control, the settings read back from the store, and the running engine.
 * Tests write progress or settings to the store first and then open the menu, since a visit starts
 * from what is stored. Calling open_menu again stands for a later visit. The control scheme is
 * global to the process, so it is put back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/slider.h"
#include "game/ghost/ghost_run.h"
#include "game/settings/GameSettings.h"
#include "game/settings/SettingsPanel.h"
#include "kit/control_scheme.h"
#include "tests/game/menu/menu_fixture.h"

namespace {

class SettingsScreen : public menu_test::MenuFixture {
 protected:
  // Without this a test that ends on joystick or tilt would hand that scheme to the next one.
  void TearDown() override {
    kit::set_control_scheme(kit::ControlScheme::touch_buttons);
    MenuFixture::TearDown();
  }
  // Looked up on each call, because opening the menu again replaces the scene and a kept reference
  // would go stale.
  game::SettingsPanel& panel() { return *eng().active_scene().find("Settings")->get_component<game::SettingsPanel>(); }
  // Reads the store afresh, so a check against it proves the value was saved and not just held by
  // the panel.
  game::GameSettings stored() { return game::load_game_settings(prefs()); }
  void open_settings() {
    tap_ok("SettingsButton");
    ASSERT_TRUE(visible("SettingsPanel"));
  }
};

TEST_F(SettingsScreen, TheChooserGreetsAFirstStartAndItsAnswerIsKept) {
  // Marks the player as past the guided first run; without it the menu leads to the tutorial and
  // the chooser stays away.
  returning_player();
  open_menu();
  ASSERT_TRUE(visible("SchemeChooser"));
  tap_ok("ChooseJoystick");
  EXPECT_FALSE(visible("SchemeChooser"));
  EXPECT_EQ(kit::control_scheme(), kit::ControlScheme::joystick);
  EXPECT_TRUE(stored().control_scheme_chosen);
  EXPECT_EQ(stored().control_scheme, kit::ControlScheme::joystick);

  // The next visit starts from the stored scheme and asks no more.
  kit::set_control_scheme(kit::ControlScheme::tilt);
  // The scheme in force is tilt by now, so finding joystick afterwards shows it came from the
  // store.
  open_menu();
  EXPECT_FALSE(visible("SchemeChooser"));
  EXPECT_EQ(kit::control_scheme(), kit::ControlScheme::joystick);
}

TEST_F(SettingsScreen, TheChooserWaitsForTheEndOfTheGuidedFirstRun) {
  open_menu();  // the first-run path: straight to the tutorial
  EXPECT_FALSE(visible("SchemeChooser"));
  // Picking a scheme in the settings screen answers it too.
  returning_player();
  open_menu();
  ASSERT_TRUE(visible("SchemeChooser"));
  open_settings();
  // The chooser itself is never answered here; one change of scheme in the settings, then closing
  // them, is enough to dismiss it.
  tap_ok("ControlScheme");
  tap_ok("SettingsClose");
  EXPECT_FALSE(visible("SchemeChooser"));
  EXPECT_EQ(stored().control_scheme, kit::ControlScheme::tilt);
}

TEST_F(SettingsScreen, EveryControlChangesItsOwnSettingAndShowsIt) {
  returning_player();
  open_menu();
  open_settings();
  EXPECT_EQ(engine::tap(eng(), "PlayButton"), engine::TapOutcome::blocked);  // the screen covers the menu

  tap_ok("CameraPreset");
  EXPECT_EQ(text("CameraPreset"), "NEAR");
  // A new player is on AUTO, and the screen says which step it chose (headless: the ladder's start).
  EXPECT_EQ(text("Quality"), "AUTO (HIGH)");
  tap_ok("Quality");
  EXPECT_EQ(text("Quality"), "HIGH");
  tap_ok("Quality");
  EXPECT_EQ(text("Quality"), "MEDIUM");
  tap_ok("ShadowsSwitch");
  EXPECT_EQ(text("ShadowsSwitch"), "OFF");
  tap_ok("SpeedUnits");
  EXPECT_EQ(text("SpeedUnits"), "MPH");
  // These four start OFF and are turned on, while the switches tapped below start ON and are
  // turned off. Every one ends away from its default, so an unsaved change would show up in the
  // stored values.
  for (const char* name : {"TopViewSwitch", "BeepSwitch", "CornersSwitch", "GhostSwitch"}) {
    EXPECT_EQ(text(name), "OFF") << name;
    tap_ok(name);
    EXPECT_EQ(text(name), "ON") << name;
  }
  tap_ok("TrafficSirenSwitch");
  tap_ok("RumbleSwitch");
  EXPECT_EQ(text("RumbleSwitch"), "OFF");
  EXPECT_EQ(text("CameraShakeSwitch"), "ON");
  tap_ok("CameraShakeSwitch");

  auto* effects = engine::find_element(eng(), "EffectsVolume")->get_component<engine::Slider>();
  effects->set_value(0.4f);
  tap_ok("SteerDevice");
  EXPECT_EQ(text("SteerDevice"), "GAMEPAD");
  // The slider edits the device shown by SteerDevice, now the gamepad, which is why the keyboard's
  // dead zone is still expected to be 0 below.
  engine::find_element(eng(), "SteerDeadZone")->get_component<engine::Slider>()->set_value(0.25f);

  // Read while the screen is still open, so the changes must be saved as they are made and not on
  // closing.
  const game::GameSettings s = stored();
  EXPECT_EQ(s.camera, game::CameraPreset::near);
  EXPECT_EQ(s.graphics, game::GraphicsChoice::medium);
  EXPECT_FALSE(s.shadows);
  EXPECT_EQ(s.speed_unit, game::SpeedUnit::mph);
  EXPECT_TRUE(s.parking_top_view && s.parking_beep && s.corner_indicator && s.ghost);
  EXPECT_FALSE(s.traffic_siren || s.rumble || s.camera_shake);
  EXPECT_FLOAT_EQ(s.effects_volume, 0.4f);
  EXPECT_FLOAT_EQ(s.steering.gamepad.dead_zone, 0.25f);
  EXPECT_FLOAT_EQ(s.steering.keyboard.dead_zone, 0.0f);
  // In effect at once.
  EXPECT_FLOAT_EQ(eng().get<engine::AudioSystem>()->bus_volume(engine::AudioBus::effects), 0.4f);
  // 0.75 is the render scale of the MEDIUM step chosen above.
  EXPECT_FLOAT_EQ(eng().get<engine::Renderer>()->render_scale(), 0.75f);
  EXPECT_FALSE(eng().get<engine::Renderer>()->shadows_enabled());

  tap_ok("SettingsClose");
  EXPECT_FALSE(visible("SettingsPanel"));
  EXPECT_TRUE(visible("PlayButton"));
}

TEST_F(SettingsScreen, TheMenuSoundSwitchStillSilencesEverything) {
  returning_player();
  open_menu();
  const auto sources = eng().active_scene().find("Settings")->get_components_in_children<engine::AudioSource>();
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0]->bus, engine::AudioBus::music);
  EXPECT_TRUE(sources[0]->is_playing());
  const engine::AudioClip& music = *sources[0]->clip;
  int peak = 0;
  // Samples are widened to int first, since the magnitude of -32768 does not fit in 16 bits.
  for (std::int16_t v : music.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_LT(peak, 30000);                                                   // no clipping
  EXPECT_LT(std::abs(music.samples.front() - music.samples.back()), 1500);  // a seamless loop
  open_settings();
  // Full music volume rules out a low slider as the cause of the silence checked next.
  engine::find_element(eng(), "MusicVolume")->get_component<engine::Slider>()->set_value(1.0f);
  tap_ok("SettingsClose");
  tap_ok("SoundOn");
  EXPECT_TRUE(eng().get<engine::AudioSystem>()->paused());
  EXPECT_FALSE(game::MainMenu::isMusic);
}

TEST_F(SettingsScreen, RemappingWaitsOutADriftingStickAndTakesTheNextPress) {
  returning_player();
  open_menu();
  open_settings();
  tap_ok("RemapButton");
  ASSERT_TRUE(visible("RemapPanel"));
  engine::Input& in = runtime_->input();
  in.set_pad_connected(true);
  // The stick is already off centre when the wait begins. The readings that follow stray at most
  // 0.32 from that 0.3 (at 0.62), and none of them may be taken as the player's choice.
  in.set_pad_axis(engine::PadAxis::right_x, 0.3f);
  tap_ok("Pad_handbrake");
  EXPECT_TRUE(panel().waiting_for_input());
  EXPECT_EQ(text("Pad_handbrake"), "...");
  for (float drift : {0.35f, 0.5f, 0.62f, 0.4f}) {
    in.set_pad_axis(engine::PadAxis::right_x, drift);
    frames(1);
  }
  EXPECT_TRUE(panel().waiting_for_input());
  in.set_pad_button(engine::PadButton::y, true);
  frames(1);
  in.set_pad_button(engine::PadButton::y, false);
  // No frame has run since the release, so the press alone must have ended the wait.
  EXPECT_FALSE(panel().waiting_for_input());
  EXPECT_EQ(text("Pad_handbrake"), "Y");

  tap_ok("Key_throttle");
  in.set_key(engine::Key::n, true);
  frames(1);
  in.set_key(engine::Key::n, false);
  EXPECT_EQ(text("Key_throttle"), "N");
  EXPECT_EQ(stored().bindings[kit::DriveAction::throttle].key, engine::Key::n);
  EXPECT_EQ(stored().bindings[kit::DriveAction::handbrake].pad.index, static_cast<int>(engine::PadButton::y));

  // Back during a wait only ends the wait; the next back closes the page, then the screen.
  tap_ok("Key_brake");
  in.press_back();
  frames(1);
  EXPECT_FALSE(panel().waiting_for_input());
  EXPECT_TRUE(visible("RemapPanel"));
  // The cancelled wait leaves the action on the key it had.
  EXPECT_EQ(stored().bindings[kit::DriveAction::brake].key, engine::Key::down);
  in.press_back();
  frames(1);
  EXPECT_FALSE(visible("RemapPanel"));
  EXPECT_TRUE(visible("SettingsPanel"));
  in.press_back();
  frames(1);
  EXPECT_FALSE(visible("SettingsPanel"));
  EXPECT_TRUE(visible("MenuPanel"));
}

// The run has 100 frames, which at 60 a second is 1.6667 seconds. The expected text is 0:01.66, so
// hundredths are cut off and not rounded up to 1.67. Level 1 has no saved run and shows an empty
// text.
TEST_F(SettingsScreen, TheLevelGridShowsTheBestTimeOfEachLevel) {
  returning_player();
  game::SaveData::set_level(3);
  game::GhostRun run;
  run.level = 2;
  run.frames.resize(100);
  ASSERT_TRUE(game::save_best_run(game::ghost_dir(prefs()), run));
  open_menu();
  EXPECT_EQ(text("2/BestTime"), "BEST 0:01.66");
  EXPECT_EQ(text("1/BestTime"), "");
}

// Answers No first and checks that the coins are untouched, then answers Yes. Progress, stars and
// the best run are all stored beforehand with values a new player lacks, so each check can tell a
// real reset from data that was never there.
TEST_F(SettingsScreen, ResetAsksFirstThenForgetsProgressButKeepsSettings) {
  returning_player(5000);
  game::SaveData::set_level(7);
  prefs().set_int("levelStar3", 3);
  game::GameSettings s;
  // Ghost is off by default, so finding it on after the reset proves the settings were kept and
  // not rebuilt from defaults.
  s.ghost = true;
  s.control_scheme_chosen = true;
  game::save_game_settings(prefs(), s);
  game::GhostRun run;
  run.level = 3;
  run.frames.resize(100);
  ASSERT_TRUE(game::save_best_run(game::ghost_dir(prefs()), run));
  open_menu();
  open_settings();
  tap_ok("ResetProgressButton");
  ASSERT_TRUE(visible("ResetConfirm"));
  tap_ok("ResetNo");
  EXPECT_FALSE(visible("ResetConfirm"));
  EXPECT_EQ(game::SaveData::Coins(), 5000);

  tap_ok("ResetProgressButton");
  tap_ok("ResetYes");
  frames(2);
  // A new player's purse: the reset brings back the starting 200 coins, not zero.
  EXPECT_EQ(game::SaveData::Coins(), 200);
  EXPECT_EQ(game::SaveData::level(), 0);
  EXPECT_EQ(prefs().get_int("levelStar3", 0), 0);
  EXPECT_EQ(game::best_time_text(3), "");
  EXPECT_TRUE(stored().ghost);
  EXPECT_EQ(scene(), "MainMenu");
}

}  // namespace
