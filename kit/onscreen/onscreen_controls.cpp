/*
 * Builds the touch widgets for driving and, each frame, gathers what they read into one
 * TouchControlsState. build_onscreen_controls creates the widgets and stores pointers to them in
 * the component; on_update then shows the set for the current scheme, reads the widgets into
 * state_ and publishes a copy. Widgets that are missing or inactive read as released, so a hidden
 * set adds nothing. The tilt bar runs the other way: it is handed a steer value to show.
 */
#include "kit/onscreen/onscreen_controls.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "kit/onscreen/hold_button.h"
#include "kit/onscreen/joystick.h"
#include "kit/onscreen/steering_wheel.h"
#include "kit/onscreen/tilt_indicator.h"

namespace kit {
namespace {

constexpr glm::vec4 kWidget{1.0f, 1.0f, 1.0f, 0.35f};
constexpr glm::vec4 kLabel{1.0f, 1.0f, 1.0f, 0.9f};

// A wheel rim with three spokes and a mark at the top, so its turn shows.
engine::Image2D make_wheel_sprite() {
  constexpr int n = 128;
  engine::Image2D img;
  img.width = img.height = n;
  img.channels = 1;
  img.pixels.resize(static_cast<std::size_t>(n) * n);
  const float r = n * 0.5f;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - r;
      const float dy = static_cast<float>(y) + 0.5f - r;
      const float d = std::sqrt(dx * dx + dy * dy);
      // The rim lies between 49.9 and 64 pixels from the centre, with a one-pixel ramp on both
      // edges to smooth them: at 60 it is solid, at 50.42 half covered.
      float a = std::clamp(r - d, 0.0f, 1.0f) * std::clamp(d - r * 0.78f, 0.0f, 1.0f);  // rim
      const bool hub = d < r * 0.22f;
      // Spokes run to 0.8 of the radius, just past the rim's inner edge at 0.78, so no gap shows
      // where they meet.
      const bool across = std::abs(dy) < r * 0.08f && d < r * 0.8f;             // left and right spokes
      const bool down = std::abs(dx) < r * 0.08f && dy > 0.0f && d < r * 0.8f;  // lower spoke
      const bool mark = std::abs(dx) < r * 0.1f && dy < -r * 0.76f && d < r;    // top mark
      if (hub || across || down) a = std::max(a, 0.8f);
      if (mark) a = 1.0f;
      img.pixels[static_cast<std::size_t>(y) * n + x] = static_cast<std::uint8_t>(a * 255.0f);
    }
  }
  return img;
}

const engine::Image2D& wheel_sprite() {
  // Drawn on the first call and kept until the program ends, so the pointer a wheel image holds to
  // it stays valid.
  static const engine::Image2D sprite = make_wheel_sprite();
  return sprite;
}

// The button sits on the image's own object and the label on a child panel. The returned reference
// belongs to the scene, not to the caller.
HoldButton& make_hold(engine::SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                      const char* label) {
  engine::Image& img = engine::make_image(parent, name, anchor, size, pos, kWidget, engine::ImageShape::rounded_rect);
  img.corner_radius = 18.0f;
  HoldButton& b = img.object().add_component<HoldButton>();
  b.pressed_tint = glm::vec4(1.0f, 1.0f, 1.0f, 2.0f);  // brighter while held
  engine::UiRect& lr = engine::make_panel(img.object(), "Label");
  engine::Text& t = lr.object().add_component<engine::Text>(label, 30.0f);
  t.bold = true;
  t.color = kLabel;
  t.word_wrap = false;
  return b;
}

}  // namespace

// Makes the next update apply the scheme even if it equals shown_, which also takes a new tilt
// rest pose when the controls come back.
void OnscreenControls::on_enable() { first_ = true; }

void OnscreenControls::on_disable() {
  // Publishes an all-released state, since on_update no longer runs to do so; without it a pedal
  // held at this moment would stay pressed for whoever reads the state.
  state_ = TouchControlsState{};
  publish();
}

// Turns on the set that matches and turns off the others. The pedals belong to no set and are left
// alone.
void OnscreenControls::show_scheme(ControlScheme scheme) {
  shown_ = scheme;
  if (buttons_set) buttons_set->set_active(scheme == ControlScheme::touch_buttons);
  if (tilt_set) tilt_set->set_active(scheme == ControlScheme::tilt);
  if (joystick_set) joystick_set->set_active(scheme == ControlScheme::joystick);
  if (wheel_set) wheel_set->set_active(scheme == ControlScheme::steering_wheel);
  // Tilt steers from the pose the player holds when the scheme comes up (a level's start, a switch).
  if (scheme == ControlScheme::tilt) {
    if (engine::Input* input = engine().get<engine::Input>()) input->calibrate_tilt();
  }
}

