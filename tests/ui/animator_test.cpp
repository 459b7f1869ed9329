/*
 * Steps an Animator through frames of a UiWorld and reads back what it did to the rectangle on the
 * same object: scale, alpha and laid-out size. The tests switch it off and on by hand, since
 * enabling is what starts the first state. Animation time moves with the frames run, so the frame
 * counts decide which state is expected.
 */
#include <gtest/gtest.h>

#include "engine/ui/animator.h"
#include "engine/ui/ui_find.h"
#include "tests/ui/ui_fixture.h"

namespace {

using testing_ui::UiWorld;

TEST(UiAnimator, EnablingPlaysTheDefaultStateToItsEnd) {
  UiWorld w;
  auto& panel = engine::make_rect(w.canvas(), "CompletePanel", {0.5f, 0.5f}, {600, 400});
  auto& anim = panel.object().add_component<engine::Animator>();
  // Off before the state is added, so the later enabling is what starts it.
  anim.set_enabled(false);
  anim.add_state(engine::pop_in_state("Show", 0.5f));
  w.frame();
  EXPECT_TRUE(engine::is_visible(w.engine, "CompletePanel"));

  anim.set_enabled(true);  // the result tally enables it when the count-up ends
  EXPECT_EQ(anim.current_state(), "Show");
  EXPECT_FALSE(anim.finished());
  w.frame();
  EXPECT_LT(panel.box_px().size().x, 600.0f);
  w.frames(40);
  EXPECT_TRUE(anim.finished());
  EXPECT_EQ(panel.scale, glm::vec2(1.0f));
  EXPECT_NEAR(panel.box_px().size().x, 600.0f, 0.01f);

  // Disabling and enabling again replays it from the start.
  anim.set_enabled(false);
  anim.set_enabled(true);
  EXPECT_EQ(panel.scale, glm::vec2(0.0f));
  w.frame();
  // One frame into the replay the panel may be hidden or small, but not visible at full size.
  EXPECT_FALSE(engine::is_visible(w.engine, "CompletePanel") && panel.box_px().size().x >= 600.0f);
}

TEST(UiAnimator, ChainsLoopsAndFreezesWithTheTimeScale) {
  UiWorld w;
  auto& panel = engine::make_rect(w.canvas(), "Marker", {0.5f, 0.5f}, {100, 100});
  auto& anim = panel.object().add_component<engine::Animator>();
  engine::AnimatorState in = engine::fade_in_state("In", 0.25f);
  in.next = "Pulse";
  anim.add_state(in);
  engine::AnimatorState pulse;
  pulse.name = "Pulse";
  pulse.duration = 0.5f;
  pulse.to_scale = glm::vec2(1.2f);
  pulse.loop = true;
  anim.add_state(pulse);
  anim.set_enabled(false);
  anim.set_enabled(true);
  // Long enough for the 0.25 s fade to end and `next` to hand over to Pulse.
  w.frames(20);
  EXPECT_EQ(anim.current_state(), "Pulse");
  EXPECT_FLOAT_EQ(panel.alpha, 1.0f);
  w.frames(120);
  EXPECT_FALSE(anim.finished());  // a loop never ends

  w.engine.time().time_scale = 0.0f;
  const float t = anim.normalized_time();
  w.frames(10);
  EXPECT_FLOAT_EQ(anim.normalized_time(), t);
  // The time scale is still 0, so progress can now come from unscaled time alone.
  anim.unscaled_time = true;
  w.frames(3);
  EXPECT_NE(anim.normalized_time(), t);
  EXPECT_FALSE(anim.play("Missing"));
}

}  // namespace
