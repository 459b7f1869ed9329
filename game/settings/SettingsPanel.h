#pragma once
// The settings panel's behaviour: it edits a copy of the player's settings and hands every change
// to the scene's SettingsApplier (which stores and applies it), keeps every label current, runs the
// key and gamepad remapping (one action at a time, through RemapCapture), asks before resetting the
// progress, and answers the first-start control chooser.
//
// The panel builder (content/settings) creates the widgets and fills the references; the scene owns
// them. Widget names are listed in content/settings/settings_panel.h.
#include <array>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/settings/GameSettings.h"
#include "game/settings/remap.h"

namespace engine {
class Input;
class SceneObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

class SettingsApplier;

enum class SettingSwitch {
  shadows = 0,
  parking_top_view,
  parking_beep,
  corner_indicator,
  ghost,
  traffic_siren,
  rumble,
  camera_shake,
  count
};
inline constexpr int kSettingSwitchCount = static_cast<int>(SettingSwitch::count);

class SettingsPanel : public engine::Component {
 public:
  engine::Ref<SettingsApplier> applier;
  engine::SceneObject* panel = nullptr;  // the whole settings screen
  engine::SceneObject* remap_panel = nullptr;
  engine::SceneObject* reset_confirm = nullptr;
  engine::SceneObject* chooser = nullptr;  // first-start control chooser
  engine::Slider* music = nullptr;
  engine::Slider* effects = nullptr;
  engine::Slider* sensitivity = nullptr;
  engine::Slider* dead_zone = nullptr;
  engine::Text* scheme_text = nullptr;
  engine::Text* device_text = nullptr;
  engine::Text* camera_text = nullptr;
  engine::Text* quality_text = nullptr;
  engine::Text* units_text = nullptr;
  engine::Text* remap_hint = nullptr;
  std::array<engine::Text*, kSettingSwitchCount> switch_texts{};
  std::array<engine::Text*, kit::kDriveActionCount> key_texts{};
  std::array<engine::Text*, kit::kDriveActionCount> pad_texts{};

  const GameSettings& settings() const { return settings_; }
  SteerDevice device() const { return device_; }
  bool waiting_for_input() const { return waiting_.has_value(); }

  void Open();
  void Close();
  void CycleScheme();
  void CycleDevice();
  void CycleCamera();
  void CycleQuality();
  void CycleUnits();
  void Flip(SettingSwitch which);
  void SetMusic(float v);
  void SetEffects(float v);
  void SetSensitivity(float v);
  void SetDeadZone(float v);
  void OpenRemap();
  void CloseRemap();
  void BeginRemap(kit::DriveAction action, bool pad);
  void RestoreStandardBindings();
  void AskReset();
  void CancelReset();
  void ConfirmReset();
  void ChooseScheme(kit::ControlScheme scheme);
  // The device back key while the screen is open: ends a remap wait, closes the topmost dialog or
  // the screen. False (key not used) while the screen is closed.
  bool HandleBack();

  void on_start() override;
  void on_update() override;

 private:
  // Input is a system of the run: it outlives every scene, so it is looked up once.
  const engine::Input* input_ = nullptr;
  void commit();
  void refresh();
  std::string quality_label() const;
  bool& switch_value(SettingSwitch which);

  GameSettings settings_;
  SteerDevice device_ = SteerDevice::keyboard;
  RemapCapture capture_;
  struct Waiting {
    kit::DriveAction action;
    bool pad;
  };
  std::optional<Waiting> waiting_;
  bool refreshing_ = false;
};

// The first-start control chooser is shown on the main menu once the guided first run is over (so
// it never interrupts the redirect to the tutorial or the garage hints), until the player answers it
// there or picks a scheme in the settings screen.
bool wants_scheme_choice(const GameSettings& settings);

const char* camera_preset_label(CameraPreset preset);         // "CHASE", "NEAR", "TOP-DOWN"
const char* control_scheme_label(kit::ControlScheme scheme);  // "BUTTONS", "TILT", ...

}  // namespace game
