// A save edited by hand or by a cheat tool: negative or overflowing coins, levels beyond the last,
// vehicles that do not exist, junk text, every key of the wrong type, customisation values far
// outside their sliders. The real menu and gameplay scenes start on it headless, the player taps
// through the menu, the garage and the shop and finishes a level, and what the game shows and
// stores stays sane: no crash, nothing drawn at a non-finite place, a level grid of real levels,
// a garage on a real car, no purchase the balance cannot pay, and no payout that lowers a balance.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/runtime.h"
#include "app/scenario/scenario.h"
#include "app/scenario/steps.h"
#include "content/data/loaded.h"
#include "content/gameplay/gameplay_scene.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/menu/MainMenu.h"
#include "game/play/GameManager.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"
#include "game/settings/GameSettings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using engine::PrefValue;

// NaN makes every ordered comparison false, so a check written as "below minimum or above maximum"
// lets it through. That is why it is tried separately from infinity.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Valid vehicle indices are 0 to 14.
constexpr int kVehicleCount = 15;
constexpr int kLastLevel = 30;

// The name serves as the test's suffix and as the scenario name in reports, so it must be unique
// and made of letters, digits or underscores, as GoogleTest requires of parameter names.
struct TamperedSave {
  std::string name;
  std::vector<std::pair<std::string, PrefValue>> values;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TamperedSave. Failure messages then show the name instead of a dump of the stored values.
void PrintTo(const TamperedSave& save, std::ostream* out) { *out << save.name; }

// The date text is surrounded by bytes that are not valid text, and a NUL lies inside the string,
// so code that treats it as a C string sees less than its full size.
std::string junk_bytes() {
  std::string s = "\xff\xfe\x00\x01garbage\x7f\xc3(";
  s.push_back('\0');
  s += "12/31/9999 11:59:59 PM\xe2\x82";
  return s;
}

// Each entry runs through all the parameterised tests below. The C++ type of a value selects the
// stored type, so 1 and 1.0f are different inputs; keep the suffixes and the explicit std::string
// when editing.
std::vector<TamperedSave> tampered_saves() {
  const std::string junk = junk_bytes();
  return {
      {"NegativeCoins", {{"tutorial", 1}, {"coins", -5000}}},
      {"CoinsAtTheLimit", {{"tutorial", 1}, {"coins", INT_MAX}}},
      {"CoinsAtTheLowLimit", {{"tutorial", 1}, {"coins", INT_MIN}}},
      {"LevelsBeyondTheLast",
       {{"tutorial", 1}, {"LevelsUnlocked", 999}, {"levelStar1", 99}, {"levelStar2", -7}, {"levelStar31", 3}}},
      {"NegativeLevels", {{"tutorial", 1}, {"LevelsUnlocked", -20}}},
      {"UnknownVehicle", {{"tutorial", 1}, {"default_vehicle", 77}, {"vehicle77", 1}, {"vehicle1", 5}}},
      {"NegativeVehicle", {{"tutorial", 1}, {"default_vehicle", -3}, {"vehicle-3", 1}}},
      {"TutorialNeitherZeroNorOne", {{"tutorial", 5}, {"CustomsTutorial", -1}, {"siren", 9}, {"rate", -1}}},
      {"GarbageStrings", {{"tutorial", 1}, {"SavedDate", junk}, {"coins", 1000}, {"share", 1}, {"rewardRate", 2}}},
      {"DateFarInTheFuture", {{"tutorial", 1}, {"SavedDate", std::string("12/31/9999 11:59:59 PM")}}},
      {"EveryKeyOfTheWrongType",
       {{"tutorial", std::string("yes")},
        {"coins", std::string("lots")},
        {"LevelsUnlocked", 3.5f},
        {"default_vehicle", 2.5f},
        {"vehicle1", std::string("owned")},
        {"levelStar1", std::string("three")},
        {"siren", 1.0f},
        {"rate", std::string("")},
        {"rewardRate", 0.5f},
        {"share", junk},
        {"SavedDate", 12345},
        {"XAIX", std::string("north")},
        {"YAIX", 7},
        {"DISTANCE", std::string("far")},
        {"CustomsTutorial", 1.0f},
        {"Vehicle0isFrontCamber", 1.0f},
        {"Vehicle0frontCamber", std::string("-6")},
        {"Vehicle0isDropLevel", 1},
        {"Vehicle0dropLevel", std::string("low")},
        {"Vehicle0spoiler", 2.0f},
        {"Vehicle0rim", junk},
        {"Vehicle0sensor", 1.0f}}},
      {"CustomisationOutOfRange",
       {{"tutorial", 1},
        {"Vehicle0isFrontCamber", 1},
        {"Vehicle0frontCamber", 1000000},
        {"Vehicle0isRearCamber", 1},
        {"Vehicle0rearCamber", INT_MIN},
        {"Vehicle0isDropLevel", 1.0f},
        {"Vehicle0dropLevel", kNaN},
        {"Vehicle0spoiler", 999},
        {"Vehicle0spoiler999", 1},
        {"Vehicle0rim", -4},
        {"Vehicle0rim-4", 1},
        {"Vehicle0sensor", 7},
        {"XAIX", kNaN},
        {"YAIX", kInf},
        {"DISTANCE", -1e30f}}},
      {"SettingsOutOfRange",
       {{"tutorial", 1},
        {"settings.music_volume", kInf},
        {"settings.effects_volume", -3.0f},
        {"settings.control_scheme", 99},
        {"settings.control_scheme_chosen", 7},
        {"settings.camera", -1},
        {"settings.render_scale", kNaN},
        {"settings.graphics", 77},
        {"settings.shadows", 2},
        {"settings.speed_unit", INT_MIN},
        {"settings.steer_sensitivity.keyboard", 1e30f},
        {"settings.steer_dead_zone.gamepad", -kInf},
        {"settings.bind.throttle.key", INT_MAX},
        {"settings.bind.steer_left.pad", -123456},
        {"settings.bind.brake.key", std::string("space")},
        {"settings.ghost", junk}}},
      {"InfiniteRideHeight",
       {{"tutorial", 1},
        {"Vehicle0isDropLevel", 1.0f},
        {"Vehicle0dropLevel", -kInf},
        {"Vehicle0rim", INT_MAX},
        {"Vehicle0spoiler", INT_MIN},
        {"XAIX", 1e30f},
        {"YAIX", -kInf},
        {"DISTANCE", kNaN}}},
  };
}

// Every object of the active scene that is placed at a non-finite point.
std::vector<std::string> non_finite_objects(engine::Engine& eng) {
  std::vector<std::string> bad;
  // An explicit stack replaces recursion, so a deep hierarchy cannot exhaust the call stack. The
  // raw pointers stay valid because nothing changes the scene during the walk.
  std::vector<const engine::SceneObject*> stack;
  for (const auto& root : eng.active_scene().roots()) stack.push_back(root.get());
  while (!stack.empty()) {
    const engine::SceneObject* o = stack.back();
    stack.pop_back();
    const glm::vec3 p = o->transform().position();
    // One NaN or infinite coordinate is enough to report the object, and its children are still
    // visited.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) bad.push_back(o->name);
    for (std::size_t i = 0; i < o->child_count(); ++i) stack.push_back(o->child(i));
  }
  return bad;
}

// Keeps a failure message short: twelve names give the first ten followed by ", ... (12)", ten
// names give just the list, and none gives an empty string.
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < 10; ++i) out += (i ? ", " : "") + names[i];
  if (names.size() > 10) out += ", ... (" + std::to_string(names.size()) + ")";
  return out;
}

