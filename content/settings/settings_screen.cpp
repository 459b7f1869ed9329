/*
 * Builds the widget tree of the settings screen and wires it to a SettingsPanel, which does the
 * work behind the controls. Data runs two ways: each control's callback calls a method of that
 * panel, and the panel receives pointers to the labels, sliders and dialogs it has to update or
 * show. Those callbacks hold the panel by reference, so it must live as long as the widgets can
 * fire. Small helpers place captions and controls on a two-column grid, and the dialogs and the
 * chooser use positions of their own. The screen, its dialogs and the chooser are left inactive,
 * so building them shows nothing.
 */
#include "content/settings/settings_screen.h"

#include <cctype>
#include <functional>
#include <string>

#include "content/ui/theme.h"
#include "content/ui/widgets.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "game/settings/GameSettings.h"
#include "game/settings/SettingsApplier.h"
#include "game/settings/SettingsPanel.h"

namespace content {

using namespace game;

namespace {

using engine::SceneObject;

using namespace colour;

// Grid pitch. Ten rows fit the 680 high card: row 9 starts at 96 + 9 * 50 = 546 and its 40 high
// button ends at 586, just above the DONE button at the bottom edge. An eleventh row would run
// into it.
constexpr float kRowHeight = 50.0f;
constexpr float kFirstRow = 96.0f;
// Caption and control together take 520 of the 560 between columns, which leaves a gap of 40.
constexpr float kLabelWidth = 290.0f;
constexpr float kControlWidth = 230.0f;

// Text that never takes the pointer, so a caption lying over a control or a card can't swallow a
// press.
engine::Text& text(SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                   const std::string& value, float font, bool bold = false) {
  engine::Text& t = label(parent, name, anchor, size, pos, value, font, bold);
  t.raycast_target = false;
  return t;
}

// Needs a child named "Text" that carries a Text component, as the buttons made here by big_button
// have; both lookups are dereferenced unchecked. The reference points into the button's own child,
// so pointers taken from it last only as long as the button.
engine::Text& button_label(engine::Button& b) { return *b.object().find_child("Text")->get_component<engine::Text>(); }

engine::Button& button(SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                       const std::string& label, glm::vec4 colour) {
  engine::Button& b = big_button(parent, name, anchor, size, pos, label, colour);
  // big_button is given no font size, so the row size is set on its label afterwards.
  button_label(b).font_size = font::kRow;
  return b;
}

// One row of a column: the caption on the left, the control's slot on the right.
glm::vec2 row_position(int column, int row) {
  // Offsets from the card's top left corner, y growing downwards. Column 1, row 2 gives x = 40 +
  // 560 = 600 and y = 96 + 100 = 196.
  return {40.0f + static_cast<float>(column) * 560.0f, kFirstRow + static_cast<float>(row) * kRowHeight};
}

void caption(SceneObject& card, int column, int row, const std::string& value) {
  engine::Text& t = text(card, "Caption", {0.0f, 0.0f}, {kLabelWidth, kRowHeight - 8.0f}, row_position(column, row),
                         value, font::kRow);
  t.h_align = engine::HAlign::left;
}

// The slot starts where the caption ends: x 330 in column 0 and 890 in column 1.
glm::vec2 control_position(int column, int row) { return row_position(column, row) + glm::vec2(kLabelWidth, 0.0f); }

// The "-" is a placeholder. The caller either hands the label to the SettingsPanel or writes a
// fixed word over it.
engine::Button& row_button(SceneObject& card, int column, int row, const std::string& caption_text,
                           const std::string& name, std::function<void()> action, glm::vec4 colour = kBlue) {
  caption(card, column, row, caption_text);
  engine::Button& b =
      button(card, name, {0.0f, 0.0f}, {kControlWidth, kRowHeight - 10.0f}, control_position(column, row), "-", colour);
  b.on_click.add(std::move(action));
  return b;
}

// The track object is the slider itself, with the fill and the knob as its children. No starting
// value is set here; only the range and the callback are.
engine::Slider& row_slider(SceneObject& card, int column, int row, const std::string& caption_text,
                           const std::string& name, float lo, float hi, std::function<void(float)> changed) {
  caption(card, column, row, caption_text);
  // Down by 14, so the middle of the 22 high track is at 14 + 11 = 25, half of the row height.
  const glm::vec2 pos = control_position(column, row) + glm::vec2(0.0f, 14.0f);
  engine::Image& track = engine::make_image(card, name, {0.0f, 0.0f}, {kControlWidth, 22.0f}, pos, {1, 1, 1, 0.2f},
                                            engine::ImageShape::rounded_rect);
  engine::Image& fill = engine::make_image(track.object(), "Fill", {0.0f, 0.0f}, {kControlWidth, 22.0f}, {0, 0}, kBlue,
                                           engine::ImageShape::rounded_rect);
  fill.fill_method = engine::FillMethod::horizontal;
  // The fill and the knob ignore the pointer, so that a drag begun on either reaches the track,
  // where the Slider component sits.
  fill.raycast_target = false;
  engine::UiRect& handle = engine::make_rect(track.object(), "Handle", {0.0f, 0.5f}, {30.0f, 30.0f});
  engine::Image& knob = handle.object().add_component<engine::Image>(kGold, engine::ImageShape::circle);
  knob.raycast_target = false;
  auto& slider = track.object().add_component<engine::Slider>();
  slider.min_value = lo;
  slider.max_value = hi;
  slider.fill = &fill;
  slider.handle = &handle;
  slider.on_value_changed.add(std::move(changed));
  return slider;
}

// Returns the card to be filled, but the object to show or hide is the shade around it, which
// callers reach as card.parent(). The shade is centred and far larger than the card, so it covers
// the screen behind, and it starts inactive.
SceneObject& modal(SceneObject& parent, const std::string& name, glm::vec2 size, const std::string& title) {
  SceneObject& shade = engine::make_image(parent, name, {0.5f, 0.5f}, {4000.0f, 4000.0f}, {0, 0}, kShade).object();
  engine::Image& card =
      engine::make_image(shade, "Card", {0.5f, 0.5f}, size, {0, 0}, kCard, engine::ImageShape::rounded_rect);
  card.corner_radius = shape::kCardCorner;
  text(card.object(), "Title", {0.5f, 0.0f}, {size.x - 40.0f, 60.0f}, {0, 18.0f}, title, font::kCardTitle, true).color =
      kGold;
  shade.set_active(false);
  return card.object();
}

// One row per drive action, with a keyboard button and a gamepad button side by side. Both columns
// store their labels under the action's number, so the actions must count up from 0 without gaps.
void build_remap(SceneObject& panel_root, SettingsPanel& logic) {
  SceneObject& card = modal(panel_root, "RemapPanel", {1000.0f, 600.0f}, "KEYS & GAMEPAD");
  logic.remap_panel = card.parent();
  text(card, "KeyHeading", {0.0f, 0.0f}, {280.0f, 40.0f}, {380.0f, 84.0f}, "KEY", font::kRow, true);
  text(card, "PadHeading", {0.0f, 0.0f}, {280.0f, 40.0f}, {680.0f, 84.0f}, "GAMEPAD", font::kRow, true);
  for (int a = 0; a < kit::kDriveActionCount; ++a) {
    const auto action = static_cast<kit::DriveAction>(a);
    // Five actions end at 132 + 4 * 64 + 54 = 442, above the hint, which starts at 460. A sixth
    // row would overlap it.
    const float y = 132.0f + static_cast<float>(a) * 64.0f;
    std::string caption_text = kit::drive_action_name(action);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : caption_text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text(card, "Action", {0.0f, 0.0f}, {300.0f, 54.0f}, {60.0f, y}, caption_text, 26.0f).h_align = engine::HAlign::left;
    const std::string key = drive_action_key_name(action);
    engine::Button& k = button(card, "Key_" + key, {0.0f, 0.0f}, {280.0f, 54.0f}, {380.0f, y}, "-", kBlue);
    // The action is captured by value since it is local to this pass of the loop, while the click
    // comes much later. The flag tells the two columns apart: false for a key, true for the
    // gamepad.
    k.on_click.add([&logic, action] { logic.BeginRemap(action, false); });
    logic.key_texts[static_cast<std::size_t>(a)] = &button_label(k);
    engine::Button& p = button(card, "Pad_" + key, {0.0f, 0.0f}, {280.0f, 54.0f}, {680.0f, y}, "-", kBlue);
    p.on_click.add([&logic, action] { logic.BeginRemap(action, true); });
    logic.pad_texts[static_cast<std::size_t>(a)] = &button_label(p);
  }
  // Starts empty; the pointer lets the panel fill it in.
  logic.remap_hint = &text(card, "RemapHint", {0.5f, 1.0f}, {900.0f, 40.0f}, {0.0f, -100.0f}, "", font::kRow, true);
  logic.remap_hint->color = kGold;
  button(card, "RemapStandard", {0.5f, 1.0f}, {300.0f, 64.0f}, {-170.0f, -24.0f}, "STANDARD KEYS", kGrey)
      .on_click.add([&logic] { logic.RestoreStandardBindings(); });
  button(card, "RemapBack", {0.5f, 1.0f}, {300.0f, 64.0f}, {170.0f, -24.0f}, "DONE", kGreen).on_click.add([&logic] {
    logic.CloseRemap();
  });
}

// The RESET button of the settings card only asks; ConfirmReset is reached from this dialog's red
// button alone.
void build_reset_confirm(SceneObject& panel_root, SettingsPanel& logic) {
  SceneObject& card = modal(panel_root, "ResetConfirm", {640.0f, 360.0f}, "RESET PROGRESS?");
  logic.reset_confirm = card.parent();
  engine::Text& body =
      text(card, "Body", {0.5f, 0.0f}, {560.0f, 130.0f}, {0, 90.0f},
           "Levels, stars, coins, cars, parts and best times will be lost.\nYour settings are kept.", 26.0f);
  body.word_wrap = true;
  button(card, "ResetNo", {0.5f, 1.0f}, {240.0f, 70.0f}, {-140.0f, -28.0f}, "KEEP", kGrey).on_click.add([&logic] {
    logic.CancelReset();
  });
  button(card, "ResetYes", {0.5f, 1.0f}, {240.0f, 70.0f}, {140.0f, -28.0f}, "RESET", kRed).on_click.add([&logic] {
    logic.ConfirmReset();
  });
}

// A compact card at the top of the main menu, clear of its buttons and of the car on show.
void build_chooser(SceneObject& parent, SettingsPanel& logic) {
  engine::Image& card = engine::make_image(parent, "SchemeChooser", {0.0f, 0.0f}, {290.0f, 152.0f}, {615.0f, 92.0f},
                                           kCard, engine::ImageShape::rounded_rect);
  card.corner_radius = shape::kButtonCorner;
  SceneObject& o = card.object();
  text(o, "Title", {0.5f, 0.0f}, {270.0f, 30.0f}, {0, 6.0f}, "HOW DO YOU STEER?", 20.0f, true).color = kGold;
  struct Choice {
    const char* name;
    const char* label;
    kit::ControlScheme scheme;
    glm::vec2 pos;
  };
  // Two by two grid with margins of 10: the columns cover x 10 to 140 and 150 to 280 of 290, and
  // the lower row ends at 96 + 46 = 142 of 152.
  for (const Choice& c : {Choice{"ChooseButtons", "BUTTONS", kit::ControlScheme::touch_buttons, {10.0f, 42.0f}},
                          Choice{"ChooseTilt", "TILT", kit::ControlScheme::tilt, {150.0f, 42.0f}},
                          Choice{"ChooseJoystick", "JOYSTICK", kit::ControlScheme::joystick, {10.0f, 96.0f}},
                          Choice{"ChooseWheel", "WHEEL", kit::ControlScheme::steering_wheel, {150.0f, 96.0f}}}) {
    // Copied out because c refers to an element of a temporary list that is gone once the loop
    // ends, long before a click.
    const kit::ControlScheme scheme = c.scheme;
    button(o, c.name, {0.0f, 0.0f}, {130.0f, 46.0f}, c.pos, c.label, kBlue).on_click.add([&logic, scheme] {
      logic.ChooseScheme(scheme);
    });
  }
  o.set_active(false);
  logic.chooser = &o;
}

}  // namespace

// The panel component goes on the applier's object, not under the canvas, so that object has to
// outlive the widgets built here.
SettingsPanel& build_settings_screen(SceneObject& canvas_root, SettingsApplier& applier,
                                     const SettingsScreenOptions& options) {
  auto& logic = applier.object().add_component<SettingsPanel>();
  logic.applier = &applier;

  SceneObject& shade = engine::make_panel(canvas_root, "SettingsPanel").object();
  shade.add_component<engine::Image>(kShade);
  logic.panel = &shade;
  engine::Image& card_image = engine::make_image(shade, "Card", {0.5f, 0.5f}, {1180.0f, 680.0f}, {0, 0}, kCard,
                                                 engine::ImageShape::rounded_rect);
  card_image.corner_radius = shape::kCardCorner;
  card_image.rect()->fit_margin = shape::kDialogMargin;
  SceneObject& card = card_image.object();
  fade_in_when_shown(card);
  // Left-aligned, clear of the banner the menu shows at the top centre.
  engine::Text& title =
      text(card, "Title", {0.0f, 0.0f}, {380.0f, 70.0f}, {40.0f, 14.0f}, "SETTINGS", font::kTitle, true);
  title.color = kGold;
  title.h_align = engine::HAlign::left;

  // Makes the click action for one switch. The inner lambda refers to the SettingsPanel itself,
  // not to this local helper, so it stays valid after the function returns.
  auto flip = [&logic](SettingSwitch s) { return [&logic, s] { logic.Flip(s); }; };
  // Files the label under the switch's number. Pass the same switch here and to flip, or a click
  // would change one setting while the label shows another.
  auto keep_switch = [&logic](engine::Button& b, SettingSwitch s) {
    logic.switch_texts[static_cast<std::size_t>(s)] = &button_label(b);
  };

  // Left column: sound, controls, camera, graphics.
  logic.music = &row_slider(card, 0, 0, "MUSIC", "MusicVolume", 0.0f, 1.0f, [&logic](float v) { logic.SetMusic(v); });
  logic.effects =
      &row_slider(card, 0, 1, "EFFECTS", "EffectsVolume", 0.0f, 1.0f, [&logic](float v) { logic.SetEffects(v); });
  logic.scheme_text =
      &button_label(row_button(card, 0, 2, "ON-SCREEN CONTROLS", "ControlScheme", [&logic] { logic.CycleScheme(); }));
  logic.device_text = &button_label(row_button(
      card, 0, 3, "STEERING OF", "SteerDevice", [&logic] { logic.CycleDevice(); }, kGrey));
  // The leading spaces in this caption and the next indent them below the STEERING OF row.
  logic.sensitivity = &row_slider(card, 0, 4, "  SENSITIVITY", "SteerSensitivity", kMinSteerSensitivity,
                                  kMaxSteerSensitivity, [&logic](float v) { logic.SetSensitivity(v); });
  logic.dead_zone = &row_slider(card, 0, 5, "  DEAD ZONE", "SteerDeadZone", 0.0f, kMaxSteerDeadZone,
                                [&logic](float v) { logic.SetDeadZone(v); });
  logic.camera_text =
      &button_label(row_button(card, 0, 6, "CAMERA", "CameraPreset", [&logic] { logic.CycleCamera(); }));
  logic.quality_text = &button_label(row_button(card, 0, 7, "GRAPHICS", "Quality", [&logic] { logic.CycleQuality(); }));
  keep_switch(row_button(card, 0, 8, "SHADOWS", "ShadowsSwitch", flip(SettingSwitch::shadows)), SettingSwitch::shadows);
  keep_switch(row_button(card, 0, 9, "CAMERA SHAKE", "CameraShakeSwitch", flip(SettingSwitch::camera_shake)),
              SettingSwitch::camera_shake);

  // Right column: units, driving aids, keys, progress.
  logic.units_text = &button_label(row_button(card, 1, 0, "SPEED IN", "SpeedUnits", [&logic] { logic.CycleUnits(); }));
  struct SwitchRow {
    const char* caption;
    const char* name;
    SettingSwitch which;
  };
  const SwitchRow aids[] = {{"PARKING: TOP VIEW", "TopViewSwitch", SettingSwitch::parking_top_view},
                            {"PARKING: BEEP", "BeepSwitch", SettingSwitch::parking_beep},
                            {"PARKING: CORNERS", "CornersSwitch", SettingSwitch::corner_indicator},
                            {"RACE YOUR BEST (GHOST)", "GhostSwitch", SettingSwitch::ghost},
                            {"TRAFFIC MAKES WAY", "TrafficSirenSwitch", SettingSwitch::traffic_siren},
                            {"GAMEPAD RUMBLE", "RumbleSwitch", SettingSwitch::rumble}};
  // Row 0 holds the units, so the six switches fill rows 1 to 6. The rows below use the fixed
  // numbers 7 and 8, which must move if a switch is added.
  int row = 1;
  for (const SwitchRow& s : aids) keep_switch(row_button(card, 1, row++, s.caption, s.name, flip(s.which)), s.which);
  button_label(row_button(
                   card, 1, 7, "KEYS & GAMEPAD", "RemapButton", [&logic] { logic.OpenRemap(); }, kGrey))
      .text = "CHANGE";
  // The button and its dialog hang on the same option, here and further down, so neither is built
  // without the other. Without them row 8 stays empty.
  if (options.with_reset) {
    button_label(row_button(
                     card, 1, 8, "PROGRESS", "ResetProgressButton", [&logic] { logic.AskReset(); }, kRed))
        .text = "RESET";
  }

  button(card, "SettingsClose", {0.5f, 1.0f}, {260.0f, 64.0f}, {0.0f, -18.0f}, "DONE", kGreen).on_click.add([&logic] {
    logic.Close();
  });

  // Both dialogs are children of the shade, beside the card, so hiding the settings screen hides
  // them too.
  build_remap(shade, logic);
  if (options.with_reset) build_reset_confirm(shade, logic);
  shade.set_active(false);
  // The chooser hangs under another parent, so it can appear while the settings screen is hidden.
  if (options.chooser_parent) build_chooser(*options.chooser_parent, logic);
  return logic;
}

}  // namespace content
