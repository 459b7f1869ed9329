/*
 * Checks how a control is rebound, from waiting for an input to storing it. A RemapCapture notes
 * the state of the pad in begin, and each poll then compares the current input with it and returns
 * a captured key, button or axis direction, or nothing. A captured input ends the wait, and so
 * does Escape, without a result. assign_binding then puts the input into the bindings and removes
 * it from any other action that held it.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/settings/remap.h"

namespace {

using engine::PadAxis;
using engine::PadButton;
using game::CapturedInput;
using game::RemapCapture;
using Kind = kit::PadBinding::Kind;

// The axis is set before any capture begins, so left_x becomes the resting value that later
// movement is measured from.
engine::Input pad_at_rest(float left_x) {
  engine::Input in;
  in.set_pad_connected(true);
  in.set_pad_axis(PadAxis::left_x, left_x);
  return in;
}

TEST(Remap, ADriftingAxisIsNotTakenForAPressButAKeyStillIs) {
  engine::Input in = pad_at_rest(0.35f);  // a worn stick resting off-centre
  RemapCapture capture;
  capture.begin(in);
  // The stick creeps about its resting point for a while: nothing is captured.
  for (float drift : {0.38f, 0.45f, 0.6f, 0.72f, 0.5f, 0.3f}) {
    in.begin_frame();
    in.set_pad_axis(PadAxis::left_x, drift);
    EXPECT_FALSE(capture.poll(in).has_value()) << drift;
  }
  EXPECT_TRUE(capture.waiting());
  in.begin_frame();
  in.set_key(engine::Key::r, true);
  std::optional<CapturedInput> got = capture.poll(in);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->kind, CapturedInput::Kind::key);
  EXPECT_EQ(got->key, engine::Key::r);
  EXPECT_FALSE(capture.waiting());
}

TEST(Remap, AnAxisMovedWellAwayFromRestBindsItsDirection) {
  struct Case {
    float rest, moved_to;
    Kind expected;
  };
  // The sign comes from the direction of travel. From 0.35 to -0.2 is a move of -0.55, enough to
  // bind the negative side although the stick ends near the centre.
  for (const Case& c : {Case{0.0f, -0.9f, Kind::axis_negative}, Case{0.35f, 0.9f, Kind::axis_positive},
                        Case{0.35f, -0.2f, Kind::axis_negative}}) {
    engine::Input in = pad_at_rest(c.rest);
    RemapCapture capture;
    capture.begin(in);
    in.set_pad_axis(PadAxis::left_x, c.moved_to);
    std::optional<CapturedInput> got = capture.poll(in);
    ASSERT_TRUE(got.has_value()) << c.rest << " -> " << c.moved_to;
    EXPECT_EQ(got->kind, CapturedInput::Kind::pad);
    EXPECT_EQ(got->pad.kind, c.expected);
    EXPECT_EQ(got->pad.index, static_cast<int>(PadAxis::left_x));
  }
}

TEST(Remap, ATriggerRestingFullyOutIsNotAPressAndButtonsAreCaptured) {
  engine::Input in;
  in.set_pad_connected(true);
  // Measured against zero this would look like a full press; taken as the resting value it is no
  // movement at all.
  in.set_pad_axis(PadAxis::left_trigger, -1.0f);  // some drivers report a released trigger as -1
  RemapCapture capture;
  capture.begin(in);
  EXPECT_FALSE(capture.poll(in).has_value());
  in.set_pad_button(PadButton::x, true);
  std::optional<CapturedInput> got = capture.poll(in);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->pad.kind, Kind::button);
  EXPECT_EQ(got->pad.index, static_cast<int>(PadButton::x));
}

// Reserved inputs are ignored and do not end the wait, so the player can simply press something
// else, here N.
TEST(Remap, KeysAndButtonsTheGameAlreadyUsesArePassedOver) {
  engine::Input in;
  in.set_pad_connected(true);
  RemapCapture capture;
  capture.begin(in);
  for (engine::Key k : {engine::Key::p, engine::Key::m, engine::Key::tab, engine::Key::e, engine::Key::enter}) {
    in.begin_frame();
    in.set_key(k, true);
    EXPECT_FALSE(capture.poll(in).has_value());
    // Released again so that the next round has a single key down.
    in.set_key(k, false);
  }
  in.begin_frame();
  in.set_pad_button(PadButton::start, true);
  EXPECT_FALSE(capture.poll(in).has_value());
  EXPECT_TRUE(capture.waiting());
  in.begin_frame();
  in.set_key(engine::Key::n, true);
  ASSERT_TRUE(capture.poll(in).has_value());
}

// An empty result alone does not tell a cancel from a wait still going on; the caller has to ask
// waiting() as well.
TEST(Remap, BackCancelsTheWaitAndIsNeverBound) {
  engine::Input in;
  RemapCapture capture;
  capture.begin(in);
  in.set_key(engine::Key::escape, true);
  EXPECT_FALSE(capture.poll(in).has_value());
  EXPECT_FALSE(capture.waiting());
}

// An input belongs to one action at a time. Giving S to the throttle takes it from the brake,
// whose remaining key Down then stands in the main slot with the alternative empty. Key::count
// marks an empty slot.
TEST(Remap, AKeyTakenByAnotherActionLeavesIt) {
  kit::InputBindings b = kit::default_bindings();
  game::assign_binding(b, kit::DriveAction::throttle, {CapturedInput::Kind::key, engine::Key::s, {}});
  EXPECT_EQ(b[kit::DriveAction::throttle].key, engine::Key::s);
  EXPECT_EQ(b[kit::DriveAction::throttle].alt_key, engine::Key::count);
  EXPECT_EQ(b[kit::DriveAction::brake].key, engine::Key::down);
  EXPECT_EQ(b[kit::DriveAction::brake].alt_key, engine::Key::count);
  EXPECT_EQ(game::key_binding_text(b[kit::DriveAction::brake]), "Down");

  // Pad and keyboard bindings are separate, so this replaces only the throttle's pad side. The
  // handbrake held A and is left with no pad binding, while steering keeps both its stick and its
  // D-pad input.
  const kit::PadBinding a_button{Kind::button, static_cast<int>(PadButton::a)};
  game::assign_binding(b, kit::DriveAction::throttle, {CapturedInput::Kind::pad, engine::Key::count, a_button});
  EXPECT_EQ(b[kit::DriveAction::handbrake].pad.kind, Kind::none);
  EXPECT_EQ(game::pad_binding_text(b[kit::DriveAction::throttle]), "A");
  EXPECT_EQ(game::pad_binding_text(b[kit::DriveAction::steer_left]), "Left stick X - / D-pad left");
}

}  // namespace