// The order in SetUp is the point of this fixture: the save is written to disk, the static game
// state is cleared, and then the runtime starts on that directory, as it would for a player whose
// file was edited.
class TamperedSaveTest : public ::testing::TestWithParam<TamperedSave> {
 protected:
  void SetUp() override {
    {
      // Scoped so that the store is flushed and closed before the runtime opens the same file.
      engine::PrefsStore store(engine::prefs_file(dir_.path));
      for (const auto& [key, value] : GetParam().values) store.set(key, value);
      store.flush();
    }
    // These statics outlive a test. Left alone, the car or level chosen in one case would carry
    // over into the next and hide what its save does.
    game::SaveData::Vehicle_index = 0;
    game::SaveData::_current_level_selected = 0;
    game::SaveData::RESET();
    game::MainMenu::isTutorial = false;
    game::MainMenu::isMusic = true;
    app::Options options;
    options.headless = true;
    options.ads = "nofill";  // no interstitial between the level and its tally
    options.data_dir = dir_.path.string();
    runtime_ = std::make_unique<app::Runtime>(options);
    runtime_->register_game_scenes();
    // Registers the scene when the call above has not done so. The path is captured by value
    // because the builder can run long after this local is gone.
    if (eng().scene_index("GamePlay") < 0) {
      const std::string data = runtime_->game_data().string();
      eng().register_scene("GamePlay", [data](engine::Scene& s) { content::build_gameplay_scene(s, data); });
    }
  }
  void TearDown() override { runtime_.reset(); }

