// A level from briefing to result, as the player sees it: set-up, the intro, parking, the tally,
// and what the store holds afterwards.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_rect.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/GameManager.h"
#include "game/progress/SaveData.h"
#include "game/vehicle/VehicleBody.h"
#include "kit/vehicle_controller.h"
#include "tests/game/play/play_fixture.h"
#include "tests/support/screen_check.h"

namespace play_test {
namespace {

using game::SaveData;

// A test that drives the car first calls start_level, then either close_briefing_and_wait_intro
// or, for the race in level 4, a tap on StartButton, and only then places or moves the car. Checks
// read labels, panels and the static SaveData flags, so they depend on how much time seconds() and
// frames() have let pass.
class LevelFlow : public PlayFixture {};

TEST_F(LevelFlow, SetUpBuildsTheChosenLevelWithTheCarAboveTheSpawnPoint) {
  start_level(3);
  game::GameManager& m = gm();
  EXPECT_EQ(text("LevelCaption"), "LEVEL 3");
  EXPECT_TRUE(shown("MissionPanel"));
  EXPECT_EQ(text("MissionText"), "Park the car in spot 3");
  // The level objects sit under the first child of City, and the child index is the level number
  // itself: level 3 is child 3, not child 2.
  engine::SceneObject* levels = m.City->child(0);
  for (std::size_t i = 0; i < levels->child_count(); ++i) {
    EXPECT_EQ(levels->child(i)->active_self(), i == 3) << "level child " << i;
  }
  ASSERT_TRUE(m._vehicles);
  EXPECT_EQ(m._vehicles->name, "Car0");
  EXPECT_EQ(m.totalStars, 3);
  EXPECT_FALSE(shown("HUD"));
  // events[0] is read on the next line, so a wrong count has to stop the test here.
  ASSERT_EQ(analytics_.count("level_start"), 1);
  EXPECT_EQ(analytics_.events[0].level_index(), 3);
  const float exposure = m.skyBox->get_float("_Exposure");
  // The test does not choose day or night; it takes whichever isDay says and only requires the
  // matching exposure, 1.0 or 0.05.
  EXPECT_FLOAT_EQ(exposure, m.isDay ? 1.0f : 0.05f);
}

TEST_F(LevelFlow, BriefingThenIntroFlightThenHud) {
  start_level(1);
  // Nobody has tapped the briefing away, so a whole second passing must not be enough to bring up
  // the HUD.
  seconds(1.0f);
  EXPECT_FALSE(shown("HUD")) << "the HUD waits for the briefing";
  close_briefing_and_wait_intro();
  EXPECT_TRUE(shown("HUD"));
  EXPECT_EQ(text("ParkingLeft"), "PARKING LEFT: 1");
  EXPECT_FALSE(shown("ParkGauge"));
}

// The car goes off with the result card, but a still stand-in of it stays where it parked, and the
// camera circles it, keeping it left of the card (the screen's middle); after a failure the
// camera hovers over the failure spot the same way.
TEST_F(LevelFlow, ResultCardsShowTheCarBesideThem) {
  // Projects a world point to window pixels and accepts it in front of the camera (z above 0),
  // inside the window's height and in the left 40 percent of its width, which is x below 512 in a
  // 1280 wide window. The camera is looked up on each call, so the lambda also serves the second
  // level started below.
  auto left_of_middle = [&](glm::vec3 at) {
    auto* camera = gm()._camera->owner().get_component<engine::Camera>();
    const glm::vec2 size = eng().get<engine::Ui>()->window_size();
    const glm::vec3 p = camera->world_to_screen(at, glm::ivec2(size));
    return p.z > 0.0f && p.x > 0.0f && p.x < size.x * 0.4f && p.y > 0.0f && p.y < size.y;
  };
  start_level(1);
  close_briefing_and_wait_intro();
  place_in_current_spot();
  // The same total as in the straight park test: five seconds until the level counts as complete,
  // then 2.5 more until the panel opens.
  seconds(7.5f);
  ASSERT_TRUE(shown("CompletePanel"));
  EXPECT_FALSE(gm()._vehicles->active_self());
  engine::SceneObject* stand_in = eng().active_scene().find("ResultCar");
  ASSERT_NE(stand_in, nullptr);
  EXPECT_GT(stand_in->get_components_in_children<engine::MeshRenderer>().size(), 2u);
  const glm::vec3 car = stand_in->transform().position();
  EXPECT_LT(glm::distance(car, gm()._vehicles->transform().position()), 0.01f);
  // Gives the camera time to reach its circling path before the first position is taken; the
  // second follows two seconds later.
  seconds(2.0f);
  const glm::vec3 before = gm()._camera->position();
  EXPECT_TRUE(left_of_middle(car));
  seconds(2.0f);
  EXPECT_GT(glm::distance(before, gm()._camera->position()), 1.0f) << "the camera circles";
  // Only x and z enter the distance, so camera height does not matter: the radius on the ground
  // must lie between 7 and 9.
  EXPECT_NEAR(glm::length(glm::vec2(gm()._camera->position().x - car.x, gm()._camera->position().z - car.z)), 8.0f,
              1.0f);
  EXPECT_TRUE(left_of_middle(car));

  start_level(3);
  close_briefing_and_wait_intro();
  place_car(kFailVolumeAt);
  seconds(5.0f);
  ASSERT_TRUE(shown("FailPanel"));
  // Looked up afresh after the second start_level; the stand_in pointer from the first level is
  // not used again.
  engine::SceneObject* wreck = eng().active_scene().find("ResultCar");
  ASSERT_NE(wreck, nullptr);
  EXPECT_TRUE(left_of_middle(wreck->transform().position()));
}

TEST_F(LevelFlow, StraightParkPaysAndRecordsBeforeTheTallyEnds) {
  start_level(1);
  close_briefing_and_wait_intro();
  place_in_current_spot();
  // One second in the spot shows the gauge, and by five seconds in all the level has to be
  // complete.
  seconds(1.0f);
  EXPECT_TRUE(shown("ParkGauge"));
  seconds(4.0f);
  EXPECT_TRUE(SaveData::is_game_completed);
  EXPECT_EQ(text("GameOverText"), "LEVEL COMPLETE");
  seconds(2.5f);  // _completed, then MissionComplete(0.25): the panel opens
  EXPECT_TRUE(shown("CompletePanel"));
  // Level 1 first time: 50, three stars beating no record: 300. Paid as the panel opens.
  EXPECT_EQ(coins(), 200 + 50 + 300);
  // Progress and the star record are stored when the panel opens, before the labels checked below
  // have finished counting.
  EXPECT_EQ(SaveData::level(), 1);
  EXPECT_EQ(pref("levelStar1"), 3);
  // Time for the count-up to end: 50 for the level and 300 for stars give a total of 350, and with
  // the 200 held before the level the balance reads 550.
  seconds(8.0f);
  EXPECT_EQ(text("TotalCoins"), "350");
  EXPECT_EQ(text("LevelCoins"), "50");
  EXPECT_EQ(text("StarCoins"), "300");
  EXPECT_EQ(text("Balance"), "550");
  EXPECT_EQ(analytics_.count("level_complete"), 1);
  EXPECT_EQ(coins(), 550) << "the count-up only displays";
}

// Finishing a spot either moves the chain to its next element or, on the last one, completes the
// level. The helper places the car in whichever spot is current, so the same call made twice parks
// in two different spots.
TEST_F(LevelFlow, MultiSpotChainCountsDownThenCompletesOnTheLastSpot) {
  start_level(2);
  close_briefing_and_wait_intro();
  EXPECT_EQ(text("ParkingLeft"), "PARKING LEFT: 1");
  place_in_current_spot();
  seconds(4.5f);
  EXPECT_FALSE(SaveData::is_game_completed);
  EXPECT_EQ(chain().index, 1) << "the first spot advanced the chain";
  EXPECT_EQ(text("ParkingLeft"), "PARKING LEFT: 1");
  // The label still reads 1 while this counter is already 0, so the two numbers are not
  // interchangeable.
  EXPECT_EQ(game::CityLevelCP::TotalParkSpots, 0);
  place_in_current_spot();
  seconds(4.5f);
  EXPECT_TRUE(SaveData::is_game_completed);
}

TEST_F(LevelFlow, ThreeCornersHoldTheGaugeBelowFull) {
  start_level(1);
  close_briefing_and_wait_intro();
  // Half a car length short of the bay: the rear corners stay outside.
  place_car(chain().currentTarget->position() + glm::vec3(0.0f, 0.05f, 2.3f));
  // Longer than the 4.5 seconds that finish a spot in the chain test, so a gauge below full comes
  // from the car's position and not from a short wait.
  seconds(6.0f);
  EXPECT_FALSE(SaveData::is_game_completed);
  EXPECT_LT(body().finishSlider->fill_amount, 1.0f);
}

TEST_F(LevelFlow, CheckpointAdvancesOnceAndOnlyFromTheCurrentElement) {
  start_level(3);
  close_briefing_and_wait_intro();
  // Later checks compare against index 1, so the chain has to be known to start at 0.
  ASSERT_EQ(chain().index, 0);
  drive_through_current();
  EXPECT_EQ(chain().index, 1);
  EXPECT_FALSE(body().sensorAduio->enabled()) << "a checkpoint switched off under the car counts as left";
  // Entering the old gate again (it is hidden now) and every other volume leaves the chain alone.
  engine::SceneObject& old_gate = *chain().cps[0]->find_child("Gate");
  // The event is raised by hand with null for its other two fields, leaving the gate object as the
  // only thing that identifies the volume.
  body().on_trigger_enter({&old_gate, nullptr, nullptr});
  EXPECT_EQ(chain().index, 1);
}

TEST_F(LevelFlow, FailVolumeFailsOnceAndOffersRetryHomeAndSkipOnly) {
  start_level(3);
  close_briefing_and_wait_intro();
  place_car(kFailVolumeAt + glm::vec3(0.0f, 0.0f, 0.0f));
  // Checked straight after the placement with no further wait: the failure is decided on entering
  // the volume, and only the panel comes later.
  EXPECT_TRUE(SaveData::is_game_failed);
  EXPECT_EQ(text("GameOverText"), "LEVEL FAILED");
  EXPECT_FALSE(shown("HUD"));
  seconds(2.5f);
  EXPECT_TRUE(shown("FailPanel"));
  EXPECT_EQ(screen_check::buttons_shown_under(eng(), "FailPanel"),
            (std::vector<std::string>{"HomeButton", "RestartButton"}))
      << "retry and home; no NEXT, and no skip while no video is ready";
  EXPECT_EQ(screen_check::shown_text_starting(eng(), "FailPanel/Card", "FailReason"), "You drove into a no-go zone.");
  // A failed level pays nothing, so the starting 200 is untouched.
  EXPECT_EQ(coins(), 200);
}

TEST_F(LevelFlow, CrashFailsAboveOneHundredPointsOnly) {
  start_level(1);
  close_briefing_and_wait_intro();
  // Each hit of 30 costs 21 points, so four make 84, still under the limit of 100 but enough to
  // lose every star.
  for (int i = 0; i < 4; ++i) hit(30.0f);
  EXPECT_FLOAT_EQ(game::VehicleBody::carDamage, 84.0f);
  EXPECT_FALSE(SaveData::is_game_failed);
  EXPECT_EQ(gm().totalStars, 0);
  EXPECT_FALSE(shown("Stars/Star0"));
  // The fifth hit brings the total to 105 and fails the level. The sixth would make 126 but is
  // ignored because the outcome is already decided.
  hit(30.0f);
  EXPECT_TRUE(SaveData::is_game_failed);
  hit(30.0f);
  EXPECT_FLOAT_EQ(game::VehicleBody::carDamage, 105.0f) << "a decided level takes no more damage";
  seconds(3.0f);
  EXPECT_TRUE(shown("FailPanel"));
  EXPECT_EQ(screen_check::shown_text_starting(eng(), "FailPanel/Card", "FailReason"), "You wrecked the car.");
}

TEST_F(LevelFlow, CollisionsOnAHurdleColliderCountNothing) {
  start_level(1);
  close_briefing_and_wait_intro();
  engine::SceneObject& bumper = gm()._vehicles->create_child("Bumper");
  bumper.tag = "hurdle";
  engine::CollisionInfo info;
  info.relative_velocity = {30.0f, 0.0f, 0.0f};
  engine::ContactPoint point;
  // A bare component is enough to act as the collider, because what matters is the object that
  // owns it and that object's hurdle tag.
  auto& marker = bumper.add_component<engine::Component>();
  point.this_collider = &marker;
  info.contacts.push_back(point);
  // The contact names the car's own side of the collision. Its owner is tagged hurdle, and that
  // has to cancel the damage of an impact at 30.
  body().on_collision_begin(info);
  EXPECT_FLOAT_EQ(game::VehicleBody::carDamage, 0.0f);
}

TEST_F(LevelFlow, RaceWonAtTheFinishAndLostWhenTheOpponentWasFirst) {
  // The player wins in the first pass and loses in the second. Both flags are static, so
  // start_level must clear the completed flag left by the first pass or the second would report a
  // win.
  for (bool opponent_first : {false, true}) {
    SCOPED_TRACE(opponent_first ? "opponent first" : "player first");
    start_level(4);
    ASSERT_TRUE(tap("StartButton"));
    // Covers the three second hold that follows the briefing, so the player has control by the
    // next checks.
    seconds(3.5f);
    EXPECT_TRUE(chain().opening_done());
    EXPECT_TRUE(gm()._vehicles->get_component<kit::VehicleController>()->player_control);
    EXPECT_EQ(text("ParkingLeft"), "POSITION: 1/2") << "a race shows the standing, not the spots left";
    // The standing is set by hand instead of letting the opponent drive. One frame refreshes the
    // label, and the finish then reads the same flag to decide between win and loss.
    gm().isSecondPos = opponent_first;
    frames(1);
    EXPECT_EQ(text("ParkingLeft"), opponent_first ? "POSITION: 2/2" : "POSITION: 1/2");
    drive_through_current();
    EXPECT_EQ(SaveData::is_game_completed, !opponent_first);
    EXPECT_EQ(SaveData::is_game_failed, opponent_first);
    if (opponent_first) {
      seconds(3.0f);
      EXPECT_EQ(screen_check::shown_text_starting(eng(), "FailPanel/Card", "FailReason"),
                "The suspect got there first.");
    }
  }
}

TEST_F(LevelFlow, RaceHoldsBothCarsUntilThreeSecondsAfterTheBriefing) {
  start_level(4);
  auto* car = gm()._vehicles->get_component<kit::VehicleController>();
  EXPECT_TRUE(shown("HUD")) << "a race shows its HUD at once";
  // Longer than the three second countdown, so the car can only be held by the open briefing.
  seconds(5.0f);
  EXPECT_FALSE(car->player_control) << "held while the briefing is open";
  ASSERT_TRUE(tap("StartButton"));
  seconds(0.2f);  // the briefing is looked at every 0.1 s
  EXPECT_TRUE(shown("CountDown"));
  // 2.7 seconds after the tap, the hold is still on. The briefing poll adds at most 0.1 s to the
  // three seconds, so control is due by 3.1 s and the check at 3.2 s must find it.
  seconds(2.5f);
  EXPECT_FALSE(car->player_control);
  seconds(0.5f);
  EXPECT_TRUE(car->player_control);
  seconds(0.5f);
  EXPECT_FALSE(shown("CountDown")) << "3, 2, 1, GO! and gone";
}

TEST_F(LevelFlow, SensorBeepsInAnyVolumeButAPlayerOneAndStopsOnAnyExit) {
  start_level(1);
  close_briefing_and_wait_intro();
  engine::SceneObject& root = *gm().City;
  engine::SceneObject& player_volume = root.create_child("PlayerVolume");
  player_volume.tag = "Player";
  engine::SceneObject& other_volume = root.create_child("OtherVolume");
  // Bare components act as colliders and the events are raised by hand, so neither volume has to
  // overlap the car.
  auto& a = player_volume.add_component<engine::Component>();
  auto& b = other_volume.add_component<engine::Component>();
  body().on_trigger_enter({&player_volume, &a, nullptr});
  EXPECT_FALSE(body().sensorAduio->enabled());
  body().on_trigger_enter({&other_volume, &b, nullptr});
  EXPECT_TRUE(body().sensorAduio->enabled());
  // The volume being left is the one that never started the beep, which shows that exits are not
  // matched to entries.
  body().on_trigger_exit({&player_volume, &a, nullptr});
  EXPECT_FALSE(body().sensorAduio->enabled()) << "any exit stops it, another volume still occupied";
}

TEST_F(LevelFlow, ResultStarsGrowIn) {
  start_level(1);
  close_briefing_and_wait_intro();
  place_in_current_spot();
  engine::SceneObject& first = *gm().StarsOnComplete[0];
  // Steps one frame at a time, for at most 600 frames, to catch the star just as it is switched
  // on. A coarser wait could land after the growth had ended.
  for (int i = 0; i < 60 * 10 && !first.active_self(); ++i) frames(1);
  ASSERT_TRUE(first.active_self());
  frames(1);
  const float start_scale = first.get_component<engine::UiRect>()->scale.x;
  EXPECT_LT(start_scale, 0.9f) << "it grows in";
  EXPECT_TRUE(shown("ResultStars/Star0")) << "and is on screen from its first frame";
  seconds(2.0f);
  EXPECT_FLOAT_EQ(first.get_component<engine::UiRect>()->scale.x, 1.0f);
}

TEST_F(LevelFlow, ReplayPaysTheReplayBonus) {
  set_progress(1, 1000, 1);
  // With three stars already on record for level 1, the same result beats nothing: the stars pay
  // 75 instead of 300, so 1000 becomes 1125.
  store_best(1, 3);
  start_level(1);
  close_briefing_and_wait_intro();
  place_in_current_spot();
  seconds(8.0f);
  EXPECT_TRUE(shown("CompletePanel"));
  EXPECT_EQ(coins(), 1000 + 50 + 75);
  EXPECT_EQ(SaveData::level(), 1);
}

TEST_F(LevelFlow, LastLevelIsRecordedSoTheMenuCanReachEveryLevel) {
  set_progress(1, 200, 4);
  start_level(5);
  close_briefing_and_wait_intro();
  place_in_current_spot();
  seconds(8.0f);
  EXPECT_EQ(SaveData::level(), 5);
  // Level 5 pays 250 where level 1 pays 50, and three first-time stars add 300, giving 750.
  EXPECT_EQ(coins(), 200 + 250 + 300);
}

TEST_F(LevelFlow, NextBuildsTheFollowingLevelAndRestartTheSameOne) {
  start_level(1);
  close_briefing_and_wait_intro();
  place_in_current_spot();
  seconds(8.0f);
  ASSERT_TRUE(tap("NextButton"));
  frames(3);
  EXPECT_EQ(SaveData::_current_level_selected, 2);
  EXPECT_EQ(text("LevelCaption"), "LEVEL 2");
  // Closes the briefing of level 2 first, so that finding MissionPanel open again after the
  // restart proves the level was built anew.
  ASSERT_TRUE(tap("StartButton"));
  gm()._buttons("restart");
  frames(3);
  EXPECT_EQ(text("LevelCaption"), "LEVEL 2");
  EXPECT_TRUE(shown("MissionPanel"));
}

TEST_F(LevelFlow, NextAfterTheLastLevelGoesToTheMenu) {
  start_level(5);
  // Sent while the briefing is still open: the command itself does not need a finished level.
  gm()._buttons("next");
  frames(2);
  EXPECT_EQ(eng().active_scene().name(), "MainMenu");
  EXPECT_FLOAT_EQ(eng().time().time_scale, 1.0f);
}

TEST_F(LevelFlow, BadSelectionsPlayTheNearestLevelAndVehicleZero) {
  // 99 is brought down to level 5 and -3 up to level 1. The selected vehicle 42 does not exist
  // either, so Car0 is driven while the stored 42 stays as it was.
  for (int asked : {99, -3}) {
    game::SaveData::set_Vehicle_Selected(42);
    start_level(asked);
    const int expect = asked > 0 ? 5 : 1;
    EXPECT_EQ(text("LevelCaption"), "LEVEL " + std::to_string(expect));
    EXPECT_EQ(SaveData::_current_level_selected, expect);
    EXPECT_EQ(gm()._vehicles->name, "Car0");
    EXPECT_EQ(SaveData::Vehicle_Selected(), 42) << "nothing stored on the way";
  }
}

TEST_F(LevelFlow, OnlyAnOwnedSelectedCarIsDriven) {
  // One selection, whether vehicle 2 is owned, and the name of the car expected in the level.
  struct Case {
    int selected;
    bool owned;
    const char* driven;
  };
  for (const Case& c : {Case{2, false, "Car0"}, Case{2, true, "Car2"}, Case{-1, true, "Car0"}}) {
    // Written in every case so that none inherits ownership from the one before. The -1 case also
    // owns vehicle 2, which shows that owning another car does not replace the fallback to Car0.
    SaveData::store().set_int("vehicle2", c.owned ? 1 : 0);
    SaveData::set_Vehicle_Selected(c.selected);
    start_level(1);
    EXPECT_EQ(gm()._vehicles->name, c.driven) << c.selected << (c.owned ? " owned" : " not owned");
    // The character after "Car" is turned into a number, '2' - '0' being 2, which works only for
    // single-digit names.
    EXPECT_EQ(gm().vehicle_index(), c.driven[3] - '0');
  }
}

}  // namespace
}  // namespace play_test
