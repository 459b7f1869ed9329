/*
 * Three stateless lookups, written as switches, translate SDL's codes one value at a time. A code
 * with no engine name gives nullopt, so a caller tests the result before passing it on, as
 * Window::pump_events does. Adding an input takes a new case here as well as a value in the
 * engine's enum.
 */
#include "engine/platform/detail/key_map.h"

namespace engine {

// Scancodes name physical positions, not letters, so the W, A, S, D block stays in the same place
// under the hand on an AZERTY keyboard. The Android back key has no case here, because pump_events
// handles it before this lookup.
std::optional<Key> key_for_scancode(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_UP: return Key::up;
    case SDL_SCANCODE_DOWN: return Key::down;
    case SDL_SCANCODE_LEFT: return Key::left;
    case SDL_SCANCODE_RIGHT: return Key::right;
    case SDL_SCANCODE_W: return Key::w;
    case SDL_SCANCODE_A: return Key::a;
    case SDL_SCANCODE_S: return Key::s;
    case SDL_SCANCODE_D: return Key::d;
    case SDL_SCANCODE_SPACE: return Key::space;
    // Both enter keys give one engine key, so the game cannot tell them apart; the two shifts
    // below are merged in the same way.
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::enter;
    case SDL_SCANCODE_ESCAPE: return Key::escape;
    case SDL_SCANCODE_TAB: return Key::tab;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return Key::shift;
    case SDL_SCANCODE_F11: return Key::f11;
    case SDL_SCANCODE_H: return Key::h;
    case SDL_SCANCODE_L: return Key::l;
    case SDL_SCANCODE_C: return Key::c;
    case SDL_SCANCODE_P: return Key::p;
    case SDL_SCANCODE_R: return Key::r;
    case SDL_SCANCODE_N: return Key::n;
    case SDL_SCANCODE_M: return Key::m;
    case SDL_SCANCODE_E: return Key::e;
    case SDL_SCANCODE_Q: return Key::q;
    case SDL_SCANCODE_1: return Key::num1;
    case SDL_SCANCODE_2: return Key::num2;
    case SDL_SCANCODE_3: return Key::num3;
    default: return std::nullopt;
  }
}

// Buttons without a case, such as the guide button and the stick clicks, fall to nullopt and are
// dropped by the caller.
std::optional<PadButton> pad_button_for(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::a;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::b;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::x;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::y;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::left_shoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::right_shoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::dpad_up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::dpad_down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::dpad_left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::dpad_right;
    default: return std::nullopt;
  }
}

// Only the axis's name is translated; pump_events scales the value. SDL reports sticks on both
// sides of zero but triggers from zero up.
std::optional<PadAxis> pad_axis_for(SDL_GameControllerAxis axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::left_x;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::left_y;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::right_x;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::right_y;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::left_trigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::right_trigger;
    default: return std::nullopt;
  }
}

}  // namespace engine
