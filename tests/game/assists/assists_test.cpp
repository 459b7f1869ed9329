/*
 * Checks the driving aids and the comfort settings around them, mostly in a running level. A
 * typical test stores a GameSettings through play(), moves the car or sets its velocity, runs some
 * frames, and then reads the aid's own state or the text and markers on screen. The beep and
 * rumble curves are plain functions and are tested without a level. Walls, traffic and other props
 * go into the active scene, so they are added after play() has loaded it. The pause menu tests
 * take the other way in, changing settings by taps and looking for the effect on the car, the
 * camera and the ads.
 */
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_find.h"
#include "game/assists/CornerIndicator.h"
#include "game/assists/ParkingSensor.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/GameManager.h"
#include "game/play/gyro.h"
#include "game/vehicle/VehicleBody.h"
#include "kit/ai_driver.h"
#include "kit/traffic.h"
#include "kit/vehicle_camera.h"
#include "kit/vehicle_controller.h"
#include "services/ads/test_ad_backend.h"
#include "tests/game/assists/features_fixture.h"

namespace features_test {
namespace {

using game::GameSettings;

// Closer must mean strictly faster all the way from 2.5 m to 0.31 m, so the curve may not flatten
// before that. At 0.1 m and at contact it rests on fastest_interval_s, and beyond range_m there is
// no interval at all.
TEST(ParkingBeep, TheIntervalFallsAsTheObstacleComesCloser) {
  const game::ParkingSensorSettings s;
  EXPECT_FALSE(game::beep_interval_s(s.range_m + 0.1f, s).has_value());
  // A huge start value lets the first distance pass the comparison, as it has no predecessor.
  float previous = 1e9f;
  for (float d : {2.5f, 2.0f, 1.5f, 1.0f, 0.6f, 0.31f}) {
    const std::optional<float> interval = game::beep_interval_s(d, s);
    ASSERT_TRUE(interval.has_value()) << d;
    EXPECT_LT(*interval, previous) << d;
    previous = *interval;
  }
  EXPECT_FLOAT_EQ(*game::beep_interval_s(0.1f, s), s.fastest_interval_s);
  EXPECT_FLOAT_EQ(*game::beep_interval_s(0.0f, s), s.fastest_interval_s);
}

GameSettings with_aids() {
  GameSettings s;
  s.parking_beep = true;
  s.corner_indicator = true;
  s.parking_top_view = true;
  return s;
}

// The sensor object exists even when the beep is off and is merely disabled, whereas the ghost is
// not created at all. Standing in the park spot must not bring up the top view either.
TEST_F(FeaturesFixture, TheAidsStayOffUntilThePlayerSwitchesThemOn) {
  play(1, GameSettings{});
  EXPECT_TRUE(features().car_fitted());
  ASSERT_NE(features().sensor(), nullptr);
  EXPECT_FALSE(features().sensor()->enabled());
  EXPECT_FALSE(shown("CornerIndicator"));
  EXPECT_EQ(features().ghost(), nullptr);
  place_in_current_spot();
  EXPECT_FALSE(features().top_view_active());
}

TEST_F(FeaturesFixture, TheBeepFollowsTheDistanceToAWallFromTheBumper) {
  play(1, with_aids());
  game::ParkingSensor* sensor = features().sensor();
  ASSERT_NE(sensor, nullptr);
  ASSERT_TRUE(sensor->enabled());
  auto& car = *gm()._vehicles->get_component<kit::VehicleController>();
  // Distance from the car's origin to its front face: the body centre's z plus half the body
  // length.
  const float bumper = car.settings.body_center.z + car.settings.body_size.z * 0.5f;
  place_car({-40.0f, 0.05f, -40.0f});
  seconds(0.5f);
  EXPECT_FALSE(sensor->interval_s().has_value());  // nothing near

  // With the car at z = -40 its bumper is at -40 + bumper, and the wall face goes 3 m beyond that.
  // The wall is 1 m deep, so its centre lies 0.5 m behind the face.
  const float wall_face = -40.0f + bumper + 3.0f;
  wall({-40.0f, 1.0f, wall_face + 0.5f}, {6.0f, 2.0f, 1.0f});
  int beeps_far = 0;
  int beeps_near = 0;
  // Each round puts the front bumper exactly gap metres from the face and lets the sensor settle
  // for half a second. Beeps are then counted over the next 4 s alone, which is why the count so
  // far is subtracted.
  for (float gap : {2.0f, 0.5f}) {
    place_car({-40.0f, 0.05f, wall_face - bumper - gap});
    seconds(0.5f);
    EXPECT_NEAR(sensor->nearest_m(), gap, 0.1f) << gap;
    const int before = sensor->beeps();
    seconds(4.0f);
    (gap > 1.0f ? beeps_far : beeps_near) = sensor->beeps() - before;
  }
  EXPECT_GT(beeps_far, 2);
  // A quarter of the distance must more than double the beeps, so a rate that barely changes
  // fails.
  EXPECT_GT(beeps_near, beeps_far * 2);

  // Reversing towards it works as well: the rear bumper sees it.
  place_car({-40.0f, 0.05f, wall_face + 1.0f + bumper + 1.0f}, 0.0f);
  // The car now stands beyond the wall's far face, which is at wall_face + 1, with 1 m left to its
  // rear. The front measure stands in for the rear one; the two differ by twice body_center.z,
  // which the 0.1 m tolerance has to absorb.
  seconds(0.5f);
  EXPECT_NEAR(sensor->nearest_m(), 1.0f, 0.1f);
}

// A ring marks a corner outside the spot and a circle one inside it, so the state can be read
// without relying on colour. Four corners entering give four ticks.
TEST_F(FeaturesFixture, TheCornerIndicatorShowsEachCornerByShapeAndTicksWhenOneEnters) {
  play(1, with_aids());
  game::CornerIndicator* corners = features().corners();
  ASSERT_NE(corners, nullptr);
  EXPECT_TRUE(shown("CornerIndicator"));
  for (engine::Image* m : corners->markers) EXPECT_EQ(m->shape, engine::ImageShape::ring);

  place_in_current_spot();
  frames(2);
  for (engine::Image* m : corners->markers) EXPECT_EQ(m->shape, engine::ImageShape::circle);
  EXPECT_EQ(corners->ticks(), 4);

  // One corner out: its marker alone turns hollow again.
  body().FL = 0.0f;
  frames(1);
  EXPECT_EQ(corners->markers[static_cast<int>(game::Corner::FL)]->shape, engine::ImageShape::ring);
  // The opposite corner keeps its circle, which shows that the change did not spread to the other
  // markers.
  EXPECT_EQ(corners->markers[static_cast<int>(game::Corner::RR)]->shape, engine::ImageShape::circle);
}

// The switch must happen somewhere between 8 m and 30 m from the spot, and a single frame is
// enough for it in both directions.
TEST_F(FeaturesFixture, TheTopViewTakesOverNearTheParkSpotAndHandsBack) {
  GameSettings s = with_aids();
  s.camera = game::CameraPreset::near;
  play(1, s);
  auto* camera = gm()._camera->owner().parent()->get_component<kit::VehicleCamera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_LT(camera->distance_m, 6.0f);  // the near preset
  EXPECT_EQ(camera->view(), kit::CameraView::chase);
  const glm::vec3 spot = chain().currentTarget->position();
  place_car(spot + glm::vec3(0.0f, 0.05f, -8.0f));
  frames(1);
  EXPECT_EQ(camera->view(), kit::CameraView::top);
  place_car(spot + glm::vec3(0.0f, 0.05f, -30.0f));
  frames(1);
  EXPECT_EQ(camera->view(), kit::CameraView::chase);
}

TEST_F(FeaturesFixture, TheSpeedReadoutUsesTheChosenUnit) {
  GameSettings s;
  s.speed_unit = game::SpeedUnit::mph;
  play(1, s);
  auto* rb = gm()._vehicles->get_component<engine::RigidBody>();
  // 100 km/h is 100 / 3.6 = 27.8 m/s, or about 62 mph. The bounds of 50 and 66 leave room for the
  // speed lost in one frame but rule out a readout still in km/h.
  rb->set_velocity(gm()._vehicles->transform().forward() * (100.0f / 3.6f));
  frames(1);
  const std::string text = this->text("SpeedReadout");
  EXPECT_NE(text.find("mph"), std::string::npos) << text;
  // std::stoi stops at the first character that is not a digit, so the text has to begin with the
  // number and may end with the unit.
  const int shown = std::stoi(text);
  EXPECT_GT(shown, 50);
  EXPECT_LT(shown, 66);
}

TEST_F(FeaturesFixture, AHardHitRumblesThePadAndTheSettingSilencesIt) {
  for (bool on : {true, false}) {
    // The recorder belongs to the fixture and outlives the first level, so its pulses would
    // otherwise be counted in the silent round.
    rumble.pulses.clear();
    GameSettings s;
    s.rumble = on;
    play(1, s);
    place_car({40.0f, 0.05f, -40.0f});
    wall({40.0f, 1.0f, -33.0f}, {6.0f, 2.0f, 1.0f});
    frames(2);
    // The wall's near face is at z = -33.5, 6.5 m ahead of the car's origin. At 12 m/s the hit
    // falls well within the second that follows.
    gm()._vehicles->get_component<engine::RigidBody>()->set_velocity({0.0f, 0.0f, 12.0f});
    seconds(1.0f);
    if (on) {
      ASSERT_FALSE(rumble.pulses.empty());
      EXPECT_GT(rumble.pulses.front().strength, 0.5f);
      EXPECT_GT(rumble.pulses.front().duration_ms, 90);
    } else {
      EXPECT_TRUE(rumble.pulses.empty());
    }
  }
}

// The settings start at their defaults, so one tap on a switch flips it: the beep goes on, while
// rumble and camera shake go off.
TEST_F(FeaturesFixture, ThePauseMenuOpensTheSettingsAndAChangeReachesTheCarAtOnce) {
  play(1, GameSettings{});
  gm()._buttons("Pause");
  frames(1);
  ASSERT_TRUE(tap("PauseSettingsButton"));
  ASSERT_TRUE(shown("SettingsPanel"));
  EXPECT_EQ(engine::find_element(eng(), "ResetProgressButton"), nullptr);  // progress stays out of a level
  ASSERT_TRUE(tap("BeepSwitch"));
  ASSERT_TRUE(tap("CornersSwitch"));
  ASSERT_TRUE(tap("CameraPreset"));
  ASSERT_TRUE(tap("RumbleSwitch"));
  ASSERT_TRUE(tap("CameraShakeSwitch"));
  EXPECT_TRUE(features().sensor()->enabled());
  EXPECT_FALSE(features().rumble()->enabled());
  auto* camera = gm()._camera->owner().parent()->get_component<kit::VehicleCamera>();
  EXPECT_LT(camera->distance_m, 6.0f);
  EXPECT_FALSE(camera->shake_enabled);
  // Reading the settings back from the store shows that the change was saved as well as applied to
  // the running level.
  EXPECT_TRUE(game::load_game_settings(game::SaveData::store()).parking_beep);

  // Resuming (here by the back key) takes the settings screen away with the pause panel.
  runtime_->input().press_back();
  frames(2);
  EXPECT_FALSE(shown("SettingsPanel"));
  EXPECT_FALSE(shown("PausePanel"));
  // The corner markers were switched on from the menu and must stay once it has closed.
  EXPECT_TRUE(shown("CornerIndicator"));
}

class FeaturesWithAds : public FeaturesFixture {
 protected:
  // gtest constructs the fixture before it calls SetUp, so the mode is already in place when the
  // level run is prepared.
  FeaturesWithAds() { ad_mode_ = "fill"; }
};

TEST_F(FeaturesWithAds, ThePauseBannersStepAsideForTheSettingsAndComeBackAfter) {
  play(1, GameSettings{});
  seconds(3.0f);  // the interstitial loads
  gm()._buttons("Pause");
  frames(2);
  // Pausing may bring up a full-screen ad. It is closed first so that the banners can be counted
  // without it.
  if (ads().showing_full_screen()) {
    ads().close_ad();
    seconds(0.5f);
  }
  seconds(1.0f);
  const std::size_t banners = ads().views().banners.size();
  // Without at least one banner here, the empty list expected later would prove nothing.
  ASSERT_GT(banners, 0u);
  ASSERT_TRUE(tap("PauseSettingsButton"));
  frames(2);
  EXPECT_TRUE(ads().views().banners.empty());
  ASSERT_TRUE(tap("SettingsClose"));
  seconds(1.0f);
  EXPECT_EQ(ads().views().banners.size(), banners);
  EXPECT_TRUE(shown("PausePanel"));
}

// An impact of 1 is too weak for a pulse, 3 gives a mild one, and 20 already reaches the full
// strength of 1.
TEST(Rumble, PulsesGrowWithTheImpact) {
  EXPECT_FALSE(game::rumble_for_impact(1.0f).has_value());
  const auto soft = game::rumble_for_impact(3.0f);
  const auto hard = game::rumble_for_impact(20.0f);
  ASSERT_TRUE(soft && hard);
  EXPECT_LT(soft->strength, hard->strength);
  EXPECT_LT(soft->duration_ms, hard->duration_ms);
  EXPECT_FLOAT_EQ(hard->strength, 1.0f);
}

// A one-lane loop ahead of the player, on the traffic group of the test city.
kit::Traffic& add_traffic(game::GameManager& gm) {
  engine::SceneObject* group = gm.Traffic.get();
  group->set_active(true);
  auto& traffic = group->add_component<kit::Traffic>();
  kit::TrafficLane lane;
  lane.points = {{3.0f, 0.0f, 20.0f}, {3.0f, 0.0f, 120.0f}, {-60.0f, 0.0f, 120.0f}, {-60.0f, 0.0f, 20.0f}};
  lane.cars = 1;
  // One lane with one car means that cars()[0] is the driver the test watches.
  traffic.lanes = {lane};
  return traffic;
}

TEST_F(FeaturesFixture, TrafficPullsAsideWhileTheSirenIsOnUnlessThePlayerTurnsThatOff) {
  for (bool setting : {true, false}) {
    GameSettings s;
    s.traffic_siren = setting;
    // The siren state is stored before play() so that the level starts with it, in the second
    // round as well, after the first one has switched the siren off.
    game::SaveData::store().set_int("siren", 0);  // on, as on a fresh install
    play(1, s);
    kit::Traffic& traffic = add_traffic(gm());
    seconds(1.1f);  // a traffic group that gets its traffic late is found within a second
    ASSERT_EQ(traffic.cars().size(), 1u);
    kit::AiDriver* driver = traffic.cars()[0]->object().get_component<kit::AiDriver>();
    ASSERT_NE(driver, nullptr);
    game::gyro* bar = gm().SirenScript.get();
    ASSERT_NE(bar, nullptr);
    // The siren must be on in both rounds, otherwise the difference below could not be put down to
    // the setting.
    ASSERT_TRUE(bar->isSiren);
    frames(2);
    EXPECT_EQ(traffic.siren_on, setting);
    EXPECT_EQ(traffic.player.get(), gm()._vehicles.get());
    // A positive offset means that the driver has moved aside. With the setting off it must not,
    // although the siren is on.
    EXPECT_EQ(driver->lateral_offset_m > 0.0f, setting);

    gm().Siren();  // off
    frames(2);
    EXPECT_FALSE(traffic.siren_on);
    // The offset has to be back at exactly zero two frames after the siren stops.
    EXPECT_EQ(driver->lateral_offset_m, 0.0f);
  }
}

}  // namespace
}  // namespace features_test
