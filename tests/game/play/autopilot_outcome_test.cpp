// Every shipped level played by the autopilot in the real gameplay scene, checked the way the
// player sees the end: the result panel up, the coins the tally pays for a first completion with
// three stars, and the records the store keeps.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/autopilot.h"
#include "app/runtime.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/ui_find.h"
#include "game/ads/_ads_manager.h"
#include "game/progress/SaveData.h"
#include "tests/support/autopilot_fixture.h"

namespace {

// Ads never fill here, so the tally follows the outcome at once.
class AutopilotOutcome : public test_support::AutopilotFixture {
 protected:
  void SetUp() override { start("parvello_play_autopilot_", "nofill"); }
};

TEST_P(AutopilotOutcome, WonLevelShowsItsPanelPaysAndRecords) {
  const int level = GetParam();
  std::ostringstream report;
  const app::AutopilotResult r = app::run_autopilot(*runtime_, level, report);
  ASSERT_TRUE(r.won()) << report.str();
  ASSERT_EQ(r.stars, 3) << report.str();
  engine::Engine& eng = runtime_->engine();
  for (int i = 0; i < 60 * 12 && !engine::is_visible(eng, level == 0 ? "TutorialComplete" : "CompletePanel"); ++i) {
    runtime_->step(runtime_->fixed_frame_seconds());
  }
  if (level == 0) {
    EXPECT_TRUE(engine::is_visible(eng, "TutorialComplete"));
    EXPECT_EQ(game::SaveData::Coins(), 200) << "the tutorial pays nothing";
    return;
  }
  EXPECT_TRUE(engine::is_visible(eng, "CompletePanel"));
  // First completion: L x 50, and 3 x 100 for beating an empty record.
  EXPECT_EQ(game::SaveData::Coins(), 200 + level * 50 + 300);
  EXPECT_EQ(game::SaveData::level(), level);
  EXPECT_EQ(game::SaveData::store().get_int("levelStar" + std::to_string(level), 0), 3);
  // Every fifth level asks for a rating first; "later" lets the tally go on.
  if (engine::is_visible(eng, "RateUsPanel")) {
    EXPECT_EQ(engine::tap(eng, "LaterButton"), engine::TapOutcome::done);
  }
  // The tally's count-up then shows the same numbers that were paid.
  for (int i = 0; i < 60 * 12; ++i) runtime_->step(runtime_->fixed_frame_seconds());
  EXPECT_EQ(engine::text_of(eng, "TotalCoins").value_or(""), std::to_string(level * 50 + 300));
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, AutopilotOutcome, ::testing::Range(0, 31),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::string(info.param < 10 ? "0" : "") + std::to_string(info.param);
                         });

}  // namespace
