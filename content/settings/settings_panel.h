#pragma once
// The settings screen of the menu, built in code under a canvas:
//   "SettingsPanel" (inactive until opened; covers the menu)
//     sliders "MusicVolume", "EffectsVolume", "SteerSensitivity", "SteerDeadZone"
//     cycle buttons "ControlScheme", "SteerDevice", "CameraPreset", "Quality", "SpeedUnits"
//     switches "ShadowsSwitch", "TopViewSwitch", "BeepSwitch", "CornersSwitch", "GhostSwitch",
//              "TrafficSirenSwitch", "RumbleSwitch" (label "ON"/"OFF")
//     "RemapButton" -> "RemapPanel": "Key_<action>", "Pad_<action>" per drive action ("throttle",
//              "brake", "steer_left", "steer_right", "handbrake"), "RemapHint", "RemapStandard",
//              "RemapBack"
//     "ResetProgressButton" -> "ResetConfirm": "ResetYes", "ResetNo"
//     "SettingsClose"
//   "SchemeChooser" under `chooser_parent` (the main menu panel; a small card at the top, x 615..905,
//     y 92..244), shown after the guided first run until the player has chosen
//     (game::wants_scheme_choice): "ChooseButtons", "ChooseTilt", "ChooseJoystick", "ChooseWheel"
// and a root object "Settings" with the scene's game::SettingsApplier (which applies the stored
// settings as the scene opens, the stored control scheme included), the game::SettingsPanel and the
// menu music (content/settings/menu_music.h, on the music bus).
namespace engine {
class SceneObject;
}
namespace game {
class SettingsPanel;
}

namespace content {

game::SettingsPanel& build_settings_panel(engine::SceneObject& canvas_root,
                                          engine::SceneObject* chooser_parent = nullptr);

}  // namespace content
