#pragma once
// The player's settings: sound, controls, camera, graphics, units and the optional driving aids.
// A plain struct read from and written to the preferences store under the "settings." keys of
// game/progress/pref_keys.h. Loading checks every value once and replaces one that is out of range
// (a tampered or old store) by its default, so the rest of the game can trust the struct.
#include <array>

#include "kit/control_scheme.h"
#include "kit/input_bindings.h"

namespace engine {
class PrefsStore;
}

namespace game {

enum class CameraPreset { chase = 0, near = 1, top = 2 };
enum class SpeedUnit { kmh = 0, mph = 1 };
// AUTO picks the graphics step by measuring (game/settings/graphics_quality.h); the others are the
// ladder's fixed presets.
enum class GraphicsChoice { automatic = 0, high, medium, low, count };
inline constexpr int kGraphicsChoiceCount = static_cast<int>(GraphicsChoice::count);
enum class SteerDevice { keyboard = 0, gamepad, tilt, onscreen, count };
inline constexpr int kSteerDeviceCount = static_cast<int>(SteerDevice::count);

struct GameSettings {
  float music_volume = 1.0f;    // 0..1
  float effects_volume = 1.0f;  // 0..1
  kit::ControlScheme control_scheme = kit::ControlScheme::touch_buttons;
  bool control_scheme_chosen = false;  // the first-start chooser has been answered
  kit::SteerResponses steering;
  CameraPreset camera = CameraPreset::chase;
  GraphicsChoice graphics = GraphicsChoice::automatic;
  bool shadows = true;  // false keeps the sun's shadows off whatever the graphics step
  SpeedUnit speed_unit = SpeedUnit::kmh;
  kit::InputBindings bindings = kit::default_bindings();

  // Driving aids beyond the standard game: each one is the player's choice.
  bool parking_top_view = false;  // the camera looks down while parking
  bool parking_beep = false;      // distance beep from the bumpers
  bool corner_indicator = false;  // the four corners of the car, in or out of the spot
  bool ghost = false;             // race the best run of the level
  bool traffic_siren = true;      // traffic pulls aside while the siren is on
  bool rumble = true;             // the gamepad rumbles on collisions
  bool camera_shake = true;       // the chase camera shakes on hits
};

inline constexpr float kMinSteerSensitivity = 0.25f;
inline constexpr float kMaxSteerSensitivity = 3.0f;
inline constexpr float kMaxSteerDeadZone = 0.6f;

const char* steer_device_key_name(SteerDevice device);       // "keyboard", "gamepad", ...
const char* steer_device_label(SteerDevice device);          // "KEYBOARD", "GAMEPAD", ...
const char* drive_action_key_name(kit::DriveAction action);  // "throttle", "steer_left", ...
kit::SteerResponse& steer_response(kit::SteerResponses& all, SteerDevice device);
const kit::SteerResponse& steer_response(const kit::SteerResponses& all, SteerDevice device);

GameSettings load_game_settings(const engine::PrefsStore& store);
// Writes every setting (without a flush; the store saves it within a second).
void save_game_settings(engine::PrefsStore& store, const GameSettings& settings);

// Speeds shown to the player.
float speed_in_unit(float speed_kmh, SpeedUnit unit);
const char* speed_unit_label(SpeedUnit unit);  // "km/h", "mph"

// The stored forms of bindings (see pref_keys.h): a key's number or a pad binding's kind * 100 +
// index; kBindingNone for none; kBindingStandard (or anything unreadable) gives the fallback.
int encode_key_binding(engine::Key key);
engine::Key decode_key_binding(int code, engine::Key fallback);
int encode_pad_binding(const kit::PadBinding& binding);
kit::PadBinding decode_pad_binding(int code, const kit::PadBinding& fallback);

}  // namespace game
