// The event pump: mouse as touch 0, fingers as further touches, Escape and the Android back key as
// back, gamepad buttons, focus and quit. Events are pushed into SDL's queue as the OS would.
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace engine;

// Null means that no window could be opened, and callers skip or fail on it. Offscreen is allowed
// so the tests can run without a visible display, and vsync is off so they do not wait for one.
std::unique_ptr<Window> open_window(WindowSettings ws = {}) {
  ws.vsync = false;
  ws.allow_offscreen = true;
  return Window::open(ws);
}

// SDL copies the event into its queue, so a caller may change its own struct and push it again.
void push(SDL_Event e) { SDL_PushEvent(&e); }

// SDL's device indices shift as pads come and go, while an instance id stays with its pad.
// Detaching needs an index, so it is looked up just before use; -1 means the pad is gone.
int device_index_of(SDL_JoystickID id) {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
  }
  return -1;
}

// The zeroed event carries no modifiers; a test that needs Alt sets keysym.mod itself.
SDL_Event key(SDL_EventType type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// Motion and button data are different members of SDL's event union, so the position has to be
// written to the one that matches the type. Coordinates are in window units, not pixels.
SDL_Event mouse(SDL_EventType type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// Opens a window of known size and feeds its pump from SDL's real queue, so tests push events,
// call frame() and read the results from input or engine. Where no window opens, SetUp skips the
// test before its body can use the null pointer.
class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSettings ws;
    // A remembered size would replace the one asked for below, and the ratio would be wrong.
    ws.remember_size = false;
    ws.size = {800, 450};  // fits any display, so the window keeps it
    window = open_window(ws);
    if (!window) GTEST_SKIP() << "no display";
    window->pump_events(engine, input);  // drain the window's own start-up events
    // Drawable pixels per window unit: 1 on an ordinary display, 2 where an 800x450 window has a
    // 1600x900 drawable. Mouse expectations are multiplied by it.
    ratio = glm::vec2(window->size_px()) / glm::vec2(800, 450);
  }
  // begin_frame comes first so that one-frame states, such as a press or an ended touch, are
  // cleared before new events come in.
  void frame() {
    input.begin_frame();
    window->pump_events(engine, input);
  }

  Engine engine;
  Input input;
  std::unique_ptr<Window> window;
  glm::vec2 ratio{1.0f};
};

TEST_F(WindowEvents, MouseIsTouchZeroInDrawablePixels) {
  push(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
  frame();
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].id, 0);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::began);
  EXPECT_EQ(input.touches()[0].position_px, glm::vec2(100, 50) * ratio);
  push(mouse(SDL_MOUSEMOTION, 130, 70));
  frame();
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::moved);
  // From (100, 50) to (130, 70) is (30, 20) in window units, then scaled to pixels like the
  // position.
  EXPECT_EQ(input.touches()[0].delta_px, glm::vec2(30, 20) * ratio);
  push(mouse(SDL_MOUSEBUTTONUP, 130, 70));
  frame();
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::ended);
  // An ended touch stays listed for the frame in which it ends and is gone in the next.
  frame();
  EXPECT_TRUE(input.touches().empty());
  // Moving without a button held is no touch.
  push(mouse(SDL_MOUSEMOTION, 10, 10));
  frame();
  EXPECT_TRUE(input.touches().empty());
}

TEST_F(WindowEvents, FingersAreTouchesBesideTheMouse) {
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 77;
  // SDL gives finger positions as fractions of the window, so they are scaled by the full pixel
  // size and not by ratio. With an 800x450 drawable this is (400, 112.5).
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  push(f);
  push(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  frame();
  ASSERT_EQ(input.touches().size(), 2u);
  // The list keeps the order of arrival, while the ids tell the source: the finger came first but
  // has id 1, because 0 is kept for the mouse.
  EXPECT_EQ(input.touches()[0].id, 1);
  EXPECT_EQ(input.touches()[0].position_px, glm::vec2(window->size_px()) * glm::vec2(0.5f, 0.25f));
  EXPECT_EQ(input.touches()[1].id, 0);
  f.type = SDL_FINGERUP;
  push(f);
  frame();
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::ended);
}

