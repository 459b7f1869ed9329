// The HUD's switches and the level's look: control schemes, siren and headlights, the day/night
// drift, the tutorial overlay and its showcase car, the follow camera and the fitted parts.
#include <gtest/gtest.h>

#include <climits>

#include "engine/audio/audio_source.h"
#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/cameras/_smooth_cam_follow.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/GameManager.h"
#include "game/play/gyro.h"
#include "game/play/tutorial.h"
#include "game/progress/SaveData.h"
#include "game/vehicle/VehicleBody.h"
#include "kit/control_scheme.h"
#include "kit/vehicle_controller.h"
#include "tests/game/play/play_fixture.h"
#include "tests/support/drawn_text.h"

namespace play_test {
namespace {

using game::SaveData;

// Works the level's controls by button taps, key presses and a car set down at chosen places, then
// reads the resulting state from the scene: colours, active objects, drag, exposure, fitted parts.
// Saved choices link the set-up to the result, since values written to the store or switched in
// one level are picked up when the next one starts. Tests that need the car under control close
// the briefing and wait out the intro first; those that look at the set-up alone do not. The
// tutorial tests at the end begin from progress 0.
class Hud : public PlayFixture {
 protected:
  glm::vec4 label_colour(const std::string& button) {
    // The label is a child object named "Text", apart from the button's own face image.
    return engine::find_element(eng(), button)->find_child("Text")->get_component<engine::Text>()->color;
  }
  float face_brightness(const std::string& button) {
    const glm::vec4 c = engine::find_element(eng(), button)->get_component<engine::Image>()->color;
    // The sum runs from 0 for black to 3 for white and leaves out alpha, so 1.5 is the middle.
    return c.r + c.g + c.b;
  }
};

TEST_F(Hud, EveryTallyCoinTextFitsItsPlaceOnOneLineAtTheIntLimits) {
  start_level(1);
  // The panel is opened directly, without winning the level, so that any amount can be put into
  // its texts.
  gm()._level_complete_panel->set_active(true);
  // INT_MIN is the longest amount: with its sign and three separators it takes 14 characters, one
  // more than INT_MAX.
  for (int coins : {INT_MIN, INT_MAX}) {
    for (engine::Text* text :
         {gm().LevelCoinsText.get(), gm().starCoinsText.get(), gm().TotalText.get(), gm().TotalCointText.get()}) {
      text->text = engine::current_culture().format_grouped(coins);
      test_support::expect_one_line_inside(eng(), *text);
    }
  }
}

TEST_F(Hud, ControlSchemeButtonCyclesFourSchemesBackToTheStart) {
  start_level(1);
  close_briefing_and_wait_intro();
  const kit::ControlScheme start = kit::control_scheme();
  std::vector<kit::ControlScheme> seen;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(tap("ControlsButton"));
    seen.push_back(kit::control_scheme());
  }
  // The fourth press must come back to the scheme the test began with, whichever that was. The
  // check on the first press rules out a button that does nothing.
  EXPECT_EQ(seen.back(), start);
  EXPECT_NE(seen[0], start);
}

TEST_F(Hud, SirenSwitchIsRememberedByTheNextLevel) {
  start_level(1);
  close_briefing_and_wait_intro();
  game::gyro* bar = gm().SirenScript.get();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isSiren) << "on for a fresh install";
  EXPECT_EQ(gm().SirenImage->color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(gm().SirenImage->shape, engine::ImageShape::circle) << "a lit lamp";
  const glm::vec4 label_on = label_colour("SirenButton");
  ASSERT_TRUE(tap("SirenButton"));
  // The stored value is the reverse of `isSiren`: 1 means switched off.
  EXPECT_EQ(pref("siren"), 1);
  EXPECT_EQ(gm().SirenImage->color, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(gm().SirenImage->shape, engine::ImageShape::ring) << "a lamp gone out";
  EXPECT_EQ(label_colour("SirenButton"), label_on) << "the icon changes, not the label";
  EXPECT_LT(face_brightness("SirenButton"), 1.5f) << "the face stays dark under the white label";
  // The flares are given time to go out; they are not expected to be dark at the moment of the
  // tap.
  seconds(1.5f);
  EXPECT_FALSE(bar->redFlare->active_self());
  EXPECT_FALSE(bar->blueFlare->active_self());
  gm()._buttons("restart");
  frames(3);
  // Fetched again through `gm()`, because `bar` was taken before the restart and must not be used
  // after it.
  ASSERT_NE(gm().SirenScript.get(), nullptr);
  EXPECT_FALSE(gm().SirenScript->isSiren);
  EXPECT_EQ(gm().SirenImage->color, glm::vec4(1, 1, 1, 1));
}

TEST_F(Hud, ReadoutsSitOnDarkCards) {
  start_level(1);
  close_briefing_and_wait_intro();
  seconds(0.2f);
  for (const char* readout : {"SpeedReadout", "ParkingLeft", "LevelCaption"}) {
    ASSERT_TRUE(shown(readout)) << readout;
    // The card is the readout's direct parent. Putting another object between the two would fail
    // this test even if the screen looked the same.
    const engine::SceneObject* card = engine::find_element(eng(), readout)->parent();
    const engine::Image* back = card ? card->get_component<engine::Image>() : nullptr;
    ASSERT_NE(back, nullptr) << readout << " has no card";
    // 0.9 over three channels is an average of 0.3, and the alpha check keeps the bright scene
    // from showing through the card.
    EXPECT_LT(back->color.r + back->color.g + back->color.b, 0.9f) << readout;
    EXPECT_GT(back->color.a, 0.8f) << readout;
  }
  EXPECT_EQ(text("SpeedReadout"), "0 km/h");
}

TEST_F(Hud, ResumeWithTheSirenOffLeavesItSilent) {
  start_level(1);
  close_briefing_and_wait_intro();
  ASSERT_TRUE(tap("SirenButton"));
  seconds(1.5f);
  gm()._buttons("Pause");
  // Resuming brings the car's sounds back, so it has to respect the switch: a siren turned off
  // before the pause must not start playing here.
  gm()._buttons("resume");
  frames(2);
  EXPECT_FALSE(gm().SirenScript->audio->is_playing());
}

TEST_F(Hud, HeadlightsToggle) {
  start_level(1);
  close_briefing_and_wait_intro();
  engine::SceneObject* lamps = body().HeadLights.get();
  // The first tap must turn the lamps on, so this also depends on their being off when the level
  // starts.
  ASSERT_TRUE(tap("LightsButton"));
  EXPECT_TRUE(lamps->active_self());
  ASSERT_TRUE(tap("LightsButton"));
  EXPECT_FALSE(lamps->active_self());
}

TEST_F(Hud, DayAndNightDriftAfterFortyFiveSeconds) {
  for (const bool day : {true, false}) {
    SCOPED_TRACE(day ? "starting by day" : "starting by night");
    start_level(1);
    game::GameManager& m = gm();
    m.SetDaytime(day);  // instead of the set-up's coin toss
    close_briefing_and_wait_intro();
    const float start = m.skyBox->get_float("_Exposure");
    EXPECT_FLOAT_EQ(start, day ? 1.0f : 0.05f);
    seconds(44.0f);
    EXPECT_FLOAT_EQ(m.skyBox->get_float("_Exposure"), start) << "steady for 45 s";
    // 44 + 45 = 89 s have now passed since `start` was read. The drift begins at 45 s and takes up
    // to 38 s, so it is over by 83 s, and `isDay` has flipped with it.
    seconds(45.0f);
    EXPECT_EQ(m.isDay, !day) << "the exposure arrived within 38 s";
    EXPECT_FLOAT_EQ(m.skyBox->get_float("_Exposure"), day ? 0.05f : 1.0f);
  }
}

TEST_F(Hud, FollowRigTakesTheCarWhateverTheStartOrder) {
  start_level(1);
  auto* rig = eng().active_scene().find("FollowRig")->get_component<game::_smooth_cam_follow>();
  // The rig is switched on by hand but given no target: it has to find the car by itself, which
  // the check on `m_Target` confirms before distances are compared.
  rig->en = true;
  close_briefing_and_wait_intro();
  place_car({5.0f, 0.05f, 5.0f});
  seconds(3.0f);
  ASSERT_EQ(rig->m_Target, &gm()._vehicles->transform());
  EXPECT_LT(glm::distance(rig->transform().position(), gm()._vehicles->transform().position()), 1.0f);
}

TEST_F(Hud, PartsOfAVehicleWithoutPurchasesAreTheDefaults) {
  start_level(1);
  // A few frames pass before reading, so that the parts have been fitted.
  seconds(0.2f);
  auto* car = gm()._vehicles->get_component<kit::VehicleController>();
  EXPECT_FLOAT_EQ(car->wheels[0].camber, 0.0f);
  EXPECT_FLOAT_EQ(car->centre_of_mass->transform().local_position.y, -0.15f);
  auto* joint = gm()._vehicles->get_component_in_children<engine::ConfigurableJoint>(true);
  EXPECT_FLOAT_EQ(joint->connected_anchor.y, -0.025f);
  EXPECT_TRUE(gm()._vehicles->find("Spoilers/Spoiler0")->active_self());
  EXPECT_FALSE(gm()._vehicles->find("ParkingSensor")->active_self());
}

TEST_F(Hud, StoredPartsAreFittedToTheSelectedVehicle) {
  // Everything is stored before the level starts, because the parts are fitted during its set-up.
  // The part keys carry the vehicle's number, so they must match the selected vehicle 2.
  SaveData::set_Vehicle_Selected(2);
  SaveData::store().set_int("vehicle2", 1);
  SaveData::store().set_int("Vehicle2frontCamber", 4);
  SaveData::store().set_float("Vehicle2dropLevel", -0.2f);
  SaveData::store().set_int("Vehicle2spoiler", 3);
  SaveData::store().set_int("Vehicle2rim", 5);
  SaveData::store().set_int("Vehicle2sensor", 1);
  start_level(1);
  seconds(0.2f);
  EXPECT_EQ(gm()._vehicles->name, "Car2");
  auto* car = gm()._vehicles->get_component<kit::VehicleController>();
  EXPECT_FLOAT_EQ(car->wheels[0].camber, 4.0f);
  // The stored camber is for the front: wheel 0 takes it, while wheel 3 stays upright.
  EXPECT_FLOAT_EQ(car->wheels[3].camber, 0.0f);
  EXPECT_FLOAT_EQ(car->centre_of_mass->transform().local_position.y, -1.0f) << "clamped";
  EXPECT_TRUE(gm()._vehicles->find("Spoilers/Spoiler3")->active_self());
  // The stored rim number is the index of a child of the wheel model, so child 5 is shown and the
  // default, child 0, must be hidden or the two would overlap.
  EXPECT_TRUE(car->wheels[1].model->child(5)->active_self());
  EXPECT_FALSE(car->wheels[1].model->child(0)->active_self());
  EXPECT_TRUE(gm()._vehicles->find("ParkingSensor")->active_self());
}

TEST_F(Hud, KeyboardStartsDrivesAndPauses) {
  start_level(1);
  engine::Input& input = runtime_->input();
  input.set_key(engine::Key::enter, true);
  frames(1);
  // Released after one frame, so that Enter counts as a single press and can be pressed anew in
  // the pause panel later.
  input.set_key(engine::Key::enter, false);
  EXPECT_FALSE(shown("MissionPanel")) << "Enter pressed the briefing's button";
  // Waits frame by frame until the opening is over, giving up after 30 s so that a stuck intro
  // fails the checks below instead of hanging the test.
  for (int i = 0; i < 60 * 30 && !chain().opening_done(); ++i) frames(1);
  const glm::vec3 start = gm()._vehicles->transform().position();
  input.set_key(engine::Key::up, true);
  seconds(2.0f);
  input.set_key(engine::Key::up, false);
  const glm::vec3 moved = gm()._vehicles->transform().position() - start;
  // Projected on the car's heading, so rolling backwards or sliding sideways does not count as
  // driving forward.
  EXPECT_GT(glm::dot(moved, gm()._vehicles->transform().forward()), 2.0f) << "the car drove forward";
  input.set_key(engine::Key::p, true);
  frames(1);
  input.set_key(engine::Key::p, false);
  EXPECT_TRUE(shown("PausePanel"));
  input.set_key(engine::Key::enter, true);
  frames(1);
  input.set_key(engine::Key::enter, false);
  EXPECT_FALSE(shown("PausePanel")) << "Enter resumed";
}

TEST_F(Hud, PedalsDriveTheLightsAndTheDrag) {
  start_level(1);
  close_briefing_and_wait_intro();
  engine::Input& input = runtime_->input();
  auto* rigid = body().rigid.get();
  // Kept at the start as the reference for driving with a pedal pressed; coasting uses its own
  // fixed 0.5.
  const float pedal_drag = body().currentDrag;
  frames(2);
  EXPECT_FLOAT_EQ(rigid->drag, 0.5f) << "no pedal: coasting drag";
  EXPECT_FALSE(body().brakeFlare->active_self());
  input.set_key(engine::Key::up, true);
  frames(5);
  EXPECT_FLOAT_EQ(rigid->drag, pedal_drag);
  // Up is released before down is pressed, so that the lamps react to the brake alone.
  input.set_key(engine::Key::up, false);
  input.set_key(engine::Key::down, true);
  frames(5);
  EXPECT_TRUE(body().brakeFlare->active_self()) << "braking";
  seconds(3.0f);  // held at a standstill the brake engages reverse
  EXPECT_TRUE(body().reverseFlare->active_self());
  input.set_key(engine::Key::down, false);
}

TEST_F(Hud, TheCurrentCheckpointAndTheArrowTurnTowardTheCar) {
  start_level(3);
  close_briefing_and_wait_intro();
  place_car({-30.0f, 0.05f, 0.0f});
  frames(2);
  engine::Transform& gate = *chain().currentTarget;
  const glm::vec3 to_car = gm()._vehicles->transform().position() - gate.position();
  // Height is dropped before comparing, since checkpoint and arrow turn about the vertical and a
  // difference in height would spoil the result. A dot product above 0.99 means within about 8
  // degrees.
  const glm::vec3 flat = glm::normalize(glm::vec3(to_car.x, 0.0f, to_car.z));
  EXPECT_GT(glm::dot(gate.forward(), flat), 0.99f) << "far away: the checkpoint faces the car";
  const glm::vec3 to_target = gate.position() - gm().arrow->position();
  EXPECT_GT(glm::dot(gm().arrow->forward(), glm::normalize(glm::vec3(to_target.x, 0.0f, to_target.z))), 0.99f);
}

TEST_F(Hud, TheArrowStepsAsideWhileTheCameraLooksBack) {
  start_level(3);
  close_briefing_and_wait_intro();
  engine::Input& input = runtime_->input();
  const auto press_tab = [&] {
    // The key is held for one frame and released, so one call moves on by one view. Three calls go
    // through look-back and top view and return to the chase view.
    input.set_key(engine::Key::tab, true);
    frames(1);
    input.set_key(engine::Key::tab, false);
    frames(2);
  };
  const engine::SceneObject& arrow = gm().arrow->owner();
  EXPECT_TRUE(arrow.active_in_hierarchy()) << "chase view";
  press_tab();
  EXPECT_FALSE(arrow.active_in_hierarchy()) << "look-back view: the arrow would cross the light bar";
  press_tab();
  EXPECT_TRUE(arrow.active_in_hierarchy()) << "top view";
  press_tab();
  EXPECT_TRUE(arrow.active_in_hierarchy()) << "back to the chase view";
}

// A suite of its own on the same fixture; each test sets progress to 0 itself before starting a
// level.
class Tutorial : public PlayFixture {};

TEST_F(Tutorial, FirstRunPlaysTheGuidedLevelWithTheShowcaseCar) {
  set_progress(0);
  SaveData::set_Vehicle_Selected(1);
  // Level 7 is asked for on purpose: with no progress the tutorial must come up instead, which the
  // caption and the reported level index 0 confirm.
  start_level(7);
  EXPECT_EQ(text("LevelCaption"), "TUTORIAL");
  EXPECT_EQ(gm()._vehicles->name, "Car3");
  ASSERT_EQ(analytics_.count("level_start"), 1);
  EXPECT_EQ(analytics_.events[0].level_index(), 0);
  // The set-up picks day or night by chance, so the expected value follows `isDay`. Night is
  // darker here than the 0.05 of an ordinary level.
  EXPECT_FLOAT_EQ(gm().skyBox->get_float("_Exposure"), gm().isDay ? 1.0f : 0.025f);
  close_briefing_and_wait_intro();
  EXPECT_TRUE(shown("TutorialOverlay"));
  EXPECT_FALSE(shown("HUD"));
  EXPECT_TRUE(shown("DragButton"));
  ASSERT_TRUE(tap("DragButton/OkButton"));
  EXPECT_TRUE(shown("SteeringButton"));
  EXPECT_FALSE(shown("DragButton"));
  // The showcase set is on the car, and the player's own choice was never touched.
  EXPECT_TRUE(gm()._vehicles->find("Spoilers/Spoiler4")->active_self());
  EXPECT_TRUE(gm()._vehicles->find("ParkingSensor")->active_self());
  EXPECT_EQ(SaveData::Vehicle_Selected(), 1);
  // Collisions count nothing in the tutorial.
  hit(30.0f);
  EXPECT_FLOAT_EQ(game::VehicleBody::carDamage, 0.0f);
  // Passing the checkpoint moves the guide on to its braking step.
  drive_through_current();
  EXPECT_TRUE(shown("BrakeButton"));
  place_in_current_spot();
  // The waits add up: the message is read at 4.5 s, the completion panel at 7.5 s and the finished
  // coin count at 12.5 s.
  seconds(4.5f);
  EXPECT_EQ(text("GameOverText"), "WELL DONE");
  EXPECT_FALSE(shown("TutorialOverlay/Driving"));
  seconds(3.0f);
  EXPECT_TRUE(shown("TutorialComplete"));
  seconds(5.0f);
  EXPECT_EQ(text("TutorialCoins"), "200");
  EXPECT_EQ(text("TutorialBalance"), "200");
  EXPECT_EQ(coins(), 200) << "the tutorial's coins are the ones a fresh install holds";
  EXPECT_EQ(gm()._tutorial->find_child("TutorialComplete")->transform().local_scale, glm::vec3(1.0f));
  ASSERT_TRUE(tap("TutorialComplete/Card/NextButton"));
  frames(2);
  EXPECT_EQ(eng().active_scene().name(), "MainMenu");
  EXPECT_EQ(SaveData::Vehicle_Selected(), 1);
}

TEST_F(Tutorial, CompletionPanelGrowsOnlyWhileTimeRuns) {
  set_progress(0);
  start_level(0);
  game::tutorial* overlay = game::tutorial::Instance.get();
  ASSERT_NE(overlay, nullptr);
  gm()._tutorial->set_active(true);
  // Half size is set before the panel is shown, to give the growth a known starting point.
  overlay->completePanel->transform().local_scale = glm::vec3(0.5f);
  overlay->completePanel->set_active(true);
  eng().time().time_scale = 0.0f;
  // Frames still run with the time scale at 0, so an unchanged size shows that the growth follows
  // game time and not the number of frames.
  seconds(1.0f);
  EXPECT_EQ(overlay->completePanel->transform().local_scale, glm::vec3(0.5f));
  eng().time().time_scale = 1.0f;
  seconds(0.5f);
  // Growth has to stop at exactly full size within half a second and not run past it.
  EXPECT_EQ(overlay->completePanel->transform().local_scale, glm::vec3(1.0f));
}

}  // namespace
}  // namespace play_test
