/*
 * Checks that player settings survive storage and take effect in the running game. One set of
 * sample values is saved, loaded back and compared field by field; the same set is then pushed
 * through the applier, the player input and the camera. The applier tests share a fixture that
 * wires one preferences store to an engine, a null renderer and an audio system, and clears the
 * global state afterwards. The last test works on a store file, which it closes and reopens to see
 * what a progress reset leaves behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderer.h"
#include "game/ghost/ghost_run.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"
#include "game/settings/GameSettings.h"
#include "game/settings/SettingsApplier.h"
#include "game/settings/graphics_quality.h"
#include "game/settings/reset_progress.h"
#include "game/settings/settings_apply.h"
#include "kit/player_input.h"
#include "kit/vehicle_camera.h"
#include "tests/support/scratch_dir.h"

namespace {

using game::GameSettings;
namespace keys = game::pref_keys;

// Other tests expect numbers taken from this set: the volumes 0.25 and 0.5, the gamepad response
// 1.5 and 0.3, and medium graphics, which becomes a render scale of 0.75. Change a value here and
// those expectations have to follow. The values must also stay within what loading accepts, or the
// round trip would give back defaults.
GameSettings unusual_settings() {
  GameSettings s;
  s.music_volume = 0.25f;
  s.effects_volume = 0.5f;
  s.control_scheme = kit::ControlScheme::steering_wheel;
  s.control_scheme_chosen = true;
  // Sensitivity comes first, then the dead zone.
  s.steering.gamepad = {1.5f, 0.3f};
  s.steering.tilt = {0.5f, 0.1f};
  s.camera = game::CameraPreset::top;
  s.graphics = game::GraphicsChoice::medium;
  s.shadows = false;
  s.speed_unit = game::SpeedUnit::mph;
  s.bindings[kit::DriveAction::throttle].key = engine::Key::r;
  s.bindings[kit::DriveAction::throttle].alt_key = engine::Key::count;
  s.bindings[kit::DriveAction::handbrake].pad = {kit::PadBinding::Kind::axis_negative, 3};
  // A value-initialised pad binding goes through the round trip too, so that state must come back
  // as itself and not as the action's usual binding.
  s.bindings[kit::DriveAction::steer_left].alt_pad = {};
  s.parking_top_view = s.parking_beep = s.corner_indicator = s.ghost = true;
  s.traffic_siren = s.rumble = s.camera_shake = false;
  return s;
}

// Non-fatal expectations let one run report every field that differs. Floats are compared exactly,
// because storing a value must not change it. A new setting has to be added here, otherwise the
// round-trip, default and reset tests say nothing about it.
void expect_same(const GameSettings& a, const GameSettings& b) {
  EXPECT_EQ(a.music_volume, b.music_volume);
  EXPECT_EQ(a.effects_volume, b.effects_volume);
  EXPECT_EQ(a.control_scheme, b.control_scheme);
  EXPECT_EQ(a.control_scheme_chosen, b.control_scheme_chosen);
  // Going through steer_response by index covers the devices that unusual_settings leaves at their
  // defaults as well.
  for (int d = 0; d < game::kSteerDeviceCount; ++d) {
    const auto device = static_cast<game::SteerDevice>(d);
    EXPECT_EQ(game::steer_response(a.steering, device).sensitivity,
              game::steer_response(b.steering, device).sensitivity);
    EXPECT_EQ(game::steer_response(a.steering, device).dead_zone, game::steer_response(b.steering, device).dead_zone);
  }
  EXPECT_EQ(a.camera, b.camera);
  EXPECT_EQ(a.graphics, b.graphics);
  EXPECT_EQ(a.shadows, b.shadows);
  EXPECT_EQ(a.speed_unit, b.speed_unit);
  for (int i = 0; i < kit::kDriveActionCount; ++i) {
    const kit::ActionBinding& x = a.bindings.actions[i];
    const kit::ActionBinding& y = b.bindings.actions[i];
    EXPECT_EQ(x.key, y.key) << i;
    EXPECT_EQ(x.alt_key, y.alt_key) << i;
    // Pads are compared in their encoded form, so two bindings count as the same when they encode
    // alike. The streamed index tells which action failed.
    EXPECT_EQ(game::encode_pad_binding(x.pad), game::encode_pad_binding(y.pad)) << i;
    EXPECT_EQ(game::encode_pad_binding(x.alt_pad), game::encode_pad_binding(y.alt_pad)) << i;
  }
  EXPECT_EQ(a.parking_top_view, b.parking_top_view);
  EXPECT_EQ(a.parking_beep, b.parking_beep);
  EXPECT_EQ(a.corner_indicator, b.corner_indicator);
  EXPECT_EQ(a.ghost, b.ghost);
  EXPECT_EQ(a.traffic_siren, b.traffic_siren);
  EXPECT_EQ(a.rumble, b.rumble);
  EXPECT_EQ(a.camera_shake, b.camera_shake);
}

TEST(GameSettings, FreshStoreGivesTheDefaultsWithTheAidsOff) {
  engine::PrefsStore store;
  const GameSettings s = game::load_game_settings(store);
  expect_same(s, GameSettings{});
  // The comparison above would still pass if a default were changed in GameSettings itself; these
  // lines pin the values a new player must get.
  EXPECT_FALSE(s.parking_beep || s.parking_top_view || s.corner_indicator || s.ghost);
  EXPECT_TRUE(s.traffic_siren);
  EXPECT_FALSE(s.control_scheme_chosen);
}

TEST(GameSettings, EverySettingSurvivesSaveAndLoadUnderItsOwnKeys) {
  engine::PrefsStore store;
  game::save_game_settings(store, unusual_settings());
  expect_same(game::load_game_settings(store), unusual_settings());
  // Walks what the save really wrote, so a setting stored under a key that pref_keys does not know
  // fails here without being listed. A settings key must not count as progress either, since a
  // progress reset has to leave settings alone.
  for (const engine::PrefEntry& e : store.entries()) {
    EXPECT_TRUE(keys::is_settings_key(e.key)) << e.key;
    EXPECT_TRUE(keys::describe(e.key).has_value()) << e.key;
    EXPECT_FALSE(keys::is_progress_key(e.key)) << e.key;
  }
}

// A bad value is expected to fall back to its own default, not to the nearest limit, and without
// an error.
TEST(GameSettings, OutOfRangeValuesReadAsTheirDefaults) {
  engine::PrefsStore store;
  store.set_float(keys::music_volume, 7.0f);
  store.set_float(keys::effects_volume, -1.0f);
  store.set_int(keys::control_scheme, 9);
  store.set_int(keys::camera_preset, -3);
  // On its own a render scale of 0.5 loads as the low preset. Getting the default here shows that
  // an invalid graphics value still counts as present and blocks the old key.
  store.set_int(keys::graphics, 9);
  store.set_float(keys::render_scale, 0.5f);  // the old setting counts only where the new one is absent
  store.set_int(keys::shadows, 5);
  // Text is rejected even when it matches the label the game shows for that unit.
  store.set_string(keys::speed_unit, "mph");
  store.set_float(keys::steer_sensitivity("gamepad"), 99.0f);
  store.set_float(keys::steer_dead_zone("tilt"), 0.95f);
  store.set_int(keys::binding_key("brake"), 4000);
  // A real key inside the valid range, yet still refused: being a known key is not enough for a
  // binding.
  store.set_int(keys::binding_key("throttle"), static_cast<int>(engine::Key::p));  // the pause key
  store.set_int(keys::binding_pad("brake"), 777);
  // A switch is stored as 0 or 1, so 2 is neither on nor off.
  store.set_int(keys::ghost, 2);
  expect_same(game::load_game_settings(store), GameSettings{});
}

TEST(GameSettings, ANewPlayerGetsAutoAndAnOldLoweredResolutionBecomesItsPreset) {
  struct Case {
    float old_scale;
    game::GraphicsChoice expected;
  };
  for (const Case& c : {Case{1.0f, game::GraphicsChoice::automatic}, Case{0.75f, game::GraphicsChoice::medium},
                        Case{0.5f, game::GraphicsChoice::low}}) {
    // A new store per case keeps the graphics key absent, which the fallback to the old scale
    // depends on.
    engine::PrefsStore store;
    store.set_float(keys::render_scale, c.old_scale);
    EXPECT_EQ(game::load_game_settings(store).graphics, c.expected) << c.old_scale;
  }
  engine::PrefsStore fresh;
  EXPECT_EQ(game::load_game_settings(fresh).graphics, game::GraphicsChoice::automatic);
}

TEST(GameSettings, SpeedUnits) {
  EXPECT_FLOAT_EQ(game::speed_in_unit(100.0f, game::SpeedUnit::kmh), 100.0f);
  // The input is in km/h: 100 / 1.609344 is about 62.1371, within the tolerance of 0.001.
  EXPECT_NEAR(game::speed_in_unit(100.0f, game::SpeedUnit::mph), 62.137f, 1e-3f);
  EXPECT_STREQ(game::speed_unit_label(game::SpeedUnit::mph), "mph");
}

// The high, medium and low members are indices into steps, so reordering the steps means changing
// them too. Medium points at step 1, whose scale of 0.75 the applier test reads back from the
// renderer.
engine::QualityLadder three_steps() {
  engine::QualityLadder ladder;
  ladder.steps = {
      {.label = "HIGH"}, {.label = "MEDIUM", .render_scale = 0.75f}, {.label = "LOW", .render_scale = 0.5f}};
  ladder.high = 0;
  ladder.medium = 1;
  ladder.low = 2;
  return ladder;
}

// Member order matters: quality is built from renderer and store, and audio from eng, so those
// must be declared first and are destroyed last.
class SettingsApplication : public testing::Test {
 protected:
  void SetUp() override {
    game::SaveData::bind_store(&store);
    renderer.install(eng);
    quality.install(eng);
  }
  // The engine shuts down while the store is still bound. The store binding and the control scheme
  // are global and would otherwise leak into the next test, the binding pointing at a store that
  // died with this fixture.
  void TearDown() override {
    eng.shutdown();
    game::SaveData::bind_store(nullptr);
    kit::set_control_scheme(kit::ControlScheme::touch_buttons);
  }
  engine::PrefsStore store;
  engine::Engine eng;
  engine::NullRenderer renderer;
  game::GraphicsQuality quality{three_steps(), renderer, store};
  engine::AudioSystem audio{eng, engine::AudioSystem::Mode::null};
};

TEST_F(SettingsApplication, TheApplierPutsStoredSoundAndGraphicsIntoEffectAtSceneStart) {
  game::save_game_settings(store, unusual_settings());
  // No frame is stepped before the checks, so the settings must be in force as soon as the
  // component is added.
  eng.active_scene().create_object("Settings").add_component<game::SettingsApplier>(true);
  EXPECT_FLOAT_EQ(audio.bus_volume(engine::AudioBus::music), 0.25f);
  EXPECT_FLOAT_EQ(audio.bus_volume(engine::AudioBus::effects), 0.5f);
  EXPECT_FLOAT_EQ(renderer.render_scale(), 0.75f);
  EXPECT_FALSE(renderer.shadows_enabled());
  EXPECT_EQ(kit::control_scheme(), kit::ControlScheme::steering_wheel);
  // The menu's sound switch is separate: volumes never unpause it.
  audio.set_paused(true);
  GameSettings louder = unusual_settings();
  louder.effects_volume = 1.0f;
  // One call has to do both jobs: change the live bus volume and write the new value to the store.
  eng.active_scene().find("Settings")->get_component<game::SettingsApplier>()->changed(louder);
  EXPECT_TRUE(audio.paused());
  EXPECT_FLOAT_EQ(audio.bus_volume(engine::AudioBus::effects), 1.0f);
  EXPECT_EQ(game::load_game_settings(store).effects_volume, 1.0f);
}

// Stored tilt and live joystick differ, so the result shows which one won. The applier's flag
// decides: false leaves the live scheme alone, true replaces it with the stored one.
TEST_F(SettingsApplication, ALevelKeepsTheCycledSchemeAndOnlyTheMenuRestoresTheStoredOne) {
  GameSettings s;
  s.control_scheme = kit::ControlScheme::tilt;
  game::save_game_settings(store, s);
  kit::set_control_scheme(kit::ControlScheme::joystick);  // cycled in a level
  eng.active_scene().create_object("LevelSettings").add_component<game::SettingsApplier>(false);
  EXPECT_EQ(kit::control_scheme(), kit::ControlScheme::joystick);
  eng.active_scene().create_object("MenuSettings").add_component<game::SettingsApplier>(true);
  EXPECT_EQ(kit::control_scheme(), kit::ControlScheme::tilt);
}

TEST_F(SettingsApplication, PlayerInputAndCameraFollowTheSettings) {
  const GameSettings s = unusual_settings();
  engine::SceneObject& car = eng.active_scene().create_object("Car");
  auto& input = car.add_component<kit::PlayerVehicleInput>();
  game::apply_player_input(input, s);
  EXPECT_EQ(input.bindings[kit::DriveAction::throttle].key, engine::Key::r);
  EXPECT_FLOAT_EQ(input.steering.gamepad.sensitivity, 1.5f);

  engine::Input in;
  in.set_key(engine::Key::r, true);
  in.set_pad_connected(true);
  in.set_pad_axis(engine::PadAxis::left_x, 0.25f);  // inside the 0.3 dead zone
  kit::TiltState tilt;
  kit::VehicleControls c = kit::map_player_controls(in, nullptr, kit::ControlScheme::touch_buttons, {}, tilt,
                                                    1.0f / 60.0f, input.bindings, input.steering);
  EXPECT_EQ(c.throttle, 1.0f);
  EXPECT_EQ(c.steer, 0.0f);
  in.set_pad_axis(engine::PadAxis::left_x, 0.5f);
  c = kit::map_player_controls(in, nullptr, kit::ControlScheme::touch_buttons, {}, tilt, 1.0f / 60.0f, input.bindings,
                               input.steering);
  // 0.5 is past the dead zone and is multiplied by the sensitivity: 0.5 * 1.5 = 0.75. The dead
  // zone is a plain cut-off; stretching the remaining range would give (0.5 - 0.3) / 0.7 * 1.5,
  // about 0.43.
  EXPECT_FLOAT_EQ(c.steer, 0.75f);

  engine::SceneObject& rig = eng.active_scene().create_object("Rig");
  auto& camera = rig.add_component<kit::VehicleCamera>();
  // The original framing is captured before any preset is applied and passed to each call, so
  // presets do not build on one another and chase can restore the exact distance.
  const game::CameraFraming chase{camera.distance_m, camera.height_m};
  game::apply_camera_preset(camera, game::CameraPreset::near, chase);
  EXPECT_LT(camera.distance_m, chase.distance_m);
  EXPECT_EQ(camera.view(), kit::CameraView::chase);
  game::apply_camera_preset(camera, game::CameraPreset::top, chase);
  EXPECT_EQ(camera.view(), kit::CameraView::top);
  game::apply_camera_preset(camera, game::CameraPreset::chase, chase);
  EXPECT_EQ(camera.distance_m, chase.distance_m);
  EXPECT_EQ(camera.view(), kit::CameraView::chase);
}

TEST(ResetProgress, ForgetsProgressAndBestRunsAndKeepsSettings) {
  const test_support::ScratchDir scratch("parvello-reset");
  const std::filesystem::path& dir = scratch.path;
  {
    // The inner scope closes the store before the same file is opened again below.
    engine::PrefsStore store(dir / "prefs.db");
    game::save_game_settings(store, unusual_settings());
    for (const char* k : {"coins", "LevelsUnlocked", "tutorial", "default_vehicle", "vehicle3", "levelStar4",
                          "Vehicle2rim", "Vehicle2spoiler1", "Vehicle0isDropLevel", "CustomsTutorial"}) {
      store.set_int(k, 5);
    }
    for (const char* k : {"siren", "rate", "rewardRate", "share", "unknown_tool_key"}) store.set_int(k, 1);
    store.set_string("SavedDate", "tomorrow");
    game::GhostRun run;
    run.level = 4;
    run.frames.resize(30);
    // Fatal on purpose: without a saved run, finding no best time after the reset would prove
    // nothing.
    ASSERT_TRUE(game::save_best_run(game::ghost_dir(store), run));

    // Ten is the number of progress keys set above. The deleted ghost run is not part of the
    // count, so a key added to that list raises this number.
    EXPECT_EQ(game::reset_progress(store), 10);
    EXPECT_FALSE(game::load_best_time(game::ghost_dir(store), 4).has_value());
  }
  // Reading from a second store shows that the removals reached the file and not just the first
  // store's memory.
  engine::PrefsStore reopened(dir / "prefs.db");
  EXPECT_FALSE(reopened.has_key("coins"));
  EXPECT_FALSE(reopened.has_key("levelStar4"));
  EXPECT_FALSE(reopened.has_key("Vehicle2rim"));
  for (const char* k : {"siren", "rate", "rewardRate", "share", "SavedDate", "unknown_tool_key"}) {
    EXPECT_TRUE(reopened.has_key(k)) << k;
  }
  expect_same(game::load_game_settings(reopened), unusual_settings());
  std::filesystem::remove_all(dir);
}

}  // namespace
