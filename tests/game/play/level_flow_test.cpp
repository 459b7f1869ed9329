// A level from briefing to result, as the player sees it: set-up, the intro, parking, the tally,
// and what the store holds afterwards.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/GameManager.h"
#include "game/progress/SaveData.h"
#include "game/vehicle/VehicleBody.h"
#include "tests/game/play/play_fixture.h"

namespace play_test {
namespace {

using game::SaveData;

class LevelFlow : public PlayFixture {};

TEST_F(LevelFlow, SetUpBuildsTheChosenLevelWithTheCarAboveTheSpawnPoint) {
  start_level(3);
  game::GameManager& m = gm();
  EXPECT_EQ(text("LevelCaption"), "LEVEL 3");
  EXPECT_TRUE(shown("MissionPanel"));
  EXPECT_EQ(text("MissionText"), "Park the car in spot 3");
  engine::SceneObject* levels = m.City->child(0);
  for (std::size_t i = 0; i < levels->child_count(); ++i) {
    EXPECT_EQ(levels->child(i)->active_self(), i == 3) << "level child " << i;
  }
  ASSERT_TRUE(m._vehicles);
  EXPECT_EQ(m._vehicles->name, "Car0");
  EXPECT_EQ(m.totalStars, 3);
  EXPECT_FALSE(shown("HUD"));
  ASSERT_EQ(analytics_.count("level_start"), 1);
  EXPECT_EQ(analytics_.events[0].level_index(), 3);
  const float exposure = m.skyBox->get_float("_Exposure");
  EXPECT_FLOAT_EQ(exposure, m.isDay ? 1.0f : 0.05f);
}

TEST_F(LevelFlow, BriefingThenIntroFlightThenHud) {
  start_level(1);
  seconds(1.0f);
  EXPECT_FALSE(shown("HUD")) << "the HUD waits for the briefing";
  close_briefing_and_wait_intro();
  EXPECT_TRUE(shown("HUD"));
  EXPECT_EQ(text("ParkingLeft"), "PARKING LEFT: 1");
  EXPECT_FALSE(shown("ParkGauge"));
}

TEST_F(LevelFlow, StraightParkPaysAndRecordsBeforeTheTallyEnds) {
  start_level(1);
  close_briefing_and_wait_intro();
  place_in_current_spot();
  seconds(1.0f);
  EXPECT_TRUE(shown("ParkGauge"));
  seconds(4.0f);
  EXPECT_TRUE(SaveData::is_game_completed);
  EXPECT_EQ(text("GameOverText"), "LEVEL COMPLETE");
  seconds(2.5f);  // _completed, then MissionComplete(0.25): the panel opens
  EXPECT_TRUE(shown("CompletePanel"));
  // Level 1 first time: 50, three stars beating no record: 300. Paid as the panel opens.
  EXPECT_EQ(coins(), 200 + 50 + 300);
  EXPECT_EQ(SaveData::level(), 1);
  EXPECT_EQ(pref("levelStar1"), 3);
  seconds(8.0f);
  EXPECT_EQ(text("TotalCoins"), "350");
  EXPECT_EQ(text("LevelCoins"), "50");
  EXPECT_EQ(text("StarCoins"), "300");
  EXPECT_EQ(text("Balance"), "550");
  EXPECT_EQ(analytics_.count("level_complete"), 1);
  EXPECT_EQ(coins(), 550) << "the count-up only displays";
}

}  // namespace
}  // namespace play_test
