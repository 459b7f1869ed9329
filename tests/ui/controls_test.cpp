/*
 * Drives buttons, toggles, sliders and scroll views with scripted touches and checks the callbacks
 * and state that follow. Touches given to `input` take effect when a frame runs, so where
 * `frame()` stands matters: down and up within one frame is a different case from down and up in
 * separate frames. `engine::tap` is the second route, acting at once and returning an outcome that
 * says why a press was refused. The two world structs hold the shared scenes, one button or a list
 * of twenty.
 */
#include <gtest/gtest.h>

#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_find.h"
#include "tests/ui/ui_fixture.h"

namespace {

using testing_ui::UiWorld;

// One 200x80 button centred in the 1280x720 window, so it covers x 540 to 740 and y 320 to 400.
// The callbacks capture `this`, so the world must not be copied or moved. The frame at the end
// lays the button out before the first touch.
struct ButtonWorld : UiWorld {
  engine::Button* button;
  int clicks = 0, presses = 0, releases = 0, sounds = 0;
  ButtonWorld() {
    button = &engine::make_button(canvas(), "Play", {0.5f, 0.5f}, {200, 80}, {0, 0}, "PLAY");
    button->on_click.add([this] { ++clicks; });
    button->on_press.add([this] { ++presses; });
    button->on_release.add([this] { ++releases; });
    button->click_sound = [this] { ++sounds; };
    frame();
  }
};

TEST(UiButton, ClicksWhenATouchEndsOnIt) {
  ButtonWorld w;
  w.input.touch_down(0, {640, 360});
  w.frame();
  EXPECT_EQ(w.presses, 1);
  EXPECT_TRUE(w.button->is_pressed());
  EXPECT_EQ(w.clicks, 0);
  w.input.touch_move(0, {650, 365});
  w.frame();
  w.input.touch_up(0, {650, 365});
  w.frame();
  EXPECT_EQ(w.clicks, 1);
  EXPECT_EQ(w.sounds, 1);
  EXPECT_EQ(w.releases, 1);
  EXPECT_FALSE(w.button->is_pressed());
  EXPECT_EQ(w.ui->selected(), &w.button->object());
}

TEST(UiButton, DoesNotClickWhenTheTouchEndsOutsideOrMissesIt) {
  ButtonWorld w;
  w.input.touch_down(0, {640, 360});
  w.frame();
  // x 900 is beyond the right edge at 740; the release is still reported, but not the click.
  w.input.touch_move(0, {900, 360});
  w.frame();
  w.input.touch_up(0, {900, 360});
  w.frame();
  EXPECT_EQ(w.presses, 1);
  EXPECT_EQ(w.releases, 1);
  EXPECT_EQ(w.clicks, 0);
  // A touch that starts beside the button and slides onto it is not a click either.
  w.input.touch_down(1, {100, 100});
  w.frame();
  w.input.touch_move(1, {640, 360});
  w.frame();
  w.input.touch_up(1, {640, 360});
  w.frame();
  EXPECT_EQ(w.clicks, 0);
  EXPECT_FALSE(w.ui->touch_captured(1));
}

// Both events are waiting when the frame starts, so a press must not need a frame of its own to
// count.
TEST(UiButton, TapAndReleaseInOneFrameClicks) {
  ButtonWorld w;
  w.input.touch_down(0, {640, 360});
  w.input.touch_up(0, {640, 360});
  w.frame();
  EXPECT_EQ(w.clicks, 1);
}

TEST(UiButton, NonInteractableOrCoveredButtonsIgnoreTouchesAndTaps) {
  ButtonWorld w;
  w.button->interactable = false;
  w.input.touch_down(0, {640, 360});
  w.input.touch_up(0, {640, 360});
  w.frame();
  EXPECT_EQ(w.clicks, 0);
  EXPECT_EQ(engine::tap(w.engine, "Play"), engine::TapOutcome::not_interactable);
  w.button->interactable = true;
  // No frame runs before the count is checked: tap raises the click itself.
  EXPECT_EQ(engine::tap(w.engine, "Play"), engine::TapOutcome::done);
  EXPECT_EQ(w.clicks, 1);

  // Added after the button and larger than it, so it lies on top. Being half transparent does not
  // let the tap through; `raycast_target` decides that.
  auto& cover = engine::make_image(w.canvas(), "Cover", {0.5f, 0.5f}, {600, 400}, {0, 0}, glm::vec4(0, 0, 0, 0.5f));
  EXPECT_EQ(engine::tap(w.engine, "Play"), engine::TapOutcome::blocked);
  cover.raycast_target = false;
  EXPECT_EQ(engine::tap(w.engine, "Play"), engine::TapOutcome::done);
  w.button->object().set_active(false);
  EXPECT_EQ(engine::tap(w.engine, "Play"), engine::TapOutcome::not_visible);
  EXPECT_EQ(engine::tap(w.engine, "Nope"), engine::TapOutcome::not_found);
  EXPECT_EQ(w.clicks, 2);
}

TEST(UiButton, HidingThePressedButtonCancelsTheClick) {
  ButtonWorld w;
  w.input.touch_down(0, {640, 360});
  w.frame();
  w.button->object().set_active(false);
  // The press is lost while the button is hidden, and showing it again before the touch ends does
  // not bring it back.
  w.frame();
  w.button->object().set_active(true);
  w.input.touch_up(0, {640, 360});
  w.frame();
  EXPECT_EQ(w.clicks, 0);
}

TEST(UiSelection, IsTheLastPressedControlBeforeItsClickRuns) {
  UiWorld w;
  std::string seen;
  for (int i = 0; i < 3; ++i) {
    auto& b = engine::make_button(w.canvas(), std::to_string(i + 1), {0.5f, 0.5f}, {100, 100},
                                  {-200.0f + 200.0f * static_cast<float>(i), 0.0f}, "");
    // Read inside the callback, so a selection updated after the click would show the previous
    // button or none.
    b.on_click.add([&] { seen = w.ui->selected()->name; });
  }
  w.frame();
  // The offsets are -200, 0 and 200 from the centre, so x 840 is the middle of button 3.
  w.input.touch_down(0, {640 + 200, 360});
  w.input.touch_up(0, {640 + 200, 360});
  w.frame();
  EXPECT_EQ(seen, "3");
  EXPECT_EQ(engine::tap(w.engine, "1"), engine::TapOutcome::done);
  EXPECT_EQ(seen, "1");
  // Pressing empty space keeps the selection.
  w.input.touch_down(0, {10, 10});
  w.input.touch_up(0, {10, 10});
  w.frame();
  EXPECT_EQ(w.ui->selected()->name, "1");
}

TEST(UiMultiTouch, TwoControlsHeldAtOnce) {
  UiWorld w;
  auto& left = engine::make_button(w.canvas(), "Left", {0, 1}, {100, 100}, {60, -60}, "");
  auto& right = engine::make_button(w.canvas(), "Right", {1, 1}, {100, 100}, {-60, -60}, "");
  w.frame();
  const glm::vec2 lc = left.rect()->box_px().center();
  const glm::vec2 rc = right.rect()->box_px().center();
  // Touch ids need not be consecutive: each finger is followed by its own id.
  w.input.touch_down(0, lc);
  w.input.touch_down(3, rc);
  w.frame();
  EXPECT_TRUE(left.is_pressed());
  EXPECT_TRUE(right.is_pressed());
  EXPECT_TRUE(w.ui->touch_captured(3));
  w.input.touch_up(0, lc);
  w.frame();
  EXPECT_FALSE(left.is_pressed());
  EXPECT_TRUE(right.is_pressed());
}

TEST(UiToggleAndSlider, FollowTouches) {
  UiWorld w;
  auto& t_rect = engine::make_rect(w.canvas(), "Sound", {0.5f, 0.2f}, {80, 80});
  t_rect.object().add_component<engine::Image>();
  auto& toggle = t_rect.object().add_component<engine::Toggle>();
  auto& check = engine::make_rect(t_rect.object(), "On", {0.5f, 0.5f}, {40, 40}).object();
  // The toggle shows and hides this object; it starts off, so the first frame leaves it hidden.
  toggle.checkmark = &check;
  std::vector<bool> changes;
  toggle.on_value_changed.add([&](bool on) { changes.push_back(on); });

  auto& s_rect = engine::make_rect(w.canvas(), "Camber", {0.5f, 0.7f}, {400, 40});
  s_rect.object().add_component<engine::Image>();
  auto& slider = s_rect.object().add_component<engine::Slider>();
  slider.min_value = -10;
  slider.max_value = 10;
  w.frame();
  EXPECT_FALSE(check.active_self());

  EXPECT_EQ(engine::tap(w.engine, "Sound"), engine::TapOutcome::done);
  EXPECT_TRUE(toggle.is_on());
  EXPECT_TRUE(check.active_self());
  EXPECT_EQ(changes, std::vector<bool>{true});

  const engine::UiBox b = s_rect.box_px();
  // Three quarters along a range of -10 to 10: -10 + 0.75 * 20 = 5.
  w.input.touch_down(0, {b.min.x + b.size().x * 0.75f, b.center().y});
  w.frame();
  EXPECT_NEAR(slider.value(), 5.0f, 0.01f);
  // The slider keeps following the touch outside its box, and 50 pixels past the left end clamps
  // to the minimum.
  w.input.touch_move(0, {b.min.x - 50, b.center().y});
  w.frame();
  EXPECT_FLOAT_EQ(slider.value(), -10.0f);
  w.input.touch_up(0, {b.min.x - 50, b.center().y});
  w.frame();
}

// A 400 pixel viewport over 2000 pixels of content, leaving 1600 to scroll, with twenty buttons
// 100 apart. Position 1 is the top and 0 the bottom. No frame is run here, so a test can set a
// position before the first layout. `clicked` stays -1 until a button fires.
struct ListWorld : UiWorld {
  engine::ScrollView* view;
  engine::UiRect* content;
  std::vector<engine::Button*> items;
  int clicked = -1;
  ListWorld() {
    auto& viewport = engine::make_rect(canvas(), "Levels", {0.5f, 0.5f}, {400, 400});
    viewport.object().add_component<engine::Image>(glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));
    view = &viewport.object().add_component<engine::ScrollView>();
    content = &engine::make_rect(viewport.object(), "Content", {0.5f, 0.0f}, {400, 2000});
    content->pivot = {0.5f, 0.0f};
    content->set_position({0, 0});
    view->content = content;
    for (int i = 0; i < 20; ++i) {
      auto& b = engine::make_button(content->object(), std::to_string(i + 1), {0.5f, 0.0f}, {300, 80},
                                    {0.0f, 50.0f + 100.0f * static_cast<float>(i)}, "");
      b.on_click.add([this, i] { clicked = i + 1; });
      items.push_back(&b);
    }
  }
};

