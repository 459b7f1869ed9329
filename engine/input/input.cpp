/*
 * Turns backend events into per-frame input state. begin_frame() must run before a frame's events,
 * because it clears the edges and touch movement that those events then set. Held keys and buttons
 * carry over between frames, and touches are matched by id. Accelerometer readings are stored raw
 * and corrected by the calibrated roll only when read.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Input::begin_frame() {
  pressed_.fill(false);
  released_.fill(false);
  pad_pressed_.fill(false);
  back_pressed_ = false;
  // Touches that ended last frame are gone; the rest are stationary until moved again.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::ended; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::stationary;
    t.delta_px = glm::vec2(0.0f);
    t.began_this_frame = false;
  }
}

void Input::set_acceleration(glm::vec3 g, bool available) {
  accel_ = g;
  accel_available_ = available;
  if (calibrate_next_ && available) calibrate_tilt();
}

void Input::calibrate_tilt() {
  // Without a reading the request stays pending, and set_acceleration() calls back here when one
  // arrives.
  calibrate_next_ = !accel_available_;
  // Lying flat, gravity has almost no x or y part and the roll is undefined, so the previous
  // neutral roll is kept.
  if (!accel_available_ || std::hypot(accel_.x, accel_.y) < 1e-3f) return;
  // The roll of the landscape device: gravity moving between its -y and x axes.
  const float roll = std::atan2(accel_.x, -accel_.y);
  neutral_roll_ = std::clamp(roll, -0.7854f, 0.7854f);
}

// For a neutral roll of 30 degrees, the reading (4.905, -8.496, 0) comes out as about (0, -9.81,
// 0).
glm::vec3 Input::acceleration() const {
  const float c = std::cos(neutral_roll_), s = std::sin(neutral_roll_);
  // Turned back by the straight pose's roll about the screen's normal.
  return {accel_.x * c + accel_.y * s, accel_.y * c - accel_.x * s, accel_.z};
}

void Input::set_key(Key key, bool down) {
  const int i = idx(key);
  // Repeated reports of the same state make no new edge, so key repeat does not count as another
  // press.
  if (keys_[i] == down) return;
  keys_[i] = down;
  (down ? pressed_ : released_)[i] = true;
  if (down && key == Key::escape) back_pressed_ = true;
}

void Input::set_pad_button(PadButton button, bool down) {
  const int i = static_cast<int>(button);
  if (pad_buttons_[i] == down) return;
  pad_buttons_[i] = down;
  if (down) {
    pad_pressed_[i] = true;
    if (button == PadButton::b) back_pressed_ = true;
  }
}

void Input::touch_down(int id, glm::vec2 position_px) {
  for (Touch& t : touches_) {
    if (t.id == id) {
      t.position_px = position_px;
      t.phase = TouchPhase::began;
      t.began_this_frame = true;
      return;
    }
  }
  touches_.push_back({id, position_px, glm::vec2(0.0f), TouchPhase::began, true});
}

void Input::touch_move(int id, glm::vec2 position_px) {
  for (Touch& t : touches_) {
    if (t.id != id) continue;
    // Adds up over several events in one frame: x going 100, 110, 125 gives a delta of 25.
    t.delta_px += position_px - t.position_px;
    t.position_px = position_px;
    // A touch that began this frame keeps that phase even if it also moves, so readers do not miss
    // its start.
    if (t.phase != TouchPhase::began) t.phase = TouchPhase::moved;
    return;
  }
}

void Input::touch_up(int id, glm::vec2 position_px) {
  for (Touch& t : touches_) {
    if (t.id != id) continue;
    t.delta_px += position_px - t.position_px;
    t.position_px = position_px;
    // The touch stays listed so this frame's readers can see it end; the next begin_frame()
    // removes it.
    t.phase = TouchPhase::ended;
    return;
  }
}

}  // namespace engine