TEST_F(WindowEvents, LosingFocusReleasesHeldKeysAndTouches) {
  push(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
  push(mouse(SDL_MOUSEBUTTONDOWN, 300, 300));
  frame();
  ASSERT_TRUE(input.key(Key::left));
  // No key or button release is pushed. The loss of focus alone has to let go of both, since the
  // real releases may go to another window.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(focus);
  frame();
  EXPECT_FALSE(input.key(Key::left));
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::ended);
  // A button release arriving after the window is back does not start anything new.
  push(mouse(SDL_MOUSEBUTTONUP, 300, 300));
  frame();
  EXPECT_TRUE(input.touches().empty());
}

TEST_F(WindowEvents, BackFromEscapeAndroidBackAndPadB) {
  struct Case {
    const char* name;
    SDL_Event event;
  };
  SDL_Event pad_b{};
  pad_b.type = SDL_CONTROLLERBUTTONDOWN;
  pad_b.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  for (const Case& c : {Case{"escape", key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)},
                        Case{"android back", key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK)}, Case{"pad B", pad_b}}) {
    // An empty frame between cases shows that back lasts a single frame: the earlier press must be
    // gone even though its release was not sent.
    frame();
    EXPECT_FALSE(input.back_pressed()) << c.name;
    push(c.event);
    frame();
    EXPECT_TRUE(input.back_pressed()) << c.name;
  }
}

TEST_F(WindowEvents, KeysPadStartAxesFocusAndQuit) {
  push(key(SDL_KEYDOWN, SDL_SCANCODE_W));
  SDL_Event start{};
  start.type = SDL_CONTROLLERBUTTONDOWN;
  start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  push(start);
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  // The highest value of SDL's signed 16-bit axis, which must read as exactly 1.
  axis.caxis.value = 32767;
  push(axis);
  frame();
  EXPECT_TRUE(input.key(Key::w));
  EXPECT_TRUE(input.key_pressed(Key::w));
  EXPECT_TRUE(input.pad_button_pressed(PadButton::start));
  EXPECT_FLOAT_EQ(input.pad_axis(PadAxis::right_trigger), 1.0f);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(focus);
  frame();
  // Focus and quit are reported to the engine, while keys, touches and pads go to input.
  EXPECT_FALSE(engine.has_focus());
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  push(focus);
  frame();
  EXPECT_TRUE(engine.has_focus());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  frame();
  EXPECT_TRUE(engine.quit_requested());
}

// Alt+Enter switches full screen like F11, and that Enter presses nothing in the game.
TEST_F(WindowEvents, AltEnterSwitchesFullScreenLikeF11) {
  push(key(SDL_KEYDOWN, SDL_SCANCODE_F11));
  frame();
  if (!window->fullscreen()) GTEST_SKIP() << "this display has no full screen";
  SDL_Event alt_enter = key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  // Alt is given as a modifier on the Enter event itself; no separate Alt key press is sent.
  alt_enter.key.keysym.mod = KMOD_LALT;
  push(alt_enter);
  frame();
  EXPECT_FALSE(window->fullscreen());
  EXPECT_FALSE(input.key(Key::enter));
  // Enter is released between presses, as a keyboard would do, so the second Alt+Enter is a new
  // press and not a held key.
  push(key(SDL_KEYUP, SDL_SCANCODE_RETURN));
  push(alt_enter);
  frame();
  EXPECT_TRUE(window->fullscreen());
  push(key(SDL_KEYUP, SDL_SCANCODE_RETURN));
  push(key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));  // Enter alone is Enter
  frame();
  EXPECT_TRUE(input.key(Key::enter));
  EXPECT_TRUE(window->fullscreen());
}

