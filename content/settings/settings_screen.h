#pragma once
// The settings screen, built in code under a canvas, with its game::SettingsPanel (added beside the
// given SettingsApplier, which stores and applies every change):
//   "SettingsPanel" (inactive until opened; covers what is below it)
//     sliders "MusicVolume", "EffectsVolume", "SteerSensitivity", "SteerDeadZone"
//     cycle buttons "ControlScheme", "SteerDevice", "CameraPreset", "Quality", "SpeedUnits"
//     switches "ShadowsSwitch", "TopViewSwitch", "BeepSwitch", "CornersSwitch", "GhostSwitch",
//              "TrafficSirenSwitch", "RumbleSwitch" (label "ON"/"OFF")
//     "RemapButton" -> "RemapPanel": "Key_<action>", "Pad_<action>" per drive action ("throttle",
//              "brake", "steer_left", "steer_right", "handbrake"), "RemapHint", "RemapStandard",
//              "RemapBack"
//     "ResetProgressButton" -> "ResetConfirm": "ResetYes", "ResetNo" (with_reset only)
//     "SettingsClose"
//   "SchemeChooser" under chooser_parent (when given; a small card at x 615..905, y 92..244 of it),
//     shown while game::wants_scheme_choice: "ChooseButtons", "ChooseTilt", "ChooseJoystick",
//     "ChooseWheel"
namespace engine {
class SceneObject;
}

namespace game {
class SettingsApplier;
class SettingsPanel;
}  // namespace game

namespace content {

struct SettingsScreenOptions {
  bool with_reset = true;                         // a level leaves the progress alone
  engine::SceneObject* chooser_parent = nullptr;  // where the first-start chooser goes; none: no chooser
};

game::SettingsPanel& build_settings_screen(engine::SceneObject& canvas_root, game::SettingsApplier& applier,
                                           const SettingsScreenOptions& options = {});

}  // namespace content
