#pragma once
// The frame's input state: keys, touches (the mouse is touch 0 on the desktop), one gamepad, the
// accelerometer and the back key. A backend (the SDL window, or the scenario runner when headless)
// writes it before each frame; components read it. Edges (pressed/released this frame) are cleared
// by begin_frame().
#include <array>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class Key {
  up,
  down,
  left,
  right,
  w,
  a,
  s,
  d,
  space,
  enter,
  escape,
  tab,
  shift,
  f11,
  h,
  l,
  c,
  p,
  r,
  n,
  m,
  e,
  q,
  num1,
  num2,
  num3,
  count
};

enum class PadButton {
  a,
  b,
  x,
  y,
  start,
  back,
  left_shoulder,
  right_shoulder,
  dpad_up,
  dpad_down,
  dpad_left,
  dpad_right,
  count
};
enum class PadAxis { left_x, left_y, right_x, right_y, left_trigger, right_trigger, count };

enum class TouchPhase { began, moved, stationary, ended };

struct Touch {
  int id = 0;
  glm::vec2 position_px{0.0f};  // window pixels, origin top-left
  glm::vec2 delta_px{0.0f};     // movement since last frame
  TouchPhase phase = TouchPhase::began;
  bool began_this_frame = false;  // also true for a touch that began and ended in one frame
};

class Input {
 public:
  // Called by the frame loop before backends write this frame's events.
  void begin_frame();

  // Backends.
  void set_key(Key key, bool down);
  void press_back() { back_pressed_ = true; }
  // Claims this frame's back press for whatever lies on top (a full-screen ad): later readers
  // see none. Returns whether there was one.
  bool take_back() { return std::exchange(back_pressed_, false); }
  void touch_down(int id, glm::vec2 position_px);
  void touch_move(int id, glm::vec2 position_px);
  void touch_up(int id, glm::vec2 position_px);
  void set_pad_connected(bool connected) { pad_connected_ = connected; }
  void set_pad_button(PadButton button, bool down);
  void set_pad_axis(PadAxis axis, float value) { pad_axes_[static_cast<int>(axis)] = value; }
  void set_acceleration(glm::vec3 g, bool available);
  // Tilt calibration: the next accelerometer reading (this one, when there is one) becomes the
  // device's straight pose, and acceleration() reports readings turned so that pose reads as held
  // upright: a player who holds the phone a little rolled steers straight. Rolls beyond 45 degrees
  // are not taken as straight.
  void calibrate_tilt();
  void set_screen_size(glm::ivec2 size_px) { screen_px_ = size_px; }
  // Window pixels per point (a CSS pixel in the browser, a logical pixel on a high-DPI desktop): the
  // unit touch sizes are given in.
  void set_pixels_per_point(float ratio) { pixels_per_point_ = ratio > 0.0f ? ratio : 1.0f; }

  // Readers.
  bool key(Key k) const { return keys_[idx(k)]; }
  bool key_pressed(Key k) const { return pressed_[idx(k)]; }
  bool key_released(Key k) const { return released_[idx(k)]; }
  // Escape, the Android back key and the gamepad's B button all count as back.
  bool back_pressed() const { return back_pressed_; }
  const std::vector<Touch>& touches() const { return touches_; }
  bool pad_connected() const { return pad_connected_; }
  bool pad_button(PadButton b) const { return pad_buttons_[static_cast<int>(b)]; }
  bool pad_button_pressed(PadButton b) const { return pad_pressed_[static_cast<int>(b)]; }
  float pad_axis(PadAxis a) const { return pad_axes_[static_cast<int>(a)]; }
  glm::vec3 acceleration() const;
  bool acceleration_available() const { return accel_available_; }
  glm::ivec2 screen_size() const { return screen_px_; }
  float pixels_per_point() const { return pixels_per_point_; }

 private:
  static int idx(Key k) { return static_cast<int>(k); }
  static constexpr int kKeys = static_cast<int>(Key::count);
  static constexpr int kPadButtons = static_cast<int>(PadButton::count);

  std::array<bool, kKeys> keys_{};
  std::array<bool, kKeys> pressed_{};
  std::array<bool, kKeys> released_{};
  bool back_pressed_ = false;
  std::vector<Touch> touches_;
  bool pad_connected_ = false;
  std::array<bool, kPadButtons> pad_buttons_{};
  std::array<bool, kPadButtons> pad_pressed_{};
  std::array<float, static_cast<int>(PadAxis::count)> pad_axes_{};
  glm::vec3 accel_{0.0f, -9.81f, 0.0f};
  bool accel_available_ = false;
  float neutral_roll_ = 0.0f;  // radians, from calibrate_tilt()
  bool calibrate_next_ = false;
  glm::ivec2 screen_px_{1280, 720};
  float pixels_per_point_ = 1.0f;
};

}  // namespace engine
