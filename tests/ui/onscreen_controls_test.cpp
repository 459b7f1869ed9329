/*
 * Plays fingers on the on-screen driving controls and checks the state they publish. The controls
 * write to a `TouchControlsState` provided through the engine, and the tests read it back as
 * `out`. Which widgets show depends on a global scheme. Checks of `out` after a touch often wait
 * two frames, which leaves room for the touch to reach the widget and the result to reach `out`.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_find.h"
#include "kit/onscreen/hold_button.h"
#include "kit/onscreen/joystick.h"
#include "kit/onscreen/onscreen_controls.h"
#include "kit/onscreen/steering_wheel.h"
#include "kit/onscreen/tilt_indicator.h"
#include "tests/ui/ui_fixture.h"

namespace {

// The scheme is set and `out` is provided before the controls are built, so both are in place for
// their first frame.
struct ControlsWorld : testing_ui::UiWorld {
  kit::TouchControlsState out;
  kit::OnscreenControls* controls;
  explicit ControlsWorld(kit::ControlScheme scheme) {
    kit::set_control_scheme(scheme);
    engine.provide<kit::TouchControlsState>(&out);
    controls = &kit::build_onscreen_controls(scene());
    frame();
  }
  // The scheme outlives the world, so it is put back or later tests would start with the wrong
  // one.
  ~ControlsWorld() { kit::set_control_scheme(kit::ControlScheme::touch_buttons); }
  glm::vec2 centre(const char* name) { return ui->rect_of(*engine::find_element(engine, name))->box_px().center(); }
};

TEST(OnscreenControls, ShowsTheWidgetsOfTheGlobalScheme) {
  ControlsWorld w(kit::ControlScheme::touch_buttons);
  struct Case {
    kit::ControlScheme scheme;
    const char* shown;
    std::vector<const char*> hidden;
  };
  const Case cases[] = {
      {kit::ControlScheme::touch_buttons, "SteerLeft", {"Joystick", "SteeringWheel", "TiltIndicator"}},
      {kit::ControlScheme::tilt, "TiltIndicator", {"SteerLeft", "Joystick", "SteeringWheel"}},
      {kit::ControlScheme::joystick, "Joystick", {"SteerLeft", "SteeringWheel", "TiltIndicator"}},
      {kit::ControlScheme::steering_wheel, "SteeringWheel", {"SteerLeft", "Joystick", "TiltIndicator"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kit::control_scheme_name(c.scheme));
    // Changed on controls that are already built; the next frame swaps the steering widget, while
    // the throttle stays.
    kit::set_control_scheme(c.scheme);
    w.frame();
    EXPECT_EQ(w.controls->shown_scheme(), c.scheme);
    EXPECT_TRUE(engine::is_visible(w.engine, c.shown));
    EXPECT_TRUE(engine::is_visible(w.engine, "Throttle"));
    for (const char* h : c.hidden) EXPECT_FALSE(engine::is_visible(w.engine, h)) << h;
  }
}

TEST(OnscreenControls, ButtonsHoldWithSeveralFingersAtOnce) {
  ControlsWorld w(kit::ControlScheme::touch_buttons);
  w.input.touch_down(1, w.centre("SteerRight"));
  w.input.touch_down(2, w.centre("Throttle"));
  w.frame();
  w.frame();
  EXPECT_TRUE(w.out.right_pressed);
  EXPECT_TRUE(w.out.throttle_pressed);
  EXPECT_FALSE(w.out.left_pressed);
  EXPECT_FALSE(w.out.brake_pressed);
  // A thumb sliding off the pedal keeps it pressed until it lifts.
  w.input.touch_move(2, w.centre("Throttle") + glm::vec2(0, -200));
  // Lifting one finger must not release the button another still holds.
  w.input.touch_up(1, w.centre("SteerRight"));
  w.frame();
  w.frame();
  EXPECT_TRUE(w.out.throttle_pressed);
  EXPECT_FALSE(w.out.right_pressed);
  w.input.touch_up(2, w.centre("Throttle"));
  w.frame();
  w.frame();
  EXPECT_FALSE(w.out.throttle_pressed);
}

TEST(OnscreenControls, JoystickFollowsTheThumbAndRecentres) {
  ControlsWorld w(kit::ControlScheme::joystick);
  const glm::vec2 c = w.centre("Joystick");
  w.input.touch_down(0, c);
  w.frame();
  w.input.touch_move(0, c + glm::vec2(400, -10));  // far right, beyond the base
  w.frame();
  w.frame();
  EXPECT_TRUE(w.out.joystick_held);
  EXPECT_GT(w.out.joystick.x, 0.95f);
  // The thumb is 400 pixels away, but the output is held to length 1 and keeps its direction,
  // hence x near 1.
  EXPECT_NEAR(glm::length(w.out.joystick), 1.0f, 1e-3f);
  // Screen y grows downwards and joystick y upwards, so -60 must come out positive.
  w.input.touch_move(0, c + glm::vec2(0, -60));  // forward is up the screen
  w.frame();
  w.frame();
  EXPECT_GT(w.out.joystick.y, 0.3f);
  w.input.touch_up(0, c);
  w.frame();
  w.frame();
  EXPECT_FALSE(w.out.joystick_held);
  EXPECT_EQ(w.out.joystick, glm::vec2(0.0f));
}

TEST(OnscreenControls, WheelTurnsWithTheFingerAndReturns) {
  ControlsWorld w(kit::ControlScheme::steering_wheel);
  const glm::vec2 c = w.centre("SteeringWheel");
  // The finger's distance from the hub in pixels; the wheel turns by the change in angle around
  // it.
  const float r = 80.0f;
  w.input.touch_down(0, c + glm::vec2(0, -r));  // twelve o'clock
  w.frame();
  w.input.touch_move(0, c + glm::vec2(r, 0));  // three o'clock: a quarter turn right
  w.frame();
  w.frame();
  EXPECT_TRUE(w.out.wheel_held);
  EXPECT_NEAR(w.controls->wheel->angle_deg(), 90.0f, 0.5f);
  // The output is the angle over 450 degrees: 90 / 450 = 0.2.
  EXPECT_NEAR(w.out.wheel, 90.0f / 450.0f, 1e-3f);
  w.input.touch_up(0, c + glm::vec2(r, 0));
  // Gives the released wheel time to run back to the centre.
  w.frames(60);
  EXPECT_FLOAT_EQ(w.out.wheel, 0.0f);
  EXPECT_FALSE(w.out.wheel_held);
}

TEST(OnscreenControls, TiltIndicatorShowsTheDeviceRollAndHidingReleasesAll) {
  ControlsWorld w(kit::ControlScheme::tilt);
  w.input.set_key(engine::Key::e, true);  // the desktop stand-in for tilting right
  w.frames(60);
  EXPECT_GT(w.controls->tilt->value, 0.5f);
  w.input.touch_down(0, w.centre("Brake"));
  w.frame();
  w.frame();
  EXPECT_TRUE(w.out.brake_pressed);
  w.controls->object().set_active(false);  // pause or results hide the controls
  // No frame has run and the finger is still down, so the release has to happen within
  // `set_active`.
  EXPECT_FALSE(w.out.brake_pressed);
}

}  // namespace