void OnscreenControls::on_update() {
  const ControlScheme scheme = control_scheme();
  // Done before the widgets are read, so the set being left is hidden first. The scheme is polled,
  // so a change made elsewhere shows at the next update.
  if (first_ || scheme != shown_) show_scheme(scheme);
  first_ = false;

  auto held = [](const HoldButton* b) { return b && b->active_and_enabled() && b->held(); };
  state_.left_pressed = held(left);
  state_.right_pressed = held(right);
  state_.throttle_pressed = held(throttle);
  state_.brake_pressed = held(brake);
  state_.handbrake_pressed = held(handbrake);
  const bool stick = joystick && joystick->active_and_enabled();
  state_.joystick = stick ? joystick->value() : glm::vec2(0.0f);
  state_.joystick_held = stick && joystick->held();
  const bool turning = wheel && wheel->active_and_enabled();
  state_.wheel = turning ? wheel->value() : 0.0f;
  state_.wheel_held = turning && wheel->held();

  if (tilt && tilt->active_and_enabled()) {
    if (const engine::Input* input = engine().get<engine::Input>()) {
      // The same mapping the car uses, so the indicator shows the steer it will get.
      const TouchControlsState no_touch;
      // The empty touch state keeps the on-screen widgets out of this steer. tilt_state_ is the
      // indicator's own and carries over between frames; unscaled time keeps it independent of the
      // game's time scale.
      tilt->value = map_player_controls(*input, &no_touch, ControlScheme::tilt, tilt_settings, tilt_state_,
                                        engine().time().unscaled_delta)
                        .steer;
    }
  }
  publish();
}

void OnscreenControls::publish() {
  // Does nothing when the engine provides no TouchControlsState.
  if (TouchControlsState* out = engine().get<TouchControlsState>()) *out = state_;
}

// Leaves every set as built; the first on_update picks the one to show. Anchors run from 0,0 at
// the top left to 1,1 at the bottom right, so negative offsets move in from the right and bottom
// edges.
OnscreenControls& build_onscreen_controls(engine::Scene& scene) {
  engine::Canvas& canvas = engine::make_canvas(scene, "OnscreenControls", 10);
  engine::SceneObject& root = canvas.object();
  OnscreenControls& c = root.add_component<OnscreenControls>();

  // Pedals in every scheme, bottom right.
  c.pedals = &engine::make_panel(root, "Pedals").object();
  // Reference pixels. The gaps keep a thumb on one pedal off the other on a small phone (a 640x360
  // phone shows them at half size).
  constexpr float kEdge = 40.0f, kPedal = 130.0f, kGap = 40.0f;
  // The brake ends 210 from the right edge, while the throttle takes up 40 to 170, which leaves
  // the 40 gap. The handbrake uses the same sum upwards to clear the brake.
  constexpr float kBrakeX = -(kEdge + kPedal + kGap);
  c.throttle = &make_hold(*c.pedals, "Throttle", {1, 1}, {kPedal, 190}, {-kEdge, -kEdge}, "↑");
  c.brake = &make_hold(*c.pedals, "Brake", {1, 1}, {kPedal, kPedal}, {kBrakeX, -kEdge}, "↓");
  c.handbrake = &make_hold(*c.pedals, "Handbrake", {1, 1}, {kPedal, 80}, {kBrakeX, -(kEdge + kPedal + kGap)}, "P");

  c.buttons_set = &engine::make_panel(root, "Buttons").object();
  c.left = &make_hold(*c.buttons_set, "SteerLeft", {0, 1}, {140, 140}, {40, -40}, "←");
  // The left button covers 40 to 180, so starting at 200 leaves 20 between the two.
  c.right = &make_hold(*c.buttons_set, "SteerRight", {0, 1}, {140, 140}, {200, -40}, "→");

  c.tilt_set = &engine::make_panel(root, "Tilt").object();
  engine::Image& bar = engine::make_image(*c.tilt_set, "TiltIndicator", {0.5f, 0}, {300, 20}, {0, 100}, kWidget,
                                          engine::ImageShape::rounded_rect);
  bar.corner_radius = 10.0f;
  bar.raycast_target = false;
  c.tilt = &bar.object().add_component<TiltIndicator>();
  // With the indicator's default travel of 130, the marker's outer edge reaches 143 from the
  // centre and stays within the bar's half width of 150.
  engine::Image& marker = engine::make_image(bar.object(), "Marker", {0.5f, 0.5f}, {26, 40}, {0, 0}, kLabel,
                                             engine::ImageShape::rounded_rect);
  marker.corner_radius = 8.0f;
  marker.raycast_target = false;
  c.tilt->marker = marker.rect();

  c.joystick_set = &engine::make_panel(root, "Stick").object();
  engine::Image& base = engine::make_image(*c.joystick_set, "Joystick", {0, 1}, {230, 230}, {50, -40}, kWidget,
                                           engine::ImageShape::circle);
  c.joystick = &base.object().add_component<Joystick>();
  engine::Image& knob =
      engine::make_image(base.object(), "Knob", {0.5f, 0.5f}, {96, 96}, {0, 0}, kLabel, engine::ImageShape::circle);
  // Touches on the knob must fall through to the base, because that is where the Joystick
  // component is.
  knob.raycast_target = false;
  c.joystick->knob = knob.rect();

  c.wheel_set = &engine::make_panel(root, "Wheel").object();
  engine::Image& wheel = engine::make_image(*c.wheel_set, "SteeringWheel", {0, 1}, {250, 250}, {40, -30},
                                            glm::vec4(1.0f, 1.0f, 1.0f, 0.6f), engine::ImageShape::circle);
  wheel.sprite = &wheel_sprite();
  c.wheel = &wheel.object().add_component<SteeringWheel>();
  // The wheel turns this image by its angle; the touch area and the drawing are the same object.
  c.wheel->image = &wheel;
  return c;
}

}  // namespace kit
