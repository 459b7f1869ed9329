/*
 * Checks how the daily reward stores the moment of its next payment, counts down to it and pays
 * out. The first tests work on a bare preferences store: the countdown text, then dates saved and
 * read under several cultures. The later ones run the menu scene with the reward's clock replaced
 * by a settable one, so a day passes by assignment while frames drive the label. The current
 * culture is shared by the whole process, so tests that change it set it back to the invariant one
 * at their end or choose their own at the start.
 */
#include <gtest/gtest.h>

#include "engine/core/culture.h"
#include "engine/prefs/prefs_store.h"
#include "game/ads/DateTimeExtension.h"
#include "game/ads/oneDayReward.h"
#include "game/progress/pref_keys.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

namespace keys = game::pref_keys;
constexpr engine::DateTime kNoon{2026, 12, 22, 12, 0, 0};

// Whole days are dropped, not turned into hours: 25 hours reads 1:0:0, and exactly 24 hours would
// read 0:0:0.
TEST(Countdown, HoursMinutesSecondsWithoutLeadingZerosOrDays) {
  EXPECT_EQ(game::countdown_text(23 * 3600 + 5 * 60 + 9), "23:5:9");
  EXPECT_EQ(game::countdown_text(25 * 3600), "1:0:0");
  EXPECT_EQ(game::countdown_text(0), "0:0:0");
}

TEST(SavedDate, ReadsWithTheCurrentCultureThenTheInvariantOne) {
  engine::PrefsStore prefs;
  engine::set_current_culture(engine::Culture::en_us());
  game::DateTimeExtension::SaveDate(prefs, kNoon, "SavedDate");
  EXPECT_EQ(prefs.get_string("SavedDate"), "12/22/2026 12:00:00 PM");
  EXPECT_EQ(game::DateTimeExtension::GetSavedDate(prefs, "SavedDate", {}), kNoon);
  // Replaces the text with the invariant form while German becomes current, so the text and the
  // current culture disagree.
  prefs.set_string("SavedDate", engine::Culture::invariant().format_date_time(kNoon));
  engine::set_current_culture(engine::Culture::de_de());
  EXPECT_EQ(game::DateTimeExtension::GetSavedDate(prefs, "SavedDate", {}), kNoon);
  engine::set_current_culture(engine::Culture::invariant());
}

// A store from before the neutral copy holds the text alone, in the culture of that day.
TEST(SavedDate, TextAloneReadsAfterAChangeBetweenAnyCulturesTheGameWrites) {
  // Three cultures for writing and three for reading give nine pairs, including those where
  // nothing changed.
  const engine::Culture cultures[] = {engine::Culture::invariant(), engine::Culture::en_us(), engine::Culture::de_de()};
  // Day 22 cannot pass for a month, so day-first and month-first texts stay distinct. An hour
  // after noon makes the PM mark count where a culture writes one.
  const engine::DateTime evening{2026, 12, 22, 21, 5, 9};
  for (const engine::Culture& written_in : cultures) {
    for (const engine::Culture& read_in : cultures) {
      SCOPED_TRACE(std::string(written_in.name()) + " -> " + std::string(read_in.name()));
      // A new store for each pair keeps a date left by the previous pair from answering the read.
      engine::PrefsStore prefs;
      prefs.set_string("SavedDate", written_in.format_date_time(evening));
      engine::set_current_culture(read_in);
      EXPECT_EQ(game::DateTimeExtension::ReadSavedDate(prefs, "SavedDate"), evening);
      // The fallback differs from the stored moment, so a read that failed would show up as noon.
      EXPECT_EQ(game::DateTimeExtension::GetSavedDate(prefs, "SavedDate", kNoon), evening);
    }
  }
  engine::set_current_culture(engine::Culture::invariant());
}

// SaveDate writes two keys: the text in the current culture and, under the same name with Iso
// added, a form that no culture affects.
TEST(SavedDate, TheNeutralCopyIsPreferredAndTheTextKeyKept) {
  engine::PrefsStore prefs;
  engine::set_current_culture(engine::Culture::de_de());
  game::DateTimeExtension::SaveDate(prefs, kNoon, "SavedDate");
  EXPECT_EQ(prefs.get_string("SavedDate"), "22.12.2026 12:00:00");
  EXPECT_EQ(prefs.get_string("SavedDateIso"), "2026-12-22T12:00:00");
  // The text was written day-first in German; reading it back under US English must still give the
  // same moment.
  engine::set_current_culture(engine::Culture::en_us());
  EXPECT_EQ(game::DateTimeExtension::ReadSavedDate(prefs, "SavedDate"), kNoon);
  // A neutral copy that does not read falls back to the text; without either the moment is now.
  for (const char* bad : {"", "2026-13-22T12:00:00", "2026-12-22 12:00:00", "2026-12-22T12:00:00Z"}) {
    // The rejected forms are an empty string, month 13, a space in place of the T, and a trailing
    // Z. The copy must match its one layout exactly.
    prefs.set_string("SavedDateIso", bad);
    prefs.set_string("SavedDate", "12/22/2026 12:00:00 PM");
    EXPECT_EQ(game::DateTimeExtension::ReadSavedDate(prefs, "SavedDate"), kNoon) << bad;
  }
  // With the text gone, the neutral copy alone is enough, and the empty fallback date is not used.
  prefs.delete_key("SavedDate");
  prefs.set_string("SavedDateIso", "2026-12-22T12:00:00");
  EXPECT_EQ(game::DateTimeExtension::GetSavedDate(prefs, "SavedDate", {}), kNoon);
  engine::set_current_culture(engine::Culture::invariant());
}