  engine::Engine& eng() { return runtime_->engine(); }
  // Time advances by a fixed step per frame and not by the wall clock, so a slow machine plays the
  // same game.
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime_->step(runtime_->fixed_frame_seconds());
  }
  // Assumes 60 frames a second and rounds to the nearest frame: 3.0 gives 180.5, cut to 180.
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Taps what is there; a control the tampered state hides or locks is simply not tapped.
  void tap(const std::string& name) {
    // One frame beforehand lets pending interface changes settle; two afterwards let the tap and
    // what it triggers be processed before the caller looks.
    frames(1);
    engine::tap(eng(), name);
    frames(2);
  }
  void expect_everything_finite(const std::string& where) {
    const auto bad = non_finite_objects(eng());
    EXPECT_TRUE(bad.empty()) << where << ": objects at a non-finite place: " << joined(bad);
  }
  // Adds the full report to the test output on failure and returns the result, so that callers can
  // stop with ASSERT_TRUE.
  bool run_script(const std::string& text) {
    app::StepRegistry steps;
    app::add_all_steps(steps);
    app::ScenarioResult result = app::run_scenario(text, GetParam().name, steps, *runtime_);
    if (!result.passed) ADD_FAILURE() << result.report.dump(2);
    return result.passed;
  }

  // Declared before the runtime, so the directory outlives it even without TearDown.
  fuzz::ScratchDir dir_{"tampered"};
  std::unique_ptr<app::Runtime> runtime_;
};

TEST_P(TamperedSaveTest, MenuGarageAndShopShowItSanely) {
  ASSERT_TRUE(eng().load_scene("MainMenu"));
  frames(3);
  ASSERT_TRUE(game::MainMenu::instance) << "the menu did not start";
  game::MainMenu& menu = *game::MainMenu::instance;
  EXPECT_TRUE(engine::text_of(eng(), "CoinsText").has_value());

  // The menu's rewards never lower a balance.
  const int before_rewards = game::SaveData::Coins();
  tap("DailyRewardButton");
  tap("RateButton");
  // With the balance at INT_MAX, a reward that wrapped round would turn it negative and fail here,
  // while one capped at the limit passes.
  EXPECT_GE(game::SaveData::Coins(), before_rewards) << "a reward lowered the balance";

  // The level grid opens real levels only: at least the first, at most all thirty.
  tap("PlayButton");
  if (menu.level_panel) {
    int open = 0;
    for (std::size_t i = 0; i < menu.level_panel->child_count(); ++i) {
      auto* button = menu.level_panel->child(i)->get_component<engine::Button>();
      // Adds 1 for a child with an enabled button and 0 for anything else, including children that
      // have no button.
      open += button && button->interactable;
    }
    EXPECT_GE(open, 1);
    EXPECT_LE(open, kLastLevel);
  }
  if (menu.completionText) {
    // "<size=20 >%NN</size> \nCOMPLETED": a share of the real levels, 0 to 100.
    const std::string& t = menu.completionText->text;
    const auto percent = t.find('%');
    ASSERT_NE(percent, std::string::npos) << t;
    // Parsing starts after the percent sign and stops at the closing tag, so "%40</size>" gives
    // 40. Text that reads as NaN fails both bounds.
    const double shown = std::strtod(t.c_str() + percent + 1, nullptr);
    EXPECT_GE(shown, 0.0) << t;
    EXPECT_LE(shown, 100.0) << t;
  }
  engine::Input& input = runtime_->input();
  input.press_back();
  frames(2);

  // The garage is on a car that exists, however the selection was stored, and browsing stays on
  // real cars.
  const int coins_before = game::SaveData::Coins();
  tap("GarageButton");
  EXPECT_GE(game::SaveData::Vehicle_index, 0);
  EXPECT_LT(game::SaveData::Vehicle_index, kVehicleCount);
  // Two steps forward and three back end one before the starting car, so a start at index 0 also
  // tries to go below the first one.
  for (const char* step : {"Next", "Next", "Prev", "Prev", "Prev"}) {
    tap(step);
    EXPECT_GE(game::SaveData::Vehicle_index, 0) << step;
    EXPECT_LT(game::SaveData::Vehicle_index, kVehicleCount) << step;
  }
  tap("BuyButton");
  // Below 5000 coins the purchase must be refused outright, leaving the balance exactly as it was.
  // From 5000 up, only the floor below applies.
  if (coins_before < 5000) {
    EXPECT_EQ(game::SaveData::Coins(), coins_before) << "a car was sold the balance cannot pay for";
  }
  // A balance that was already negative may stay so but must not sink further: 1000 gives a floor
  // of 0, -5000 a floor of -5000.
  EXPECT_GE(game::SaveData::Coins(), std::min(coins_before, 0)) << "a purchase drove the balance below zero";

  // Every page of the shop, and a try at buying on each.
  tap("CustomizeButton");
  for (const char* page : {"CamberTab", "HeightTab", "SpoilerTab", "RimTab", "SensorTab"}) {
    tap(page);
    // The buy buttons of all five pages are tried on each page, so a button that stays reachable
    // on the wrong page gets tapped too.
    for (const char* buy :
         {"FrontCamberBuyButton", "HeightBuyButton", "spoilerBuyButton", "rimBuyButton", "sensorBuyButton"}) {
      tap(buy);
    }
    // A purchase may ask for confirmation or report a lock; tapping both clears whichever appeared
    // before the next page is opened.
    tap("ConfirmBuy");
    tap("LockOk");
    EXPECT_GE(game::SaveData::Coins(), std::min(coins_before, 0)) << page;
  }
  // Frames between the two presses let them count as separate ones.
  input.press_back();
  frames(2);
  input.press_back();
  frames(2);

  // Gives animations and physics time to spread a bad stored value into object positions before
  // the whole scene is scanned.
  seconds(3.0f);
  expect_everything_finite("menu");
}