TEST_F(WindowEvents, ASecondPadTakesOverWhenTheFirstIsUnplugged) {
  // The test's window never has the focus, which would hold back the pads' presses.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  if (first < 0 || second < 0) GTEST_SKIP() << "no virtual pads: " << SDL_GetError();
  // Ids are taken while both indices are still valid; removing the first pad may change the index
  // of the second.
  const SDL_JoystickID first_id = SDL_JoystickGetDeviceInstanceID(first);
  const SDL_JoystickID second_id = SDL_JoystickGetDeviceInstanceID(second);
  frame();
  ASSERT_TRUE(input.pad_connected());

  // The first pad holds the stick over when it is pulled out.
  SDL_Event stick{};
  stick.type = SDL_CONTROLLERAXISMOTION;
  stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  stick.caxis.value = 32767;
  push(stick);
  frame();
  ASSERT_FLOAT_EQ(input.pad_axis(PadAxis::left_x), 1.0f);
  ASSERT_EQ(SDL_JoystickDetachVirtual(device_index_of(first_id)), 0);
  frame();
  EXPECT_TRUE(input.pad_connected());
  // The pulled pad sends no event to centre its stick, so the axis has to be reset on removal or
  // it would stay at 1.
  EXPECT_FLOAT_EQ(input.pad_axis(PadAxis::left_x), 0.0f);

  // The second one is read now: its button reaches the game.
  SDL_Joystick* pad = SDL_JoystickFromInstanceID(second_id);
  ASSERT_NE(pad, nullptr);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
  // The virtual button only changes the pad's state; this update turns it into the event that the
  // next frame reads.
  SDL_JoystickUpdate();
  frame();
  EXPECT_TRUE(input.pad_button(PadButton::start));

  ASSERT_EQ(SDL_JoystickDetachVirtual(device_index_of(second_id)), 0);
  frame();
  EXPECT_FALSE(input.pad_connected());
  // The button was still down when the pad went, so removal must release buttons as well as axes.
  EXPECT_FALSE(input.pad_button(PadButton::start));
}

TEST(WindowSize, IsRememberedInTheDataFolderAndBadFilesAreIgnored) {
  const test_support::ScratchDir scratch("parvello-window-size");
  const std::filesystem::path dir = scratch.path / "data";
  WindowSettings ws;
  ws.settings_dir = dir;
  ws.size = {1000, 600};
  {
    // The window lives just for this block. The file is looked for after it has closed, in a
    // folder that did not exist before.
    auto w = open_window(ws);
    if (!w) GTEST_SKIP() << "no display";
  }
  ASSERT_TRUE(std::filesystem::exists(dir / "window.json"));
  ws.size = {1280, 720};
  {
    auto w = open_window(ws);
    ASSERT_TRUE(w);
    // Compares the shape without dividing, whatever the pixel density: 1000x600 gives 600000 on
    // both sides, while the newly requested 1280x720 would give 768000 against 720000.
    EXPECT_EQ(w->size_px().x * 600, w->size_px().y * 1000);
  }
  // Cut off before its closing brace and with text for a height, so nothing in it may be used.
  std::ofstream(dir / "window.json") << "{\"width\": 5, \"height\": \"x\"";
  {
    auto w = open_window(ws);
    ASSERT_TRUE(w);
    // The default shape, shrunk where the display is smaller.
    EXPECT_NEAR(static_cast<float>(w->size_px().x) / static_cast<float>(w->size_px().y), 1280.0f / 720.0f, 0.01f);
    // Left in full screen when the block ends, so that the next window has to open the same way.
    w->set_fullscreen(true);
    if (!w->fullscreen()) GTEST_SKIP() << "this display has no full screen";
  }
  {
    auto w = open_window(ws);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->fullscreen());  // remembered
  }
}

}  // namespace

namespace {

TEST(WindowOffscreen, TheGameTreatsAnInvisibleWindowAsNoDisplay) {
  // Only meaningful with no display at all: with one set, a display that is briefly unreachable
  // would make SDL fall back to its offscreen driver for one window and not the next.
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "a display is set";
  std::string driver;
  {
    // This first window may be offscreen; it is opened to learn which video driver SDL picks on
    // this machine.
    auto w = open_window();
    if (!w) GTEST_SKIP() << "no display at all";
    driver = w->video_driver();
  }
  if (driver != "offscreen") GTEST_SKIP() << "a real display (" << driver << ") is present";
  // These settings do not ask for an offscreen window, so the same driver must now be refused,
  // with a reason in why.
  engine::WindowSettings ws;
  ws.remember_size = false;
  std::string why;
  EXPECT_EQ(engine::Window::open(ws, &why), nullptr);
  EXPECT_NE(why.find("no display"), std::string::npos);
}

}  // namespace