// The two cases differ in what they leave behind. A missing date returns the given moment and
// stores nothing, while an unreadable one is replaced in the store by that moment.
TEST(SavedDate, MissingIsNowAndUnreadableIsNowRewritten) {
  engine::PrefsStore prefs;
  EXPECT_EQ(game::DateTimeExtension::GetSavedDate(prefs, "SavedDate", kNoon), kNoon);
  EXPECT_FALSE(prefs.has_key("SavedDate"));
  for (const char* bad : {"", "tomorrow", "99/99/2026 12:00:00", "12/22/2026 25:61:00"}) {
    prefs.set_string("SavedDate", bad);
    EXPECT_EQ(game::DateTimeExtension::GetSavedDate(prefs, "SavedDate", kNoon), kNoon) << bad;
    // ReadSavedDate is given no moment, so noon here has to come from the store.
    EXPECT_EQ(game::DateTimeExtension::ReadSavedDate(prefs, "SavedDate"), kNoon) << bad;
  }
  prefs.set_int("SavedDate", 5);  // a value of another type
  EXPECT_EQ(game::DateTimeExtension::GetSavedDate(prefs, "SavedDate", kNoon), kNoon);
}

// Runs the reward inside the menu with a clock the test sets. The player starts with 200 coins, so
// a balance of 700 means one payment of 500.
class DailyReward : public MenuFixture {
 protected:
  // The base SetUp comes first because it creates the runtime. US English is fixed because a test
  // compares the stored date as text.
  void SetUp() override {
    MenuFixture::SetUp();
    engine::set_current_culture(engine::Culture::en_us());
    returning_player();
  }
  // The menu has to be open before its clock can be replaced, and by then the countdown has
  // already started. Showing the panel again restarts it on the new clock. The lambda reads the
  // member at each call, so later assignments to clock take effect without another setup.
  void open_with_clock() {
    open_menu();
    reward().now = [this] { return clock; };
    show_again();
  }
  // The countdown restarts on every activation; this runs it on the test's clock.
  void show_again() {
    reward().object().set_active(false);
    reward().object().set_active(true);
    frames(1);
  }
  // Looked up afresh on each call because open_menu loads the scene again. The menu must be open,
  // since the result is dereferenced unchecked.
  game::oneDayReward& reward() {
    return *engine::find_element(eng(), "DailyReward")->get_component<game::oneDayReward>();
  }
  bool can_collect() {
    return engine::find_element(eng(), "DailyRewardButton")->get_component<engine::Button>()->interactable;
  }
  engine::DateTime clock = kNoon;
};

TEST_F(DailyReward, FirstRunIsReadyThenCollectLocksForADay) {
  open_with_clock();
  EXPECT_EQ(text("DailyTimer"), "Collect Reward!!");
  EXPECT_TRUE(can_collect());
  tap_ok("DailyRewardButton");
  tap("DailyRewardButton");  // a double tap pays once
  // Calling the method directly bypasses the disabled button, so the lock must hold in the method
  // as well.
  reward().GetReward();
  EXPECT_EQ(game::SaveData::Coins(), 700);
  EXPECT_EQ(prefs().get_string(std::string(keys::SavedDate)), "12/23/2026 12:00:00 PM");
  EXPECT_FALSE(can_collect());
  // A full 24 hours would print as 0:0:0 because days are dropped, so the label starts one second
  // lower.
  EXPECT_EQ(text("DailyTimer"), "23:59:59") << "at once, not 0:0:0";
  clock = engine::add_seconds(kNoon, 2);
  // 1.05 seconds is 63 frames, enough for a one-second refresh. The clock is two seconds on, so
  // 86400 - 2 = 86398 seconds remain, which is 23:59:58.
  seconds(1.05f);
  EXPECT_EQ(text("DailyTimer"), "23:59:58");
}

TEST_F(DailyReward, CountdownEndsWithoutReloadingAndClockForwardUnlocks) {
  game::DateTimeExtension::SaveDate(prefs(), engine::add_seconds(kNoon, 3), std::string(keys::SavedDate));
  open_with_clock();
  EXPECT_FALSE(can_collect());
  EXPECT_EQ(text("DailyTimer"), "0:0:3");
  // The same open menu has to notice the jump: no reload and no new activation happens before the
  // check.
  clock = engine::add_seconds(kNoon, 2 * 3600);  // the device clock jumps forward past the moment
  seconds(2.1f);
  EXPECT_TRUE(can_collect());
  EXPECT_EQ(text("DailyTimer"), "Collect Reward!!");
}

