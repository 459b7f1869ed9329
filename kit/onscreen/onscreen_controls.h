#pragma once
// The vehicle kit's on-screen controls: one canvas with the four widget sets, of which the one for
// the global control scheme (kit/control_scheme.h) is shown. Every frame the widgets' state is
// written to the provided kit::TouchControlsState (engine.get<kit::TouchControlsState>()), which
// the player's input mapping reads.
//
//   touch_buttons  "SteerLeft" "SteerRight" (bottom left), "Throttle" "Brake" "Handbrake" (right)
//   tilt           "TiltIndicator" (top centre) + the pedals
//   joystick       "Joystick" (bottom left) + the pedals
//   steering_wheel "SteeringWheel" (bottom left) + the pedals
//
// Build it with build_onscreen_controls(scene); set_visible(false) hides all of it (pause, results).
#include "engine/core/component.h"
#include "kit/control_scheme.h"
#include "kit/player_input.h"
#include "kit/touch_controls.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace kit {

class HoldButton;
class Joystick;
class SteeringWheel;
class TiltIndicator;

class OnscreenControls : public engine::Component {
 public:
  engine::SceneObject* pedals = nullptr;
  engine::SceneObject* buttons_set = nullptr;
  engine::SceneObject* tilt_set = nullptr;
  engine::SceneObject* joystick_set = nullptr;
  engine::SceneObject* wheel_set = nullptr;
  HoldButton* left = nullptr;
  HoldButton* right = nullptr;
  HoldButton* throttle = nullptr;
  HoldButton* brake = nullptr;
  HoldButton* handbrake = nullptr;
  Joystick* joystick = nullptr;
  SteeringWheel* wheel = nullptr;
  TiltIndicator* tilt = nullptr;
  TiltSettings tilt_settings;

  ControlScheme shown_scheme() const { return shown_; }
  const TouchControlsState& state() const { return state_; }

  void on_enable() override;
  void on_update() override;   // widget set for the scheme; state out
  void on_disable() override;  // releases everything

 private:
  void show_scheme(ControlScheme scheme);
  void publish();
  TouchControlsState state_;
  TiltState tilt_state_;
  ControlScheme shown_ = ControlScheme::touch_buttons;
  bool first_ = true;
};

// Builds the controls' canvas (sort order 10) as a root object "OnscreenControls" of the scene.
OnscreenControls& build_onscreen_controls(engine::Scene& scene);

}  // namespace kit
