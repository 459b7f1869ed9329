/*
 * Feeds made-up keyboard, gamepad, touch and accelerometer states through the kit's control
 * mapping and checks the throttle, brake, steer and handbrake that come out. No car or scene is
 * needed: a test fills an Input and perhaps a touch state, then maps them for one frame of 1/60 s.
 * Where the result builds up over time, as with the tilt key or the keyboard steering ramp, the
 * test keeps the state object itself and maps frame after frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "kit/player_input.h"

namespace {

using kit::ControlScheme;

kit::VehicleControls map(const engine::Input& in, const kit::TouchControlsState* touch, ControlScheme scheme,
                         kit::TiltState* tilt_state = nullptr) {
  // Without a state from the caller each call starts from a fresh one, so nothing carries over. A
  // test that needs tilt to build up over frames must pass its own.
  kit::TiltState local;
  return kit::map_player_controls(in, touch, scheme, kit::TiltSettings{}, tilt_state ? *tilt_state : local,
                                  1.0f / 60.0f);
}

TEST(PlayerInput, KeyboardWorksBesideEveryScheme) {
  for (ControlScheme scheme :
       {ControlScheme::touch_buttons, ControlScheme::tilt, ControlScheme::joystick, ControlScheme::steering_wheel}) {
    engine::Input in;
    in.set_key(engine::Key::w, true);
    in.set_key(engine::Key::left, true);
    in.set_key(engine::Key::space, true);
    kit::TouchControlsState touch;
    const auto c = map(in, &touch, scheme);
    EXPECT_EQ(c.throttle, 1.0f);
    // Full lock comes in a single frame here because no KeySteer is passed; the ramp test below
    // passes one.
    EXPECT_EQ(c.steer, -1.0f);
    EXPECT_EQ(c.handbrake, 1.0f);
    EXPECT_EQ(c.brake, 0.0f);
  }
}

TEST(PlayerInput, GamepadTriggersAndStick) {
  engine::Input in;
  in.set_pad_connected(true);
  in.set_pad_axis(engine::PadAxis::right_trigger, 0.6f);
  in.set_pad_axis(engine::PadAxis::left_trigger, 0.3f);
  in.set_pad_axis(engine::PadAxis::left_x, 0.5f);
  const auto c = map(in, nullptr, ControlScheme::touch_buttons);
  EXPECT_FLOAT_EQ(c.throttle, 0.6f);
  EXPECT_FLOAT_EQ(c.brake, 0.3f);
  EXPECT_FLOAT_EQ(c.steer, 0.5f);
}

TEST(PlayerInput, OnScreenSchemesFillSteerAndPedals) {
  engine::Input in;
  kit::TouchControlsState touch;
  touch.right_pressed = true;
  touch.brake_pressed = true;
  touch.joystick = {-0.4f, 0.8f};
  touch.joystick_held = true;
  touch.wheel = 0.7f;
  touch.wheel_held = true;
  EXPECT_EQ(map(in, &touch, ControlScheme::touch_buttons).steer, 1.0f);
  const auto joy = map(in, &touch, ControlScheme::joystick);
  EXPECT_FLOAT_EQ(joy.steer, -0.4f);
  EXPECT_FLOAT_EQ(joy.throttle, 0.8f);
  // The brake button still counts in the joystick scheme, while the stick's upward 0.8 becomes
  // throttle.
  EXPECT_EQ(joy.brake, 1.0f);
  EXPECT_FLOAT_EQ(map(in, &touch, ControlScheme::steering_wheel).steer, 0.7f);
  // Buttons for steering count only in the touch-buttons scheme.
  touch.wheel_held = false;
  // right_pressed is still set, so a steer of 0 shows that the button is ignored once the wheel is
  // let go.
  EXPECT_EQ(map(in, &touch, ControlScheme::steering_wheel).steer, 0.0f);
}

TEST(PlayerInput, TiltUsesTheAccelerometerOrTheKeyStandIn) {
  engine::Input in;
  kit::TouchControlsState touch;
  // Gravity leaning to -x is a roll to the left of about 17.5 degrees (0.3 over 0.95), which must
  // steer left by more than half.
  in.set_acceleration({-9.81f * 0.3f, -9.81f * 0.95f, 0.0f}, true);
  EXPECT_LT(map(in, &touch, ControlScheme::tilt).steer, -0.5f);
  in.set_acceleration({0.0f, -9.81f, 0.0f}, true);
  EXPECT_EQ(map(in, &touch, ControlScheme::tilt).steer, 0.0f);

  // This second Input never receives an acceleration, so the E key takes the place of tilting.
  engine::Input desk;
  desk.set_key(engine::Key::e, true);
  kit::TiltState tilt;
  float steer = 0.0f;
  // The same TiltState goes into all 60 calls, so steer can build up over one second; the second
  // loop then lets it return to zero from there.
  for (int i = 0; i < 60; ++i) steer = map(desk, &touch, ControlScheme::tilt, &tilt).steer;
  EXPECT_NEAR(steer, 1.0f, 1e-4f);
  desk.set_key(engine::Key::e, false);
  for (int i = 0; i < 60; ++i) steer = map(desk, &touch, ControlScheme::tilt, &tilt).steer;
  EXPECT_NEAR(steer, 0.0f, 1e-4f);
}

// Seconds a held steering key takes to reach full lock at each speed, and to centre again.
TEST(PlayerInput, KeyboardSteerRampsSlowerAtParkingSpeed) {
  struct Case {
    float kmh;
    float min_s, max_s;
  };
  const kit::KeySteerRamp ramp;
  // Counts frames until steer equals target exactly, starting at from. A target above zero holds
  // the right key and a target of zero leaves it up. If the target is never reached, the 600-frame
  // cap yields 10 s, which fails each upper bound.
  auto to_full = [&](float kmh, float from, float target) {
    // Lives outside the loop because it carries the steer value from one frame to the next.
    kit::KeySteer steer{ramp, kmh, from};
    engine::Input in;
    in.set_key(engine::Key::right, target > 0.0f);
    kit::TiltState tilt;
    int frames = 0;
    while (frames < 600) {
      const auto c = kit::map_player_controls(in, nullptr, ControlScheme::touch_buttons, {}, tilt, 1.0f / 60.0f,
                                              kit::default_bindings(), {}, &steer);
      ++frames;
      if (c.steer == target) break;
    }
    return static_cast<float>(frames) / 60.0f;
  };
  // At rest full lock takes 0.5 to 0.6 s, or 30 to 36 frames. The bounds shrink by 35 km/h and are
  // the same at 90.
  for (const Case& c : {Case{0.0f, 0.5f, 0.6f}, {17.5f, 0.25f, 0.35f}, {35.0f, 0.15f, 0.2f}, {90.0f, 0.15f, 0.2f}}) {
    const float s = to_full(c.kmh, 0.0f, 1.0f);
    std::printf("keyboard steer to full lock at %.0f km/h: %.2f s\n", c.kmh, s);
    EXPECT_GE(s, c.min_s) << c.kmh << " km/h";
    EXPECT_LE(s, c.max_s) << c.kmh << " km/h";
  }
  EXPECT_LE(to_full(0.0f, 1.0f, 0.0f), 0.2f) << "letting go centres quickly even when parking";
}

// Gravity for a landscape device rolled by `deg` (right edge down positive).
glm::vec3 rolled(float deg) {
  // For 0 degrees this gives (0, -9.81, 0); for 15 degrees x is about 2.54 and y about -9.48.
  const float r = glm::radians(deg);
  return {9.81f * std::sin(r), -9.81f * std::cos(r), 0.0f};
}

TEST(PlayerInput, TiltSteersFromTheCalibratedPose) {
  struct Case {
    const char* what;
    float held_deg;  // the pose when calibrating (none: not calibrated)
    float now_deg;
    float min_steer, max_steer;
  };
  // Steer follows the difference between the two poses: 25 after 15 is 10 degrees to the right, 0
  // after 15 is 15 to the left. Where both bounds are 0 the steer must be exactly 0.
  const Case cases[] = {
      {"held rolled 15 degrees, still there: straight", 15.0f, 15.0f, 0.0f, 0.0f},
      {"from 15 degrees, 10 more to the right", 15.0f, 25.0f, 0.3f, 0.4f},
      {"from 15 degrees, back to upright steers left", 15.0f, 0.0f, -0.6f, -0.5f},
      {"a pose beyond 45 degrees is taken as 45", 70.0f, 45.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // A new Input for each case, since a calibrated pose would otherwise carry over into the next
    // one.
    engine::Input in;
    kit::TouchControlsState touch;
    in.calibrate_tilt();  // before any reading: the first one is the straight pose
    in.set_acceleration(rolled(c.held_deg), true);
    in.set_acceleration(rolled(c.now_deg), true);
    const float steer = map(in, &touch, ControlScheme::tilt).steer;
    EXPECT_GE(steer, c.min_steer) << c.what;
    EXPECT_LE(steer, c.max_steer) << c.what;
  }
}

TEST(PlayerInput, ControlsAreClampedAndNanIsZero) {
  // The fields are in the order throttle, brake, steer, handbrake, so 2 becomes 1, NaN becomes 0,
  // -3 becomes -1 and 0.5 passes unchanged.
  const auto c = kit::sanitized({2.0f, std::nanf(""), -3.0f, 0.5f});
  EXPECT_EQ(c.throttle, 1.0f);
  EXPECT_EQ(c.brake, 0.0f);
  EXPECT_EQ(c.steer, -1.0f);
  EXPECT_EQ(c.handbrake, 0.5f);
}

}  // namespace