// A moment 30 days ahead is cut to 24 hours from now, and the shortened date is written back to
// the store.
TEST_F(DailyReward, ClockSetBackCountsAsOneDayAtMost) {
  game::DateTimeExtension::SaveDate(prefs(), engine::add_seconds(kNoon, 30 * 24 * 3600), std::string(keys::SavedDate));
  open_with_clock();
  EXPECT_FALSE(can_collect());
  EXPECT_EQ(text("DailyTimer"), "23:59:59");
  EXPECT_EQ(game::DateTimeExtension::ReadSavedDate(prefs(), std::string(keys::SavedDate)),
            engine::add_seconds(kNoon, 24 * 3600));
  // Exactly the stored moment already counts as reached.
  clock = engine::add_seconds(kNoon, 24 * 3600);
  seconds(2.1f);
  EXPECT_TRUE(can_collect());
}

TEST_F(DailyReward, UnreadableDateMakesTheRewardAvailable) {
  open_with_clock();
  // Nothing was collected yet, so this text is the sole saved date. It is replaced by now, which
  // counts as reached, and the reward opens.
  prefs().set_string(std::string(keys::SavedDate), "garbage");
  show_again();
  EXPECT_TRUE(can_collect());
  EXPECT_EQ(text("DailyTimer"), "Collect Reward!!");
  EXPECT_EQ(game::DateTimeExtension::ReadSavedDate(prefs(), std::string(keys::SavedDate)), kNoon);
  tap_ok("DailyRewardButton");
  EXPECT_EQ(game::SaveData::Coins(), 700);
}

TEST_F(DailyReward, CountdownRestartsWhenThePanelIsShownAgain) {
  open_with_clock();
  tap_ok("DailyRewardButton");
  tap_ok("GarageButton");
  // The day runs out while the garage is open: 25 hours is one hour past the lock.
  clock = engine::add_seconds(kNoon, 25 * 3600);
  tap_ok("GaragePanel/BackButton");
  frames(1);
  EXPECT_TRUE(can_collect());
  EXPECT_EQ(text("DailyTimer"), "Collect Reward!!");
}

TEST_F(DailyReward, ChangingTheLocaleNeverReopensACollectedReward) {
  const std::pair<engine::Culture, engine::Culture> changes[] = {
      {engine::Culture::en_us(), engine::Culture::de_de()},
      {engine::Culture::de_de(), engine::Culture::en_us()},
      {engine::Culture::de_de(), engine::Culture::invariant()},
  };
  for (const auto& [collected_in, played_in] : changes) {
    SCOPED_TRACE(std::string(collected_in.name()) + " -> " + std::string(played_in.name()));
    game::SaveData::set_Coins(200);
    // Both keys have to go, as either one alone would carry the last pass's date into this one.
    prefs().delete_key(std::string(keys::SavedDate));
    prefs().delete_key(std::string(keys::SavedDateIso));
    engine::set_current_culture(collected_in);
    clock = kNoon;
    open_with_clock();
    tap_ok("DailyRewardButton");
    EXPECT_EQ(game::SaveData::Coins(), 700);
    engine::set_current_culture(played_in);
    clock = engine::add_seconds(kNoon, 3600);
    show_again();
    EXPECT_FALSE(can_collect());
    // One hour of the 24 has passed, leaving 23:0:0 whichever culture reads the date.
    EXPECT_EQ(text("DailyTimer"), "23:0:0");
    reward().GetReward();
    EXPECT_EQ(game::SaveData::Coins(), 700);
    clock = engine::add_seconds(kNoon, 24 * 3600);
    show_again();
    EXPECT_TRUE(can_collect());
  }
  engine::set_current_culture(engine::Culture::invariant());
}

// A reward collected by a version that kept no neutral copy, then the player's culture changed.
TEST_F(DailyReward, AnOldStoreCollectedInAnotherCultureStaysLocked) {
  struct Case {
    engine::Culture collected_in, played_in;
  };
  for (const Case& c : {Case{engine::Culture::de_de(), engine::Culture::en_us()},
                        Case{engine::Culture::en_us(), engine::Culture::de_de()},
                        Case{engine::Culture::en_us(), engine::Culture::invariant()}}) {
    SCOPED_TRACE(std::string(c.collected_in.name()) + " -> " + std::string(c.played_in.name()));
    // A neutral copy would be preferred to the text and hide the case under test.
    prefs().delete_key(std::string(keys::SavedDateIso));
    prefs().set_string(std::string(keys::SavedDate),
                       c.collected_in.format_date_time(engine::add_seconds(kNoon, 86400)));
    engine::set_current_culture(c.played_in);
    // The stored moment is 86400 seconds after noon, so an hour later 82800 seconds remain, shown
    // as 23:0:0.
    clock = engine::add_seconds(kNoon, 3600);
    open_with_clock();
    EXPECT_FALSE(can_collect());
    EXPECT_EQ(text("DailyTimer"), "23:0:0");
  }
  engine::set_current_culture(engine::Culture::invariant());
}

}  // namespace
}  // namespace menu_test
