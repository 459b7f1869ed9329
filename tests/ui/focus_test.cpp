// Keyboard and gamepad focus: the spatial choice of the next control, and the focus over real
// buttons, a dialog and a pointer.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_navigation.h"
#include "engine/ui/image.h"
#include "tests/ui/ui_fixture.h"

namespace {

using engine::FocusDirection;
using engine::UiBox;
using testing_ui::UiWorld;

UiBox box(float x, float y, float w = 100.0f, float h = 40.0f) { return {{x, y}, {x + w, y + h}}; }

TEST(FocusNavigation, MovesToTheNearestControlThatWayPreferringOneStraightAhead) {
  // A column of three on the left, one wide button at the bottom right, one up and off to the right.
  const std::vector<UiBox> c{box(0, 0), box(0, 100), box(0, 200), box(300, 210), box(120, 40)};
  struct Case {
    int from;
    FocusDirection dir;
    int want;
  };
  const Case cases[] = {
      {0, FocusDirection::down, 1},  {1, FocusDirection::down, 2},  {2, FocusDirection::down, -1},
      {1, FocusDirection::up, 0},    {2, FocusDirection::right, 3}, {3, FocusDirection::left, 2},
      {0, FocusDirection::right, 4}, {0, FocusDirection::left, -1}, {3, FocusDirection::up, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.from << " dir " << static_cast<int>(k.dir));
    EXPECT_EQ(engine::nearest_in_direction(c[static_cast<std::size_t>(k.from)], c, k.dir), k.want);
  }
  EXPECT_EQ(engine::first_in_reading_order({box(300, 5), box(0, 10), box(0, 200)}), 1);  // one row, leftmost
  EXPECT_EQ(engine::first_in_reading_order({}), -1);
}

TEST(UiFocus, ArrowsAndPadMoveTheRingEnterAndAPressADialogTakesItAndATouchHidesIt) {
  UiWorld w;
  int pressed = 0, dialog_pressed = 0;
  engine::Button& first = engine::make_button(w.canvas(), "First", {0.5f, 0.5f}, {200, 60}, {0, -80}, "ONE");
  engine::Button& second = engine::make_button(w.canvas(), "Second", {0.5f, 0.5f}, {200, 60}, {0, 80}, "TWO");
  second.on_click.add([&] { ++pressed; });
  w.frames(2);
  EXPECT_EQ(w.ui->focused(), nullptr);
  const std::size_t quads = w.ui->draw_list().quads.size();

  w.input.set_key(engine::Key::down, true);  // the first press shows the ring on the first control
  w.frame();
  w.input.set_key(engine::Key::down, false);
  w.frame();
  ASSERT_TRUE(w.ui->focus_shown());
  EXPECT_EQ(w.ui->focused(), &first.object());
  EXPECT_EQ(w.ui->draw_list().quads.size(), quads + 4);  // the ring's four sides

  w.input.set_pad_button(engine::PadButton::dpad_down, true);
  w.frame();
  w.input.set_pad_button(engine::PadButton::dpad_down, false);
  EXPECT_EQ(w.ui->focused(), &second.object());
  w.input.set_pad_button(engine::PadButton::a, true);
  w.frame();
  w.input.set_pad_button(engine::PadButton::a, false);
  w.frame();
  EXPECT_EQ(pressed, 1);

  // A dialog over everything: the focus goes to its button, the covered ones are out of reach.
  engine::Canvas& over = engine::make_canvas(w.scene(), "Dialog", 100);
  engine::make_panel(over.object(), "Shade").object().add_component<engine::Image>(glm::vec4(0, 0, 0, 0.6f));
  engine::Button& ok = engine::make_button(over.object(), "Ok", {0.5f, 0.5f}, {200, 60}, {0, 0}, "OK");
  ok.on_click.add([&] { ++dialog_pressed; });
  w.frames(2);
  EXPECT_EQ(w.ui->focused(), &ok.object());
  w.input.set_key(engine::Key::up, true);
  w.frame();
  w.input.set_key(engine::Key::up, false);
  EXPECT_EQ(w.ui->focused(), &ok.object());  // nothing above it that a tap could reach
  w.input.set_key(engine::Key::enter, true);
  w.frame();
  w.input.set_key(engine::Key::enter, false);
  w.frame();
  EXPECT_EQ(dialog_pressed, 1);
  EXPECT_EQ(pressed, 1);

  w.input.touch_down(0, {5.0f, 5.0f});
  w.frame();
  w.input.touch_up(0, {5.0f, 5.0f});
  w.frame();
  EXPECT_FALSE(w.ui->focus_shown());
  w.input.set_key(engine::Key::enter, true);  // with the ring hidden Enter presses nothing unseen
  w.frame();
  w.input.set_key(engine::Key::enter, false);
  EXPECT_EQ(dialog_pressed, 1);

  w.ui->set_focus_navigation(false);  // a level's driving: the arrows steer
  w.input.set_key(engine::Key::down, true);
  w.frame();
  w.input.set_key(engine::Key::down, false);
  EXPECT_FALSE(w.ui->focus_shown());
}

}  // namespace
