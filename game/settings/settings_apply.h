#pragma once
// Puts the settings into effect. Each function touches one system and may be called again whenever
// the player changes a value. Sound volumes sit beside the menu's sound switch (MainMenu::isMusic),
// which still pauses every sound whatever the volumes say.
#include "game/settings/GameSettings.h"

namespace engine {
class Engine;
}
namespace kit {
class PlayerVehicleInput;
class VehicleCamera;
}  // namespace kit

namespace game {

// Music and effects volumes (AudioSystem buses), the graphics choice and the shadow switch
// (GraphicsQuality; without one, the shadow switch straight to the Renderer). Systems that are
// absent (a bare test engine) are skipped.
void apply_engine_settings(engine::Engine& engine, const GameSettings& settings);
// The kit's one global on-screen scheme. In a level the HUD's cycle moves it on without storing.
void apply_control_scheme(const GameSettings& settings);
// Bindings and per-device steer shaping of the player's car.
void apply_player_input(kit::PlayerVehicleInput& input, const GameSettings& settings);

// The chase camera's framing for each preset; `chase` is the camera's own framing.
struct CameraFraming {
  float distance_m = 6.0f;
  float height_m = 2.4f;
};
inline constexpr CameraFraming kNearFraming{4.2f, 1.7f};
void apply_camera_preset(kit::VehicleCamera& camera, CameraPreset preset, const CameraFraming& chase);

}  // namespace game