TEST_P(TamperedSaveTest, LevelPlaysAndItsTallyPaysSanely) {
  // Taken before the level starts, so the comparison at the end covers the entire run.
  const int coins_before = game::SaveData::Coins();
  ASSERT_TRUE(run_script("play 1\nbrief\n"));
  // The script leaves the runtime in the level, which lets the test look at the live manager
  // between two scripts.
  game::GameManager* gm = game::GameManager::_instance.get();
  ASSERT_TRUE(gm);
  ASSERT_TRUE(gm->_vehicles) << "no car was spawned";
  // A broken ride height or camber may show only once the car has been simulated, hence the wait
  // before the scan.
  seconds(2.0f);
  expect_everything_finite("level 1 after two seconds");
  // The last wait lets the tally finish paying out; reading the coins earlier could miss the
  // payout.
  ASSERT_TRUE(run_script("place spot\nwait 5\nexpect outcome complete\nwait for CompletePanel 10\nwait 9\n"));
  // Equality is allowed, because a balance at INT_MAX has no room to grow; a wrapped sum would be
  // negative and fail.
  EXPECT_GE(game::SaveData::Coins(), coins_before) << "finishing a level lowered the balance";
  // Holds for a save that began with -20 unlocked levels too: finishing level 1 must leave a
  // usable count.
  EXPECT_GE(game::SaveData::level(), 1) << "the finished level was not recorded";
  expect_everything_finite("after the tally");
}

// Needs no scene, just the runtime's own store. It asks for values within range and not for
// particular defaults, so it fits every save in the list; a NaN would fail these comparisons as
// well.
TEST_P(TamperedSaveTest, SettingsAreReadInsideTheirRanges) {
  const game::GameSettings settings = game::load_game_settings(runtime_->prefs());
  for (float volume : {settings.music_volume, settings.effects_volume}) {
    EXPECT_GE(volume, 0.0f);
    EXPECT_LE(volume, 1.0f);
  }
  // An enum can hold a number that matches none of its enumerators, so the choices are checked as
  // integers.
  EXPECT_GE(static_cast<int>(settings.graphics), 0);
  EXPECT_LT(static_cast<int>(settings.graphics), game::kGraphicsChoiceCount);
  EXPECT_GE(static_cast<int>(settings.camera), 0);
  // The 2 here and the 1 for the speed unit are the highest values allowed; adding a preset or a
  // unit means raising them.
  EXPECT_LE(static_cast<int>(settings.camera), 2);
  EXPECT_GE(static_cast<int>(settings.speed_unit), 0);
  EXPECT_LE(static_cast<int>(settings.speed_unit), 1);
  for (int d = 0; d < game::kSteerDeviceCount; ++d) {
    const kit::SteerResponse& r = game::steer_response(settings.steering, static_cast<game::SteerDevice>(d));
    EXPECT_GE(r.sensitivity, game::kMinSteerSensitivity) << d;
    EXPECT_LE(r.sensitivity, game::kMaxSteerSensitivity) << d;
    EXPECT_GE(r.dead_zone, 0.0f) << d;
    EXPECT_LE(r.dead_zone, game::kMaxSteerDeadZone) << d;
  }
}

// The lambda puts the save's name into the test name, so a single case can be selected with a
// filter such as "*NegativeCoins".
INSTANTIATE_TEST_SUITE_P(Saves, TamperedSaveTest, ::testing::ValuesIn(tampered_saves()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