TEST(UiScrollView, PositionSetBeforeLayoutIsAppliedOnceSizesAreKnown) {
  ListWorld w;
  w.view->set_vertical_normalized_position(0.9f);
  EXPECT_FLOAT_EQ(w.view->vertical_normalized_position(), 0.9f);
  w.frame();
  EXPECT_NEAR(w.view->vertical_normalized_position(), 0.9f, 1e-4f);
  const float top = w.content->object().parent()->get_component<engine::UiRect>()->box_px().min.y;
  // A tenth of the 1600 pixel range is scrolled away, so the content's top sits 160 above the
  // viewport's.
  EXPECT_NEAR(w.content->box_px().min.y, top - 0.1f * (2000 - 400), 0.01f);
  w.view->set_vertical_normalized_position(0.0f);
  w.frame();
  EXPECT_NEAR(w.content->box_px().max.y, top + 400, 0.01f);
}

TEST(UiScrollView, DragScrollsKeepsGoingWithInertiaAndStaysInBounds) {
  ListWorld w;
  w.frame();
  EXPECT_FLOAT_EQ(w.view->vertical_normalized_position(), 1.0f);
  // Start on a button: moving past the threshold turns the press into a scroll, with no click.
  glm::vec2 p(640, 450);
  w.input.touch_down(0, p);
  w.frame();
  // Moves spread over frames give the drag a speed, and their 180 pixels in total pass the
  // threshold.
  for (int i = 0; i < 6; ++i) {
    p.y -= 30;
    w.input.touch_move(0, p);
    w.frame();
  }
  const float at_release = w.view->vertical_normalized_position();
  EXPECT_LT(at_release, 1.0f);
  EXPECT_TRUE(w.view->dragging());
  w.input.touch_up(0, p);
  w.frame();
  EXPECT_EQ(w.clicked, -1);
  EXPECT_GT(w.view->velocity().y, 0.0f);
  w.frames(10);
  const float coasting = w.view->vertical_normalized_position();
  EXPECT_LT(coasting, at_release);  // inertia carried it on after the finger left
  w.frames(600);
  EXPECT_FLOAT_EQ(w.view->velocity().y, 0.0f);
  EXPECT_GE(w.view->vertical_normalized_position(), 0.0f);
  EXPECT_LE(w.view->vertical_normalized_position(), 1.0f);

  // Dragging down past the top springs back to the top.
  w.view->set_vertical_normalized_position(1.0f);
  w.frame();
  p = {640, 300};
  w.input.touch_down(0, p);
  w.frame();
  for (int i = 0; i < 5; ++i) {
    p.y += 40;
    w.input.touch_move(0, p);
    w.frame();
  }
  // While the finger holds it, the content can be pulled beyond the top, so the position goes
  // above 1.
  EXPECT_GT(w.view->vertical_normalized_position(), 1.0f);
  w.input.touch_up(0, p);
  w.frames(120);
  EXPECT_NEAR(w.view->vertical_normalized_position(), 1.0f, 1e-3f);
}

TEST(UiScrollView, ButtonsScrolledOutOfViewAreNotTappable) {
  ListWorld w;
  w.frame();
  EXPECT_EQ(engine::tap(w.engine, "2"), engine::TapOutcome::done);
  EXPECT_EQ(w.clicked, 2);
  // Button 15 sits 1450 down the content, far below the 400 in view.
  EXPECT_EQ(engine::tap(w.engine, "15"), engine::TapOutcome::not_visible);
  w.view->set_vertical_normalized_position(0.0f);
  w.frame();
  // At the bottom the view spans 1600 to 2000 of the content, and button 19 is at 1850.
  EXPECT_EQ(engine::tap(w.engine, "19"), engine::TapOutcome::done);
  EXPECT_EQ(w.clicked, 19);
}

}  // namespace
