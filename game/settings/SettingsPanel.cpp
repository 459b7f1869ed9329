/*
 * Drives the settings screen from a working copy, `settings_`. An edit changes that copy, then
 * commit() hands it to the scene's applier, or straight to the store if there is none, and
 * refresh() redraws every widget from it. Remapping runs over several frames: BeginRemap() starts
 * a capture, on_update() polls it, and the captured input is assigned and committed. `waiting_`
 * and `capture_` describe the same pending capture, so the methods that abandon it clear both.
 * Widgets and sub-panels may be null and are then skipped.
 */
#include "game/settings/SettingsPanel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/progress/SaveData.h"
#include "game/settings/SettingsApplier.h"
#include "game/settings/graphics_quality.h"
#include "game/settings/reset_progress.h"

namespace game {

namespace {

// Assigns only when the text differs, since on_update() calls this every frame.
void set_text(engine::Text* t, const std::string& value) {
  if (t && t->text != value) t->text = value;
}

void set_slider(engine::Slider* s, float v) {
  if (s) s->set_value_without_notify(v);
}

}  // namespace

const char* camera_preset_label(CameraPreset preset) {
  switch (preset) {
    case CameraPreset::chase: return "CHASE";
    case CameraPreset::near: return "NEAR";
    case CameraPreset::top: return "TOP-DOWN";
  }
  return "CHASE";
}

const char* control_scheme_label(kit::ControlScheme scheme) {
  switch (scheme) {
    case kit::ControlScheme::touch_buttons: return "BUTTONS";
    case kit::ControlScheme::tilt: return "TILT";
    case kit::ControlScheme::joystick: return "JOYSTICK";
    case kit::ControlScheme::steering_wheel: return "WHEEL";
  }
  return "BUTTONS";
}

// The chooser stays hidden while SaveData::tutorial() is 0, even if no scheme has been chosen yet.
bool wants_scheme_choice(const GameSettings& settings) {
  return !settings.control_scheme_chosen && SaveData::tutorial() != 0;
}

// Prefers the applier's settings, so the applier must have loaded them before this runs. The store
// is read directly only when there is no applier.
void SettingsPanel::on_start() {
  input_ = engine().get<engine::Input>();
  if (SettingsApplier* a = applier.get()) settings_ = a->settings();
  else settings_ = load_game_settings(SaveData::store());
  if (chooser) chooser->set_active(wants_scheme_choice(settings_));
  refresh();
}

// Change `settings_` before calling this. With an applier the edit is saved, applied and passed to
// its listeners; without one it is only saved and takes no effect here.
void SettingsPanel::commit() {
  if (SettingsApplier* a = applier.get()) a->changed(settings_);
  else save_game_settings(SaveData::store(), settings_);
  refresh();
}

// `refreshing_` stays set while the sliders are moved, so a slider callback arriving in that time
// is ignored instead of being taken for a player's edit.
void SettingsPanel::refresh() {
  refreshing_ = true;
  set_slider(music, settings_.music_volume);
  set_slider(effects, settings_.effects_volume);
  // The two steering sliders are shared by all devices and show the values of the one selected in
  // `device_`.
  const kit::SteerResponse& r = steer_response(settings_.steering, device_);
  set_slider(sensitivity, r.sensitivity);
  set_slider(dead_zone, r.dead_zone);
  set_text(scheme_text, control_scheme_label(settings_.control_scheme));
  set_text(device_text, steer_device_label(device_));
  set_text(camera_text, camera_preset_label(settings_.camera));
  set_text(quality_text, quality_label());
  set_text(units_text, settings_.speed_unit == SpeedUnit::mph ? "MPH" : "KM/H");
  for (int i = 0; i < kSettingSwitchCount; ++i) {
    set_text(switch_texts[static_cast<std::size_t>(i)], switch_value(static_cast<SettingSwitch>(i)) ? "ON" : "OFF");
  }
  for (int a = 0; a < kit::kDriveActionCount; ++a) {
    const kit::ActionBinding& b = settings_.bindings.actions[static_cast<std::size_t>(a)];
    // Only the slot being captured shows "...": the action must match, and the pad flag decides
    // between the key column and the pad column.
    const bool waiting_here = waiting_ && static_cast<int>(waiting_->action) == a;
    set_text(key_texts[static_cast<std::size_t>(a)], waiting_here && !waiting_->pad ? "..." : key_binding_text(b));
    set_text(pad_texts[static_cast<std::size_t>(a)], waiting_here && waiting_->pad ? "..." : pad_binding_text(b));
  }
  std::string hint;
  if (waiting_) {
    hint = std::string("PRESS ") + (waiting_->pad ? "A BUTTON OR MOVE A STICK" : "A KEY") + " FOR " +
           kit::drive_action_name(waiting_->action) + "  (ESC: CANCEL)";
    // toupper() has undefined behaviour for negative values other than EOF, hence the cast to
    // unsigned char first.
    for (char& c : hint) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // With no capture pending the hint is empty, which clears the previous prompt.
  set_text(remap_hint, hint);
  refreshing_ = false;
}

// Returns a reference so that Flip() can write through it. Rumble is handled after the switch,
// which gives `count` a valid reference too.
bool& SettingsPanel::switch_value(SettingSwitch which) {
  switch (which) {
    case SettingSwitch::shadows: return settings_.shadows;
    case SettingSwitch::parking_top_view: return settings_.parking_top_view;
    case SettingSwitch::parking_beep: return settings_.parking_beep;
    case SettingSwitch::corner_indicator: return settings_.corner_indicator;
    case SettingSwitch::ghost: return settings_.ghost;
    case SettingSwitch::traffic_siren: return settings_.traffic_siren;
    case SettingSwitch::camera_shake: return settings_.camera_shake;
    case SettingSwitch::rumble:
    case SettingSwitch::count: break;
  }
  return settings_.rumble;
}

// Takes the applier's settings again, so the next edit does not write back an outdated copy.
void SettingsPanel::Open() {
  if (SettingsApplier* a = applier.get()) settings_ = a->settings();
  if (panel) panel->set_active(true);
  refresh();
}

// Drops a pending capture so that a later key press is not bound, and hides the inner panels so
// that the next opening starts at the main page.
void SettingsPanel::Close() {
  waiting_.reset();
  capture_.cancel();
  if (remap_panel) remap_panel->set_active(false);
  if (reset_confirm) reset_confirm->set_active(false);
  if (panel) panel->set_active(false);
}

// Picking a scheme here also answers the first-start chooser, which is then hidden and no longer
// offered.
void SettingsPanel::CycleScheme() {
  settings_.control_scheme = kit::next_control_scheme(settings_.control_scheme);
  settings_.control_scheme_chosen = true;
  if (chooser) chooser->set_active(false);
  commit();
}

// Only changes which device the sliders show, so nothing is saved. After the last device, (3 + 1)
// % 4 returns to the keyboard.
void SettingsPanel::CycleDevice() {
  device_ = static_cast<SteerDevice>((static_cast<int>(device_) + 1) % kSteerDeviceCount);
  refresh();
}

void SettingsPanel::CycleCamera() {
  // The 3 is the number of presets: from top (2), (2 + 1) % 3 goes back to chase (0). It must grow
  // with the enum.
  settings_.camera = static_cast<CameraPreset>((static_cast<int>(settings_.camera) + 1) % 3);
  commit();
}

void SettingsPanel::CycleQuality() {
  settings_.graphics = static_cast<GraphicsChoice>((static_cast<int>(settings_.graphics) + 1) % kGraphicsChoiceCount);
  commit();
}

// The quality object's own label is used only when it is following the same choice as `settings_`;
// otherwise the plain name of the choice is shown.
std::string SettingsPanel::quality_label() const {
  const GraphicsQuality* quality = engine().get<GraphicsQuality>();
  if (quality && quality->choice() == settings_.graphics) return quality->label();
  return graphics_choice_label(settings_.graphics);
}

void SettingsPanel::CycleUnits() {
  settings_.speed_unit = settings_.speed_unit == SpeedUnit::kmh ? SpeedUnit::mph : SpeedUnit::kmh;
  commit();
}

void SettingsPanel::Flip(SettingSwitch which) {
  bool& v = switch_value(which);
  v = !v;
  commit();
}

// Without the `refreshing_` check, a slider reporting back during refresh() would commit and
// refresh again. The limits match those used on loading, so the saved value is accepted next time.
void SettingsPanel::SetMusic(float v) {
  if (refreshing_) return;
  settings_.music_volume = std::clamp(v, 0.0f, 1.0f);
  commit();
}

void SettingsPanel::SetEffects(float v) {
  if (refreshing_) return;
  settings_.effects_volume = std::clamp(v, 0.0f, 1.0f);
  commit();
}

void SettingsPanel::SetSensitivity(float v) {
  if (refreshing_) return;
  // Edits only the device selected in `device_`; the others keep their values.
  steer_response(settings_.steering, device_).sensitivity = std::clamp(v, kMinSteerSensitivity, kMaxSteerSensitivity);
  commit();
}

void SettingsPanel::SetDeadZone(float v) {
  if (refreshing_) return;
  steer_response(settings_.steering, device_).dead_zone = std::clamp(v, 0.0f, kMaxSteerDeadZone);
  commit();
}

void SettingsPanel::OpenRemap() {
  if (remap_panel) remap_panel->set_active(true);
  refresh();
}

void SettingsPanel::CloseRemap() {
  waiting_.reset();
  capture_.cancel();
  if (remap_panel) remap_panel->set_active(false);
  refresh();
}

// Only starts the capture; on_update() finishes it in a later frame. Without an input object
// nothing starts, so the slot never shows "..." with no way to complete.
void SettingsPanel::BeginRemap(kit::DriveAction action, bool pad) {
  const engine::Input* input = input_;
  if (!input) return;
  capture_.begin(*input);
  waiting_ = Waiting{action, pad};
  refresh();
}

// The pending capture is dropped first, as its result would otherwise overwrite one of the
// restored bindings.
void SettingsPanel::RestoreStandardBindings() {
  waiting_.reset();
  capture_.cancel();
  settings_.bindings = kit::default_bindings();
  commit();
}

void SettingsPanel::on_update() {
  // AUTO may move on while the screen is open.
  set_text(quality_text, quality_label());
  if (!waiting_) return;
  const engine::Input* input = input_;
  if (!input) return;
  std::optional<CapturedInput> got = capture_.poll(*input);
  // A poll has three outcomes: no longer waiting and no result means cancelled, still waiting
  // without a result means try again next frame, and a result is bound below.
  if (!capture_.waiting() && !got) {  // cancelled
    waiting_.reset();
    refresh();
    return;
  }
  if (!got) return;
  // A key on a gamepad slot, or the other way round, still binds where it belongs.
  assign_binding(settings_.bindings, waiting_->action, *got);
  // Cleared before commit(), whose refresh would otherwise still draw "..." in place of the new
  // binding.
  waiting_.reset();
  commit();
}

void SettingsPanel::AskReset() {
  if (reset_confirm) reset_confirm->set_active(true);
}

void SettingsPanel::CancelReset() {
  if (reset_confirm) reset_confirm->set_active(false);
}

// Deletes the stored progress before reloading the current scene, so that the rebuilt scene reads
// the emptied entries.
void SettingsPanel::ConfirmReset() {
  if (reset_confirm) reset_confirm->set_active(false);
  reset_progress(SaveData::store());
  // The menu is built again from the fresh progress.
  engine().load_scene(object().scene().build_index());
}

// Each call undoes one layer, innermost first: a pending capture, the reset question, the remap
// panel, then the screen itself. A capture started from the remap panel therefore takes three
// calls to leave completely. False means the screen was not open and the caller may handle the
// back press itself.
bool SettingsPanel::HandleBack() {
  if (!panel || !panel->active_self()) return false;
  if (waiting_) {
    waiting_.reset();
    capture_.cancel();
    refresh();
  } else if (reset_confirm && reset_confirm->active_self()) {
    CancelReset();
  } else if (remap_panel && remap_panel->active_self()) {
    CloseRemap();
  } else {
    Close();
  }
  return true;
}

// Choosing the scheme already in use still counts as an answer, because the chosen flag is saved
// either way.
void SettingsPanel::ChooseScheme(kit::ControlScheme scheme) {
  settings_.control_scheme = scheme;
  settings_.control_scheme_chosen = true;
  if (chooser) chooser->set_active(false);
  commit();
}

}  // namespace game
