/*
 * Drives the garage camera orbit in a one-scene engine, feeding it touches and stick input and
 * reading back its angles. The fixture provides the input and the store to the engine, and the
 * scene builder makes a car and a rig and leaves the new orbit in a fixture pointer. Each fixture
 * test changes its switches first, then calls open(), then steps time with frame() or drag().
 * Loading the scene again replaces the orbit, which is how saving and restoring the view is
 * exercised.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "game/cameras/garageOrbit.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"

namespace {

namespace keys = game::pref_keys;

// The angle is moved by one turn at most: 725 becomes 365, not 5. The turn comes before the clamp,
// so -400 becomes -40, which a minimum of -20 raises to -20 and a minimum of -50 leaves alone.
// Exactly -360 is not corrected.
TEST(ClampAngle, CorrectsOneTurnEachWayThenClamps) {
  struct Case {
    float angle, min, max, want;
  } cases[] = {{-400, -20, 80, -20}, {-400, -50, 80, -40}, {370, 0, 400, 10},      {725, 0, 800, 365},
               {30, -20, 80, 30},    {90, -20, 80, 80},    {-360, -400, 400, -360}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(game::garageOrbit::ClampAngle(c.angle, c.min, c.max), c.want) << c.angle;
}

class Orbit : public ::testing::Test {
 protected:
  void SetUp() override {
    game::SaveData::bind_store(&prefs);
    eng.provide<engine::Input>(&input);
    eng.provide<engine::PrefsStore>(&prefs);
    // The builder runs at each load, not here, so with_target and save take effect if a test sets
    // them before open(). It also points orbit at the newest component.
    eng.register_scene("Garage", [this](engine::Scene& s) {
      engine::SceneObject& car = s.create_object("Car");
      engine::SceneObject& rig = s.create_object("Pivot").create_child("Rig");
      orbit = &rig.add_component<game::garageOrbit>();
      orbit->target = with_target ? &car : nullptr;
      orbit->distance = 6.0f;
      orbit->defaultAngle = {22.0f, 100.0f, 0.0f};
      orbit->saveEn = save;
    });
  }
  // The store is a member of this fixture, so SaveData must let go of its pointer before the
  // fixture is destroyed.
  void TearDown() override { game::SaveData::bind_store(nullptr); }
  void open() {
    eng.load_scene(0);
    frame();
  }
  void frame() {
    eng.tick(1.0f / 60.0f);
    // Input moves on to its next frame after the tick, so touches set before frame() are still
    // current while the orbit updates.
    input.begin_frame();
  }
  // Returns the lowest and highest pitch seen while the finger moved.
  glm::vec2 drag(glm::vec2 step, int frames) {
    glm::vec2 p{600, 400};
    // The bounds start inverted so that the first sample replaces both.
    glm::vec2 seen{1e9f, -1e9f};
    input.touch_down(0, p);
    frame();
    for (int i = 0; i < frames; ++i) {
      p += step;
      input.touch_move(0, p);
      frame();
      // Sampled while the finger is still down, because the pitch starts easing back once it
      // lifts.
      seen = {std::min(seen.x, orbit->rotationXAxis), std::max(seen.y, orbit->rotationXAxis)};
    }
    input.touch_up(0, p);
    frame();
    return seen;
  }

  engine::Engine eng;
  engine::Input input;
  engine::PrefsStore prefs;
  game::garageOrbit* orbit = nullptr;
  bool with_target = true;
  bool save = true;
};

TEST_F(Orbit, StartsAtTheDefaultAngleAndTurnsIdlyTwoDegreesASecond) {
  open();
  EXPECT_NEAR(orbit->rotationXAxis, 22.0f, 0.05f);
  const float yaw = orbit->rotationYAxis;
  // Sixty frames of 1/60 s make one second, so the yaw should grow by 2 degrees.
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_NEAR(orbit->rotationYAxis - yaw, 2.0f, 0.01f);
  EXPECT_EQ(eng.time().target_frame_rate, 60);
  // Orbiting its parent's origin at the set distance.
  EXPECT_NEAR(glm::length(orbit->transform().local_position), 6.0f, 1e-3f);
}

TEST_F(Orbit, DragWithoutDragInputEnabledOrWithTwoFingersTurnsIdly) {
  open();
  drag({0, 40}, 10);  // isDrag was never switched on
  EXPECT_TRUE(orbit->isRotate);
  orbit->isDrag(true);
  input.touch_down(0, {100, 100});
  input.touch_down(1, {200, 200});
  frame();
  input.touch_move(0, {150, 300});
  frame();
  EXPECT_TRUE(orbit->isRotate);
  EXPECT_FLOAT_EQ(orbit->velocityY, 0.0f);
}

TEST_F(Orbit, PitchStopsAtTheLimitsAndEasesBackIntoTheLowBand) {
  open();
  orbit->isDrag(true);
  // 40 frames of 60 px move the finger 2400 px, enough to run into the limit.
  EXPECT_FLOAT_EQ(drag({0, 60}, 40).y, 80.0f);  // a finger moving down tilts up to the top limit
  for (int i = 0; i < 900; ++i) frame();
  EXPECT_NEAR(orbit->rotationXAxis, 25.0f, 0.01f);  // released, it eases down into the band
  EXPECT_FLOAT_EQ(drag({0, -60}, 40).x, -20.0f);
  for (int i = 0; i < 900; ++i) frame();
  // Coming from below, the pitch stops at 20, whereas from above it stopped at 25: it eases to the
  // nearer edge of the band, not to its middle.
  EXPECT_NEAR(orbit->rotationXAxis, 20.0f, 0.01f);
}

TEST_F(Orbit, GamepadRightStickTurnsTheViewLikeADrag) {
  open();
  input.set_pad_connected(true);
  input.set_pad_axis(engine::PadAxis::right_x, 1.0f);
  const float yaw = orbit->rotationYAxis;
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_FALSE(orbit->isRotate);
  // Idle turning would add about 1 degree in these 30 frames.
  EXPECT_GT(orbit->rotationYAxis - yaw, 5.0f);  // far more than half a second of idle turning
}

TEST_F(Orbit, ViewIsRememberedBetweenVisits) {
  open();
  orbit->isDrag(true);
  drag({50, 0}, 20);
  // Copied before the reload, since orbit points to a new component afterwards.
  const float yaw = orbit->rotationYAxis;
  eng.load_scene(0);  // leaving writes the view
  EXPECT_FLOAT_EQ(prefs.get_float(keys::YAIX), yaw);
  frame();
  EXPECT_NEAR(orbit->rotationYAxis, yaw, 0.1f);
  EXPECT_FALSE(orbit->orbitEn);
}

TEST_F(Orbit, WithSavingOffNothingIsReadOrWritten) {
  save = false;
  // A stored yaw that differs from the default of 100 shows both faults: reading it would change
  // the starting yaw, and writing would replace the 5.
  prefs.set_float(keys::YAIX, 5.0f);
  open();
  EXPECT_NEAR(orbit->rotationYAxis, 100.0f, 0.1f);
  eng.load_scene(0);
  EXPECT_FLOAT_EQ(prefs.get_float(keys::YAIX), 5.0f);
  EXPECT_FALSE(prefs.has_key(keys::XAIX));
}

TEST_F(Orbit, WithoutATargetTheRigStaysPut) {
  with_target = false;
  open();
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(orbit->transform().local_position, glm::vec3(0.0f));
}

}  // namespace
