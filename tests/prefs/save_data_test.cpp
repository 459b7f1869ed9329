/*
 * Checks saved progress from both sides: values written through the static SaveData accessors are
 * read back straight from the preference store, and values put in the store are read through
 * SaveData. The fixture gives each of its tests a store on a scratch file and binds it. Because
 * the binding and the selected vehicle index are static, they have to be set up and released
 * around every test. The durability tests go further and open the same file with a second store,
 * so that only what reached the file counts. The PrefKeys tests cover how key names are built and
 * recognised.
 */
#include "game/progress/SaveData.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/progress/pref_keys.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/scratch_dir.h"

namespace {

using game::SaveData;
namespace keys = game::pref_keys;

struct SaveDataTest : ::testing::Test {
  SaveDataTest() {
    engine::set_log_quiet(true);
    store = std::make_unique<engine::PrefsStore>(dir / "prefs.db");
    SaveData::bind_store(store.get());
    // The index is static and keeps its value between tests, so a leftover 40 would redirect the
    // next VEHICLE() call.
    SaveData::Vehicle_index = 0;
  }
  ~SaveDataTest() override {
    // A destructor body runs before the members are destroyed, so SaveData lets go of the pointer
    // while the store still exists.
    SaveData::bind_store(nullptr);
    engine::set_log_quiet(false);
  }
  test_support::ScratchDir dir{"parvello-prefs"};
  std::unique_ptr<engine::PrefsStore> store;
};

TEST_F(SaveDataTest, FreshInstallDefaults) {
  EXPECT_EQ(SaveData::level(), 0);
  EXPECT_EQ(SaveData::tutorial(), 0);
  EXPECT_EQ(SaveData::Coins(), 200);
  EXPECT_EQ(SaveData::Vehicle_Selected(), 0);
  for (int i = 0; i < 6; ++i) {
    SaveData::Vehicle_index = i;
    EXPECT_EQ(SaveData::VEHICLE(), i == 0 ? 1 : 0) << i;
  }
  EXPECT_TRUE(store->entries().empty());  // reading writes nothing
}

TEST_F(SaveDataTest, PropertiesUseTheirKeysAndReadBackWhatWasWritten) {
  SaveData::set_level(7);
  SaveData::set_tutorial(1);
  SaveData::set_Coins(-5);  // no clamping
  SaveData::set_Vehicle_Selected(3);
  SaveData::Vehicle_index = 4;
  SaveData::set_VEHICLE(1);
  EXPECT_EQ(store->get_int("LevelsUnlocked"), 7);
  EXPECT_EQ(store->get_int("tutorial"), 1);
  EXPECT_EQ(store->get_int("coins"), -5);
  EXPECT_EQ(store->get_int("default_vehicle"), 3);
  EXPECT_EQ(store->get_int("vehicle4"), 1);
  EXPECT_FALSE(store->has_key("Vehicle4"));
  EXPECT_EQ(SaveData::VEHICLE(), 1);
  // Nothing was written for index 40, so it reads 0 and does not pick up the 1 stored for index 4.
  SaveData::Vehicle_index = 40;
  EXPECT_EQ(SaveData::VEHICLE(), 0);
}

TEST_F(SaveDataTest, VehicleZeroIsAlwaysOwnedButItsKeyIsStillWritten) {
  store->set_int("vehicle0", 0);
  EXPECT_EQ(SaveData::VEHICLE(), 1);
  SaveData::set_VEHICLE(0);
  // The fallback of -1 tells a stored 0 apart from a missing key; the getter's 1 is applied on
  // reading and never replaces the stored value.
  EXPECT_EQ(store->get_int("vehicle0", -1), 0);
  EXPECT_EQ(SaveData::VEHICLE(), 1);
}

TEST_F(SaveDataTest, APurchaseIsOnDiskBeforeItsResultShowsAndSurvivesAKill) {
  SaveData::bind_store(nullptr);
  store.reset();  // the child is the one running copy
  const pid_t pid = fork();
  if (pid == 0) {
    engine::PrefsStore child_store(dir / "prefs.db");
    SaveData::bind_store(&child_store);
    // What the garage's buy button does before the car shows as owned.
    SaveData::Vehicle_index = 2;
    SaveData::set_VEHICLE(1);
    SaveData::set_Coins(4321);
    // Setters can return before their commit is synced, so without this wait the kill below could
    // arrive first and lose the purchase.
    SaveData::wait_until_saved();
    // SIGKILL cannot be caught and runs no destructors, so closing child_store cannot be what
    // saves the values. It also keeps the child from returning into the test runner.
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  engine::PrefsStore reopened(dir / "prefs.db");
  EXPECT_EQ(reopened.get_int("coins"), 4321);
  EXPECT_EQ(reopened.get_int("vehicle2"), 1);
}

TEST_F(SaveDataTest, ASetterReturnsWhileTheDiskStillSyncsAndTheCommitLandsDurably) {
  fault_vfs::State& vfs = fault_vfs::install();
  // Assigning the new store destroys the old one, so the old one is unbound first.
  SaveData::bind_store(nullptr);
  store = std::make_unique<engine::PrefsStore>(dir / "vfs.db");
  SaveData::bind_store(store.get());
  // Counted after the store is open, so syncs made while opening it cannot satisfy the later
  // comparison.
  const int syncs_before = vfs.wal_syncs;
  vfs.hold_syncs = true;
  alarm(20);  // a setter that waits for the held sync ends the test here
  SaveData::set_Coins(777);
  SaveData::set_level(4);
  alarm(0);
  EXPECT_EQ(SaveData::Coins(), 777);  // the game reads its own write at once
  EXPECT_TRUE(store->saving());
  // The sync has to be released before waiting: the alarm is already cancelled, so nothing would
  // end a wait on a held sync.
  vfs.hold_syncs = false;
  SaveData::wait_until_saved();
  EXPECT_FALSE(store->saving());
  EXPECT_GT(vfs.wal_syncs, syncs_before);  // each commit was a synced one
  store.reset();
  engine::PrefsStore reopened(dir / "vfs.db");
  EXPECT_EQ(reopened.get_int("coins"), 777);
  EXPECT_EQ(reopened.get_int("LevelsUnlocked"), 4);
}

// Each flag starts as true and the two integers as nonzero, so both a skipped flag and an integer
// wiped to 0 would show.
TEST_F(SaveDataTest, ResetClearsTheFlagsOnly) {
  SaveData::_current_level_selected = 12;
  SaveData::Vehicle_index = 3;
  for (bool* flag : {&SaveData::is_loading, &SaveData::is_pause_ad, &SaveData::is_fail_ad, &SaveData::is_skip_ad,
                     &SaveData::is_complete_ad, &SaveData::is_next_scene_ad, &SaveData::is_game_completed,
                     &SaveData::is_game_failed}) {
    *flag = true;
  }
  SaveData::RESET();
  EXPECT_EQ(SaveData::_current_level_selected, 12);
  EXPECT_EQ(SaveData::Vehicle_index, 3);
  for (bool flag :
       {SaveData::is_loading, SaveData::is_pause_ad, SaveData::is_fail_ad, SaveData::is_skip_ad,
        SaveData::is_complete_ad, SaveData::is_next_scene_ad, SaveData::is_game_completed, SaveData::is_game_failed}) {
    EXPECT_FALSE(flag);
  }
}

TEST(SaveDataStore, UnboundFallsBackToMemory) {
  SaveData::bind_store(nullptr);
  EXPECT_FALSE(SaveData::store().saves_to_disk());
  SaveData::set_Coins(10);
  EXPECT_EQ(SaveData::Coins(), 10);
  // Clearing brings back the default of 200 and keeps the 10 from lingering in the fallback store.
  SaveData::store().clear();
  EXPECT_EQ(SaveData::Coins(), 200);
}

TEST(PrefKeys, CompoundKeysJoinWithoutSeparators) {
  EXPECT_EQ(keys::levelStar(12), "levelStar12");
  EXPECT_EQ(keys::vehicle_owned(4), "vehicle4");
  EXPECT_EQ(keys::rim(3), "Vehicle3rim");
  EXPECT_EQ(keys::rim_owned(3, 5), "Vehicle3rim5");
  EXPECT_EQ(keys::spoiler_owned(0, 0), "Vehicle0spoiler0");
  EXPECT_EQ(keys::isDropLevel(10), "Vehicle10isDropLevel");
  EXPECT_EQ(keys::frontCamber(2), "Vehicle2frontCamber");
  EXPECT_EQ(keys::sensor(1), "Vehicle1sensor");
}

TEST(PrefKeys, DescribesEveryKeyOfTheIndexAndNothingElse) {
  using engine::PrefType;
  // Similar names can differ in type: isDropLevel is stored as a real, isRearCamber as an integer.
  const std::tuple<const char*, PrefType, engine::PrefValue> known[] = {
      {"LevelsUnlocked", PrefType::integer, 0},
      {"coins", PrefType::integer, 200},
      {"vehicle12", PrefType::integer, 0},
      {"levelStar30", PrefType::integer, 0},
      {"siren", PrefType::integer, 0},
      {"DISTANCE", PrefType::real, 0.0f},
      {"Vehicle3rim", PrefType::integer, 0},
      {"Vehicle3rim5", PrefType::integer, 0},
      {"Vehicle0dropLevel", PrefType::real, -0.025f},
      {"Vehicle0isDropLevel", PrefType::real, 0.0f},
      {"Vehicle7spoiler2", PrefType::integer, 0},
      {"Vehicle1isRearCamber", PrefType::integer, 0},
  };
  for (const auto& [key, type, value] : known) {
    const auto info = keys::describe(key);
    ASSERT_TRUE(info) << key;
    EXPECT_EQ(info->type, type) << key;
    EXPECT_EQ(info->value, value) << key;
  }
  EXPECT_EQ(keys::describe("SavedDate")->default_kind, keys::DefaultKind::now);
  EXPECT_EQ(keys::describe("XAIX")->default_kind, keys::DefaultKind::scene_angle);
  // Near misses of valid keys: wrong case, a missing, negative or zero-padded index, trailing
  // characters. "vehicle04" is refused although 04 equals 4, because the key builder writes
  // "vehicle4".
  for (const char* unknown : {"Coins", "vehicle", "vehicle04", "vehicle-1", "Vehicle3", "Vehicle3Rim", "vehicle3rim",
                              "levelStar", "Vehicle3rim5x", "Vehicle3dropLevel2", "LevelsUnlocked "}) {
    EXPECT_FALSE(keys::describe(unknown)) << unknown;
  }
}

}  // namespace
