/*
 * Builds the level's interface in code and wires it both ways: widgets are stored in GameManager's
 * fields so that it can fill and show them, and buttons call back into it, many through command
 * strings passed to _buttons. build_gameplay_hud makes one canvas and runs a builder for each
 * section on it; the dialogs share modal(), which makes a hidden screen with a card inside. Key
 * bindings and click sounds come last because they search the panels and buttons already built.
 * The action handlers keep plain pointers to the manager, so it must still exist whenever one of
 * these buttons is clicked.
 */
#include "content/gameplay/gameplay_hud.h"

#include <cmath>
#include <string>

#include "content/ui/hud_icons.h"
#include "content/ui/theme.h"
#include "content/ui/widgets.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/animator.h"
#include "engine/ui/ui_build.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/hud_keys.h"
#include "game/play/tutorial.h"

namespace content {

using namespace game;

namespace {

using namespace colour;

// Makes a button whose click sends `command` to GameManager::_buttons. The strings are matched
// there, so a new button needs a command that method knows.
engine::Button& command_button(engine::SceneObject& parent, const ButtonDef& def, GameManager& gm,
                               const std::string& command) {
  engine::Button& b = big_button(parent, def);
  GameManager* manager = &gm;
  // The command is captured by value: callers pass literals, and the temporary string made from
  // one is gone once this function returns. The manager is captured as a pointer and is not kept
  // alive by it.
  b.on_click.add([manager, command] { manager->_buttons(command); });
  return b;
}

// Round HUD buttons share one size, taken when `def` leaves its size unset.
engine::Button& round_button(engine::SceneObject& parent, ButtonDef def) {
  // `def` is taken by value, so the default size can be filled in here without changing the
  // caller's copy. Only a size of exactly zero on both axes counts as unset.
  if (def.size == glm::vec2(0.0f)) def.size = glm::vec2(shape::kRoundButton);
  engine::Button& b = big_button(parent, def);
  if (auto* image = b.object().get_component<engine::Image>()) image->shape = engine::ImageShape::circle;
  if (engine::SceneObject* caption = b.object().find_child("Text")) {
    if (auto* t = caption->get_component<engine::Text>()) t->font_size = font::kRow;
  }
  return b;
}

// A round HUD button's face in the icons' one style: the glyph above a small caption (the siren's
// lamp sits where the glyph does), or the glyph alone in the middle.
void put_icon(engine::Button& b, HudIcon icon, bool captioned) {
  // With a caption the glyph is 34 across and raised by 14, while the caption moves down by 18;
  // without one it is 40 across and centred. Offsets grow downwards, so the negative value is the
  // upward one.
  const float size = captioned ? 34.0f : 40.0f;
  engine::Image& glyph =
      engine::make_image(b.object(), "Icon", {0.5f, 0.5f}, {size, size}, {0.0f, captioned ? -14.0f : 0.0f}, kWhite);
  glyph.sprite = &hud_icon(icon);
  glyph.preserve_aspect = true;
  glyph.raycast_target = false;
  if (engine::SceneObject* caption = b.object().find_child("Text")) {
    auto* text = caption->get_component<engine::Text>();
    // The caption object stays and only its string is emptied, so a button made with a fallback
    // text such as "II" does not show it behind the glyph.
    if (!captioned) text->text = "";
    caption->get_component<engine::UiRect>()->anim_offset = {0.0f, 18.0f};
    text->font_size = font::kSmall;
  }
}

// A centred card over a shaded screen; returns the card.
engine::SceneObject& modal(engine::SceneObject& root, const std::string& name, glm::vec2 size,
                           glm::vec4 tint = kPanel) {
  // The full-screen panel carries the shade and is what gets switched on and off; the card is its
  // child. Callers add content to the returned card and store card.parent() as the panel, since
  // activating the card alone would show nothing.
  engine::UiRect& screen = engine::make_panel(root, name);
  screen.object().add_component<engine::Image>(kShade);
  engine::Image& card = engine::make_image(screen.object(), "Card", {0.5f, 0.5f}, size, {0.0f, 0.0f}, tint,
                                           engine::ImageShape::rounded_rect);
  card.corner_radius = shape::kCardCorner;
  card.rect()->fit_margin = shape::kDialogMargin;
  fade_in_when_shown(card.object());
  // Each dialog starts hidden, and its contents are added afterwards while it is inactive.
  screen.object().set_active(false);
  return card.object();
}

// Three star slots, each `size` across; `grow` makes each star grow in as it is shown (the result
// tally's stars).
struct StarRowDef {
  // Callers use designated initialisers, which must follow the order of declaration, so moving a
  // field here breaks those calls. `size` has to be given: its default of 0 makes a row with no
  // extent.
  std::string name;
  glm::vec2 anchor{0.5f};
  float size = 0.0f;
  glm::vec2 position{0.0f};
  bool grow = false;
};
// Appends the three gold stars to `icons` from left to right and never clears it, so a caller that
// builds a row into an existing list must empty it first.
engine::SceneObject& star_row(engine::SceneObject& parent, const StarRowDef& def,
                              std::vector<engine::Ref<engine::SceneObject>>& icons) {
  const float size = def.size;
  // The star centres lie 1.1 sizes apart, so the outer edges are 1.1 + 0.5 = 1.6 sizes from the
  // middle and the stars span 3.2; a row 3.4 wide leaves 0.1 at each end. For size 36 the centres
  // are at -39.6, 0 and 39.6 in a row 122.4 wide.
  engine::UiRect& row = engine::make_rect(parent, def.name, def.anchor, {size * 3.4f, size}, def.position);
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 at{(static_cast<float>(i) - 1.0f) * size * 1.1f, 0.0f};
    // The dim star is a fixed slot in the same place as the gold one made after it. Only the gold
    // one goes into `icons`, so hiding an earned star leaves its slot visible.
    label(row.object(), {.name = "Slot" + std::to_string(i),
                         .size = {size, size},
                         .position = at,
                         .text = "\u2605",
                         .font_size = size * 0.9f,
                         .bold = true,
                         .colour = kDim});
    engine::Text& star = label(row.object(), {.name = "Star" + std::to_string(i),
                                              .size = {size, size},
                                              .position = at,
                                              .text = "\u2605",
                                              .font_size = size * 0.9f,
                                              .bold = true,
                                              .colour = kGold});
    if (def.grow) grow_in_when_shown(star.object());
    icons.push_back(&star.object());
  }
  return row.object();
}

// The result panels' flourish when their tally ends: a small bounce ("Bounce", then "Settle").
engine::AnimatorState scale_state(const char* name, float from, float to, const char* next) {
  // A state that scales evenly on both axes from `from` to `to`, then names the state that
  // follows; an empty `next` names none.
  engine::AnimatorState s;
  s.name = name;
  s.duration = 0.25f;
  s.from_scale = glm::vec2(from);
  s.to_scale = glm::vec2(to);
  s.next = next;
  return s;
}
// Bounce ends at 1.04, where Settle begins, and Settle returns to 1.0, so the pair runs without a
// jump and leaves the panel at its normal size. Change the peak in both, and keep the name
// "Settle" the same in both.
engine::AnimatorState bounce_state() { return scale_state("Bounce", 1.0f, 1.04f, "Settle"); }
engine::AnimatorState settle_state() { return scale_state("Settle", 1.04f, 1.0f, ""); }

// Builds the display seen while driving and stores the parts that change during play in `gm`:
// damage bar, stars, captions, siren lamp and park gauge. Unlike the dialogs, the HUD panel itself
// is left active.
void build_hud(engine::SceneObject& root, GameManager& gm) {
  engine::UiRect& hud = engine::make_panel(root, "HUD");
  gm._HUD = &hud.object();
  engine::SceneObject& h = hud.object();

  engine::Button& pause = command_button(h,
                                         {.name = "PauseButton",
                                          .anchor = {0.0f, 0.0f},
                                          .size = glm::vec2(shape::kRoundButton),
                                          .position = {24.0f, 24.0f},
                                          .text = "II",
                                          .colour = kGrey},
                                         gm, "Pause");
  // This button is made with command_button and not round_button, so its round size and circle
  // shape are set by hand.
  pause.object().get_component<engine::Image>()->shape = engine::ImageShape::circle;
  put_icon(pause, HudIcon::pause, false);

  // Damage bar and the run's stars on a dark card, top left beside the pause button, so they read
  // over bright buildings too.
  engine::Image& status = engine::make_image(h, "StatusCard", {0.0f, 0.0f}, {250.0f, 104.0f}, {120.0f, 20.0f}, kPanel,
                                             engine::ImageShape::rounded_rect);
  status.corner_radius = 20.0f;
  // The card's 104 units are filled from the top: label from 8 to 30, bar from 32 to 54, stars
  // from 60 to 96. A taller row means moving the ones below it or enlarging the card.
  label(status.object(), {.name = "DamageLabel",
                          .anchor = {0.0f, 0.0f},
                          .size = {120.0f, 22.0f},
                          .position = {16.0f, 8.0f},
                          .text = "DAMAGE",
                          .font_size = font::kSmall,
                          .bold = true,
                          .colour = {1, 1, 1, 0.85f}})
      .h_align = engine::HAlign::left;
  engine::Image& bar_back =
      engine::make_image(status.object(), "DamageBar", {0.0f, 0.0f}, {218.0f, 22.0f}, {16.0f, 32.0f},
                         {0.0f, 0.0f, 0.0f, 0.6f}, engine::ImageShape::rounded_rect);
  bar_back.corner_radius = 11.0f;
  // The fill is inset by 4 on each side of its 218 by 22 trough, which gives 210 by 14. It starts
  // full and green, and later changes go through gm.Damage.
  engine::Image& bar = engine::make_image(bar_back.object(), "Damage", {0.0f, 0.0f}, {210.0f, 14.0f}, {4.0f, 4.0f},
                                          {0.0f, 1.0f, 0.0f, 1.0f}, engine::ImageShape::rounded_rect);
  bar.corner_radius = 7.0f;
  bar.fill_method = engine::FillMethod::horizontal;
  bar.fill_amount = 1.0f;
  gm.Damage = &bar;
  // star_row only appends, so without this a list that already held entries would keep them ahead
  // of the new stars.
  gm.Stars.clear();
  star_row(status.object(), {.name = "Stars", .anchor = {0.5f, 0.0f}, .size = 36.0f, .position = {0.0f, 60.0f}},
           gm.Stars);

  // Level caption and spots left, top centre.
  engine::Image& caption_back = engine::make_image(h, "LevelInfo", {0.5f, 0.0f}, {250.0f, 56.0f}, {0.0f, 20.0f}, kPanel,
                                                   engine::ImageShape::rounded_rect);
  caption_back.corner_radius = 28.0f;
  engine::Text& caption =
      label(caption_back.object(),
            {.name = "LevelCaption", .size = {236.0f, 50.0f}, .text = "LEVEL", .font_size = 30.0f, .bold = true});
  // The manager gets the caption's object here, while ParkingLeft below receives the Text
  // component itself.
  gm._current_level_info = &caption.object();
  engine::Image& left_back = engine::make_image(h, "ParkingLeftBack", {0.5f, 0.0f}, {250.0f, 38.0f}, {0.0f, 82.0f},
                                                kPanel, engine::ImageShape::rounded_rect);
  left_back.corner_radius = 19.0f;
  gm.ParkingLeft = &label(left_back.object(), {.name = "ParkingLeft",
                                               .size = {240.0f, 34.0f},
                                               .text = "PARKING LEFT: 1",
                                               .font_size = 22.0f,
                                               .bold = true,
                                               .colour = kGold});

  // Siren, headlights and control scheme, top right. The siren's face stays dark; its lamp icon
  // shows whether the siren is on, so the label reads in both states.
  engine::Button& siren = round_button(
      h,
      {.name = "SirenButton", .anchor = {1.0f, 0.0f}, .position = {-24.0f, 24.0f}, .text = "SIREN", .colour = kGrey});
  GameManager* manager = &gm;
  siren.on_click.add([manager] { manager->Siren(); });
  engine::Image& lamp = engine::make_image(siren.object(), "SirenIcon", {0.5f, 0.5f}, {30.0f, 30.0f}, {0.0f, -16.0f},
                                           kPoliceRed, engine::ImageShape::circle);
  lamp.raycast_target = false;
  if (engine::SceneObject* caption = siren.object().find_child("Text")) {
    caption->get_component<engine::UiRect>()->anim_offset = {0.0f, 18.0f};
    caption->get_component<engine::Text>()->font_size = font::kSmall;
  }
  // The manager is given the lamp and not the button's own image, so recolouring SirenImage leaves
  // the face and caption as they are.
  gm.SirenImage = &lamp;
  engine::Button& lights = round_button(h, {.name = "LightsButton",
                                            .anchor = {1.0f, 0.0f},
                                            .position = {-120.0f, 24.0f},
                                            .text = "LIGHTS",
                                            .colour = kOrange});
  lights.on_click.add([manager] { manager->HeadLights(); });
  put_icon(lights, HudIcon::headlights, true);
  engine::Button& controls = round_button(h, {.name = "ControlsButton",
                                              .anchor = {1.0f, 0.0f},
                                              .position = {-216.0f, 24.0f},
                                              .text = "CTRL",
                                              .colour = kBlue});
  controls.on_click.add([manager] { manager->Change_control(); });
  put_icon(controls, HudIcon::controls, true);

  // The park gauge: child 0 holds the fill.
  engine::UiRect& gauge = engine::make_rect(h, "ParkGauge", {0.5f, 0.0f}, {150.0f, 150.0f}, {0.0f, 132.0f});
  // Starts hidden with an empty ring. The manager holds the whole gauge and not the fill, so the
  // fill is reached by its child index and has to be made before the disc and the label.
  gauge.object().set_active(false);
  engine::Image& fill = engine::make_image(gauge.object(), "Fill", {0.5f, 0.5f}, {140.0f, 140.0f}, {0.0f, 0.0f}, kGreen,
                                           engine::ImageShape::ring);
  fill.fill_method = engine::FillMethod::radial;
  fill.fill_amount = 0.0f;
  engine::make_image(gauge.object(), "Back", {0.5f, 0.5f}, {96.0f, 96.0f}, {0.0f, 0.0f}, kPanel,
                     engine::ImageShape::circle);
  label(gauge.object(),
        {.name = "GaugeLabel", .size = {96.0f, 40.0f}, .text = "PARK", .font_size = 24.0f, .bold = true});
  gm.FinishSlider = &gauge.object();
}

// The briefing shown over the level. Its text starts empty and is filled through gm.missionText.
void build_briefing(engine::SceneObject& root, GameManager& gm) {
  engine::SceneObject& card = modal(root, "MissionPanel", {620.0f, 360.0f});
  gm.mission_panel = card.parent();
  label(card, {.name = "Title",
               .anchor = {0.5f, 0.0f},
               .size = {560.0f, 60.0f},
               .position = {0.0f, 24.0f},
               .text = "MISSION",
               .font_size = font::kTitle,
               .bold = true,
               .colour = kGold});
  engine::Text& text = label(card, {.name = "MissionText",
                                    .anchor = {0.5f, 0.0f},
                                    .size = {540.0f, 150.0f},
                                    .position = {0.0f, 96.0f},
                                    .text = "",
                                    .font_size = font::kBody});
  gm.missionText = &text;
  engine::Button& start =
      engine::make_button(card, "StartButton", {0.5f, 1.0f}, {260.0f, 72.0f}, {0.0f, -28.0f}, "START", kGreen);
  if (auto* image = start.object().get_component<engine::Image>()) {
    image->shape = engine::ImageShape::rounded_rect;
    image->corner_radius = 25.0f;
  }
  engine::SceneObject* panel = gm.mission_panel.get();
  // START only hides the panel and tells the manager nothing, so anything waiting for the briefing
  // to end has to watch whether mission_panel is active. The captured panel is the button's own
  // ancestor.
  start.on_click.add([panel] { panel->set_active(false); });
}

// The pause dialog. Its three buttons are 76 high and start 94 apart, at 110, 204 and 298, which
// leaves gaps of 18; the last ends at 374 on a card 430 high.
void build_pause(engine::SceneObject& root, GameManager& gm) {
  engine::SceneObject& card = modal(root, "PausePanel", {460.0f, 430.0f});
  gm._level_pause_panel = card.parent();
  label(card, {.name = "Title",
               .anchor = {0.5f, 0.0f},
               .size = {400.0f, 60.0f},
               .position = {0.0f, 24.0f},
               .text = "PAUSED",
               .font_size = font::kTitle,
               .bold = true});
  command_button(card,
                 {.name = "ResumeButton",
                  .anchor = {0.5f, 0.0f},
                  .size = {320.0f, 76.0f},
                  .position = {0.0f, 110.0f},
                  .text = "RESUME",
                  .colour = kGreen},
                 gm, "resume");
  command_button(card,
                 {.name = "RestartButton",
                  .anchor = {0.5f, 0.0f},
                  .size = {320.0f, 76.0f},
                  .position = {0.0f, 204.0f},
                  .text = "RESTART",
                  .colour = kOrange},
                 gm, "restart");
  command_button(card,
                 {.name = "HomeButton",
                  .anchor = {0.5f, 0.0f},
                  .size = {320.0f, 76.0f},
                  .position = {0.0f, 298.0f},
                  .text = "HOME",
                  .colour = kGrey},
                 gm, "home");
  // Below the card; game::PlayerFeatures opens the level's settings screen from it.
  big_button(*card.parent(), {.name = "PauseSettingsButton",
                              .anchor = {0.5f, 1.0f},
                              .size = {320.0f, 70.0f},
                              .position = {0.0f, -40.0f},
                              .text = "SETTINGS",
                              .colour = kGrey});
}

// The player's balance under a result card's figures: a "COINS" caption and the amount beside it.
engine::Text& balance_row(engine::SceneObject& card, const std::string& name, float y) {
  // `y` is the distance from the top of the card, shared by caption and amount to keep them on one
  // line. Only the amount is returned, because the caption never needs changing.
  label(card, {.name = "BalanceCaption",
               .anchor = {0.5f, 0.0f},
               .size = {300.0f, 32.0f},
               .position = {-60.0f, y},
               .text = "COINS",
               .font_size = 22.0f,
               .bold = true,
               .colour = kSoftWhite});
  return coin_amount(label(card, {.name = name,
                                  .anchor = {0.5f, 0.0f},
                                  .size = {200.0f, 32.0f},
                                  .position = {70.0f, y},
                                  .text = "0",
                                  .font_size = 26.0f,
                                  .bold = true,
                                  .colour = kGold}));
}

// One line of the result: a fixed caption, a count and a coin figure. `left` and `right` are
// outputs, set to the two changing texts; the objects take their names from `name`, as in
// "LevelCaption", "LevelLabel" and "LevelCoins".
void tally_row(engine::SceneObject& card, const std::string& name, float y, const std::string& caption,
               engine::Ref<engine::Text>& left, engine::Ref<engine::Text>& right) {
  label(card, {.name = name + "Caption",
               .anchor = {0.0f, 0.0f},
               .size = {200.0f, 40.0f},
               .position = {50.0f, y},
               .text = caption,
               .font_size = 26.0f,
               .bold = true,
               .colour = kSoftWhite})
      .h_align = engine::HAlign::left;
  left = &label(card, {.name = name + "Label",
                       .anchor = {0.0f, 0.0f},
                       .size = {120.0f, 40.0f},
                       .position = {250.0f, y},
                       .text = "0",
                       .font_size = 28.0f,
                       .bold = true});
  right = &coin_amount(label(card, {.name = name + "Coins",
                                    .anchor = {1.0f, 0.0f},
                                    .size = {200.0f, 40.0f},
                                    .position = {-50.0f, y},
                                    .text = "0",
                                    .font_size = 30.0f,
                                    .bold = true,
                                    .colour = kGold}));
  // The coin figure hangs from the card's right edge and is right-aligned, so the last digits of
  // the rows line up however long the numbers are.
  right->h_align = engine::HAlign::right;
}

// The success dialog: stars, a tally in three rows, the balance, an optional video button, and the
// ways on. The manager fills in the figures and reveals the hidden parts.
void build_complete(engine::SceneObject& root, GameManager& gm) {
  engine::SceneObject& card = modal(root, "CompletePanel", {700.0f, 620.0f});
  gm._level_complete_panel = card.parent();
  // The animator sits on the full-screen panel, so the shade bounces with the card. Its default
  // state is ready but the component is disabled, which keeps the bounce from playing merely
  // because the panel is shown; it has to be enabled when wanted.
  engine::Animator& bounce = card.parent()->add_component<engine::Animator>();
  bounce.add_state(bounce_state());
  bounce.add_state(settle_state());
  bounce.default_state = "Bounce";
  bounce.set_enabled(false);

  label(card, {.name = "Title",
               .anchor = {0.5f, 0.0f},
               .size = {640.0f, 64.0f},
               .position = {0.0f, 20.0f},
               .text = "LEVEL COMPLETE",
               .font_size = font::kTitle,
               .bold = true,
               .colour = kGold});
  gm.StarsOnComplete.clear();
  star_row(card,
           {.name = "ResultStars", .anchor = {0.5f, 0.0f}, .size = 70.0f, .position = {0.0f, 92.0f}, .grow = true},
           gm.StarsOnComplete);
  // Hidden one by one so that each can be revealed separately, which is what starts its growing
  // in. The dim slots are not in this list and stay visible.
  for (const auto& star : gm.StarsOnComplete) star->set_active(false);

  // Receives the TOTAL row's count text, which tally_row makes for every row. A total has no
  // count, so that text is hidden below and only the coin figure is kept in gm.TotalText.
  engine::Ref<engine::Text> unused;
  tally_row(card, "Level", 190.0f, "LEVEL", gm.LevelLabelText, gm.LevelCoinsText);
  tally_row(card, "Star", 240.0f, "STARS", gm.starLabelText, gm.starCoinsText);
  tally_row(card, "Total", 296.0f, "TOTAL", unused, gm.TotalText);
  unused->object().set_active(false);
  gm.TotalCointText = &balance_row(card, "Balance", 352.0f);

  // The holder stays active while the button inside it starts hidden. The manager has both, so
  // showing the offer means activating skip_btn_complete, with adButton still active around it.
  engine::UiRect& ad = engine::make_rect(card, "AdButton", {0.5f, 0.0f}, {420.0f, 70.0f}, {0.0f, 400.0f});
  gm.adButton = &ad.object();
  // Sends the same "skip" as the video button on the fail panel, so the string alone does not tell
  // the manager which of the two offers was taken.
  engine::Button& video = command_button(
      ad.object(), {.name = "DoubleButton", .size = {420.0f, 70.0f}, .text = "WATCH VIDEO: x2 COINS", .colour = kBlue},
      gm, "skip");
  gm.skip_btn_complete = &video.object();
  video.object().set_active(false);

  command_button(card,
                 {.name = "HomeButton",
                  .anchor = {0.5f, 1.0f},
                  .size = {170.0f, 72.0f},
                  .position = {-200.0f, -28.0f},
                  .text = "HOME",
                  .colour = kGrey},
                 gm, "home");
  command_button(card,
                 {.name = "RestartButton",
                  .anchor = {0.5f, 1.0f},
                  .size = {170.0f, 72.0f},
                  .position = {0.0f, -28.0f},
                  .text = "RETRY",
                  .colour = kOrange},
                 gm, "restart");
  command_button(card,
                 {.name = "NextButton",
                  .anchor = {0.5f, 1.0f},
                  .size = {170.0f, 72.0f},
                  .position = {200.0f, -28.0f},
                  .text = "NEXT",
                  .colour = kGreen},
                 gm, "next");
}

// The failure dialog: one of several reasons, a hint, an optional video button, and the buttons
// for home and retry along the bottom edge.
void build_fail(engine::SceneObject& root, GameManager& gm) {
  engine::SceneObject& card = modal(root, "FailPanel", {620.0f, 460.0f});
  gm._level_fail_panel = card.parent();
  label(card, {.name = "Title",
               .anchor = {0.5f, 0.0f},
               .size = {560.0f, 64.0f},
               .position = {0.0f, 28.0f},
               .text = "LEVEL FAILED",
               .font_size = font::kTitle,
               .bold = true,
               .colour = kRed});
  // Why it failed: the failure shows one of these (GameManager::FailReason order).
  const char* reasons[] = {"You wrecked the car.", "You drove into a no-go zone.", "The suspect got there first."};
  // The loop runs over the manager's slots, so `reasons` needs at least as many entries as
  // gm.failReasons has. All reasons share one position and start hidden; showing two at once would
  // print them over each other.
  for (std::size_t i = 0; i < gm.failReasons.size(); ++i) {
    engine::Text& reason = label(card, {.name = "FailReason" + std::to_string(i),
                                        .anchor = {0.5f, 0.0f},
                                        .size = {560.0f, 44.0f},
                                        .position = {0.0f, 96.0f},
                                        .text = reasons[i],
                                        .font_size = font::kBody,
                                        .bold = true});
    reason.object().set_active(false);
    gm.failReasons[i] = &reason.object();
  }
  gm.fail_video_hint = &label(card, {.name = "Hint",
                                     .anchor = {0.5f, 0.0f},
                                     .size = {540.0f, 60.0f},
                                     .position = {0.0f, 140.0f},
                                     .text = "Try again, or watch a video to skip this level.",
                                     .font_size = 24.0f,
                                     .colour = kSoftWhite})
                            .object();
  // A card height for when no video is offered. The bottom buttons move up with the card's edge:
  // at 290 their top is at 290 - 30 - 72 = 188, below the reason, which ends at 140, but across
  // the hint (140 to 200) and the skip button (220 to 292). It therefore only fits with those two
  // hidden.
  gm.fail_card_height_no_video = 290.0f;
  engine::Button& skip = command_button(card,
                                        {.name = "SkipButton",
                                         .anchor = {0.5f, 0.0f},
                                         .size = {420.0f, 72.0f},
                                         .position = {0.0f, 220.0f},
                                         .text = "WATCH VIDEO: SKIP LEVEL",
                                         .colour = kBlue},
                                        gm, "skip");
  gm.skip_btn_fail = &skip.object();
  // Hidden until a video can be offered; the manager shows it through skip_btn_fail.
  skip.object().set_active(false);
  command_button(card,
                 {.name = "HomeButton",
                  .anchor = {0.5f, 1.0f},
                  .size = {220.0f, 72.0f},
                  .position = {-125.0f, -30.0f},
                  .text = "HOME",
                  .colour = kGrey},
                 gm, "home");
  command_button(card,
                 {.name = "RestartButton",
                  .anchor = {0.5f, 1.0f},
                  .size = {220.0f, 72.0f},
                  .position = {125.0f, -30.0f},
                  .text = "RETRY",
                  .colour = kOrange},
                 gm, "restart");
}

void build_rate(engine::SceneObject& root, GameManager& gm) {
  engine::SceneObject& card = modal(root, "RateUsPanel", {560.0f, 340.0f});
  gm.rateUsPanel = card.parent();
  label(card, {.name = "Title",
               .anchor = {0.5f, 0.0f},
               .size = {500.0f, 60.0f},
               .position = {0.0f, 28.0f},
               .text = "ENJOYING THE GAME?",
               .font_size = 38.0f,
               .bold = true,
               .colour = kGold});
  // The five stars are a single line of text, so they are decoration: they cannot be picked, and
  // no rating is passed on. The two buttons below send only "rate" or "later".
  label(card, {.name = "Stars",
               .anchor = {0.5f, 0.0f},
               .size = {500.0f, 60.0f},
               .position = {0.0f, 96.0f},
               .text = "\u2605\u2605\u2605\u2605\u2605",
               .font_size = 48.0f,
               .bold = true,
               .colour = kGold});
  command_button(card,
                 {.name = "RateButton",
                  .anchor = {0.5f, 1.0f},
                  .size = {220.0f, 72.0f},
                  .position = {125.0f, -30.0f},
                  .text = "RATE US",
                  .colour = kGreen},
                 gm, "rate");
  command_button(card,
                 {.name = "LaterButton",
                  .anchor = {0.5f, 1.0f},
                  .size = {220.0f, 72.0f},
                  .position = {-125.0f, -30.0f},
                  .text = "LATER",
                  .colour = kGrey},
                 gm, "later");
}

// Builds the tutorial's hints, its own driving group and its closing panel, and hands them to the
// tutorial component. The OK buttons lead from drag to steer to race; brake is not on that chain
// and has to be opened by other code.
void build_tutorial(engine::SceneObject& root, GameManager& gm) {
  // Built active so the overlay's controller is reachable from the level's set-up on; hidden below.
  engine::UiRect& overlay = engine::make_panel(root, "TutorialOverlay");
  gm._tutorial = &overlay.object();
  tutorial& steps = overlay.object().add_component<tutorial>();

  // Child 0: the hints; child 1: the driving-control group (the park gauge moves in here).
  engine::UiRect& hints = engine::make_panel(overlay.object(), "Hints");
  engine::UiRect& driving = engine::make_panel(overlay.object(), "Driving");
  // The driving group has a pause button of its own with the same place, look and command as the
  // HUD's, so pausing works while only the tutorial is showing.
  put_icon(command_button(driving.object(),
                          {.name = "PauseButton",
                           .anchor = {0.0f, 0.0f},
                           .size = glm::vec2(shape::kRoundButton),
                           .position = {24.0f, 24.0f},
                           .text = "II",
                           .colour = kGrey},
                          gm, "Pause"),
           HudIcon::pause, false);

  // A step's panel: one line of advice on a dark card, hidden until its step.
  struct TipDef {
    // Filled with designated initialisers below, so the fields must keep this order.
    std::string name;
    glm::vec2 anchor{0.5f};
    glm::vec2 position{0.0f};
    std::string text;
  };
  // Captures the surrounding locals by reference, which is fine because it is only called inside
  // this function and is never stored in a handler.
  auto tip = [&](const TipDef& def) -> engine::SceneObject& {
    engine::Image& back = engine::make_image(hints.object(), def.name, def.anchor, {460.0f, 120.0f}, def.position,
                                             kPanel, engine::ImageShape::rounded_rect);
    back.corner_radius = 22.0f;
    label(back.object(), {.name = "Text",
                          .anchor = {0.5f, 0.0f},
                          .size = {430.0f, 60.0f},
                          .position = {0.0f, 8.0f},
                          .text = def.text,
                          .font_size = 24.0f});
    back.object().set_active(false);
    return back.object();
  };
  engine::SceneObject& steer = tip({.name = "SteeringButton",
                                    .anchor = {0.0f, 1.0f},
                                    .position = {40.0f, -250.0f},
                                    .text = "Steer with LEFT / RIGHT (or A / D)"});
  engine::SceneObject& race = tip({.name = "RaceButton",
                                   .anchor = {1.0f, 1.0f},
                                   .position = {-40.0f, -250.0f},
                                   .text = "Hold the pedal (UP or W) to drive"});
  // Shares its anchor and position with the race tip, so the two must not be active at the same
  // time.
  engine::SceneObject& brake = tip({.name = "BrakeButton",
                                    .anchor = {1.0f, 1.0f},
                                    .position = {-40.0f, -250.0f},
                                    .text = "Brake (DOWN or S) and park in the bay"});
  engine::SceneObject& drag = tip({.name = "DragButton",
                                   .anchor = {0.5f, 0.0f},
                                   .position = {0.0f, 110.0f},
                                   .text = "Follow the arrow to the checkpoint"});
  steps.SteeringButton = &steer;
  steps.RaceButton = &race;
  steps.brakeButton = &brake;
  steps.dragButton = &drag;
  // Here HUD means the tutorial's own driving group and not the panel stored in gm._HUD.
  steps.HUD = &driving.object();
  tutorial* flow = &steps;
  auto next_button = [&](engine::SceneObject& step, engine::SceneObject* following) {
    engine::Button& ok =
        engine::make_button(step, "OkButton", {0.5f, 1.0f}, {150.0f, 46.0f}, {0.0f, -10.0f}, "OK", kGreen);
    engine::SceneObject* self = &step;
    // The click handler outlives this function, so it copies its three pointers, unlike the
    // enclosing lambda, which captures by reference.
    ok.on_click.add([flow, self, following] {
      // The step hides itself before the next is requested, so two tips are not open together. A
      // null `following` means this button opens no further tip, and NextTutorial is still called
      // with it.
      self->set_active(false);
      flow->NextTutorial(following);
    });
  };
  next_button(drag, &steer);
  next_button(steer, &race);
  next_button(race, nullptr);
  next_button(brake, nullptr);
  // The first step is switched on now, although the overlay around it is hidden at the end; it
  // appears as soon as the overlay is activated.
  drag.set_active(true);

  engine::SceneObject& card = modal(root, "TutorialComplete", {560.0f, 380.0f});
  engine::SceneObject* complete = card.parent();
  // modal() built the panel under the root. Moving it beneath the overlay makes it show and hide
  // with the tutorial, and lets build_gameplay_hud find it by name under gm._tutorial. Coming
  // after hints and driving, it leaves their child indices 0 and 1 unchanged.
  complete->set_parent(&overlay.object(), false);
  // At scale zero the panel has no visible size even when active, so whatever presents it must
  // also scale it up. The Bounce state starts from scale 1, so it is meant for a panel already
  // grown.
  complete->transform().local_scale = glm::vec3(0.0f);
  // Uses the same two states as the result panel, but sets no default state and leaves the
  // component enabled, so the code that wants the flourish has to choose the state.
  engine::Animator& flourish = complete->add_component<engine::Animator>();
  flourish.add_state(bounce_state());
  flourish.add_state(settle_state());
  steps.completePanel = complete;
  label(card, {.name = "Title",
               .anchor = {0.5f, 0.0f},
               .size = {500.0f, 60.0f},
               .position = {0.0f, 24.0f},
               .text = "WELL DONE!",
               .font_size = font::kTitle,
               .bold = true,
               .colour = kGold});
  steps.coins = &coin_amount(label(card, {.name = "TutorialCoins",
                                          .anchor = {0.5f, 0.0f},
                                          .size = {300.0f, 60.0f},
                                          .position = {0.0f, 110.0f},
                                          .text = "0",
                                          .font_size = 44.0f,
                                          .bold = true,
                                          .colour = kGold}));
  steps.totalCoins = &balance_row(card, "TutorialBalance", 190.0f);
  command_button(card,
                 {.name = "NextButton",
                  .anchor = {0.5f, 1.0f},
                  .size = {240.0f, 72.0f},
                  .position = {0.0f, -28.0f},
                  .text = "CONTINUE",
                  .colour = kGreen},
                 gm, "next");
  overlay.object().set_active(false);
}

}  // namespace

// Sets up the whole level interface on canvas order 20, above the driving aids at 15. Panels must
// be built before the key bindings below, which read them from `gm`, and buttons before the
// click-sound loop at the end. `chase` is only passed on to HudKeys.
GameplayHud build_gameplay_hud(engine::Scene& scene, GameManager& gm, kit::VehicleCamera* chase) {
  engine::Canvas& canvas = engine::make_canvas(scene, "GameplayUI", 20);
  engine::SceneObject& root = canvas.object();

  build_hud(root, gm);
  build_tutorial(root, gm);

  engine::Text& big = label(root, {.name = "GameOverText",
                                   .size = {1000.0f, 120.0f},
                                   .position = {0.0f, -120.0f},
                                   .text = "",
                                   .font_size = 72.0f,
                                   .bold = true,
                                   .colour = kGold});
  // Starts empty and hidden; its user must set the text and activate the object.
  big.object().set_active(false);
  gm.GameOver_Text = &big;

  // The race countdown, big in the middle of the screen: dark copies around the number outline it
  // over any car or sky.
  engine::UiRect& count = engine::make_rect(root, "CountDown", {0.5f, 0.5f}, {900.0f, 440.0f}, {0.0f, -110.0f});
  auto& countdown = count.object().add_component<CountDown>();
  constexpr int kOutlineCopies = 12;
  constexpr float kOutline = 9.0f;
  constexpr float kCountFont = 380.0f;
  // The copies stand every 360 / 12 = 30 degrees on a circle of radius 9: copy 0 is at (9, 0) to
  // the right, copy 3 at (0, 9) straight below. More copies make a smoother edge at the cost of
  // more texts to update.
  for (int i = 0; i < kOutlineCopies; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kOutlineCopies;
    countdown.outline.push_back(&label(count.object(), {.name = "Outline" + std::to_string(i),
                                                        .size = {900.0f, 440.0f},
                                                        .position = kOutline * glm::vec2(std::cos(a), std::sin(a)),
                                                        .text = "3",
                                                        .font_size = kCountFont,
                                                        .bold = true,
                                                        .colour = kBackdrop}));
  }
  // Made after the dark copies so that it lies over them, with the same box, font size and
  // starting text. If one of these differs, the outline no longer fits the digit.
  countdown.label = &label(count.object(), {.name = "Number",
                                            .size = {900.0f, 440.0f},
                                            .text = "3",
                                            .font_size = kCountFont,
                                            .bold = true,
                                            .colour = kGold});
  countdown.number_colour = kGold;
  countdown.go_colour = kGreen;
  // Read once at build time, so a source the manager gains later does not reach the countdown by
  // itself.
  countdown.audio = gm.audio();
  // With no audio system both clips stay unset, and the countdown is still built and registered.
  if (auto* sound = scene.engine().get<engine::AudioSystem>()) {
    countdown.beepClip = sound->clip("countdown");
    countdown.goClip = sound->clip("countdown_go");
  }
  // Hidden only after the component is fully set up; the manager starts it through gm.countDown.
  count.object().set_active(false);
  gm.countDown = &count.object();

  build_briefing(root, gm);
  build_pause(root, gm);
  build_complete(root, gm);
  build_fail(root, gm);
  build_rate(root, gm);

  engine::UiRect& loading = engine::make_panel(root, "LoadingPanel");
  // The backdrop has an alpha of 1, so it covers the level completely, where the dialogs use the
  // shared shade colour.
  loading.object().add_component<engine::Image>(glm::vec4(0.03f, 0.04f, 0.07f, 1.0f));
  label(loading.object(),
        {.name = "Text", .size = {600.0f, 80.0f}, .text = "LOADING...", .font_size = 48.0f, .bold = true});
  loading.object().set_active(false);
  gm._loading_panel = &loading.object();

  HudKeys& keys = root.add_component<HudKeys>();
  keys.manager = &gm;
  keys.chase = chase;
  // Pairs a panel with the button that a key press should stand for while the panel is open. A
  // panel that is not set, or a button name that is not found, adds no entry and raises no error,
  // so renaming a button in its builder silently loses its key.
  auto primary = [&](const engine::Ref<engine::SceneObject>& panel, const char* button) {
    engine::SceneObject* b = panel ? panel->find_descendant(button) : nullptr;
    if (b) keys.primaries.push_back({panel.get(), b->get_component<engine::Button>()});
  };
  // Entries are stored in the order of these calls, from the rating dialog to the end of the
  // tutorial. The fields hold the full-screen panels, and the search goes down through the card to
  // reach the button.
  primary(gm.rateUsPanel, "RateButton");
  primary(gm._level_complete_panel, "NextButton");
  primary(gm._level_fail_panel, "RestartButton");
  primary(gm._level_pause_panel, "ResumeButton");
  primary(gm.mission_panel, "StartButton");
  // The search starts at the closing panel, not at the overlay, and a missing overlay simply
  // leaves the entry out.
  primary(gm._tutorial ? gm._tutorial->find_child("TutorialComplete") : nullptr, "NextButton");
  keys.driving_overlays = {gm._HUD.get(), gm._tutorial.get()};
  // Every button of the level clicks (a button that changes the scene has ended the level by now).
  engine::Ref<GameManager> manager(&gm);
  // Runs after all builders, because a button added later would not be found and would stay
  // silent.
  for (engine::Button* b : root.get_components_in_children<engine::Button>(true)) {
    // This handler holds a Ref and looks the manager up on each click, because the button's own
    // action may already have ended the level. With no manager, audio source or clip it does
    // nothing; the clip is read at click time, so it may be set after the HUD is built.
    b->on_click.add([manager] {
      GameManager* m = manager.get();
      if (m && m->audio() && m->clickClip) m->audio()->play_one_shot(m->clickClip);
    });
  }
  // Returns plain pointers to the canvas object and its key handler; both belong to the scene and
  // are valid only as long as the canvas is.
  return {&root, &keys};
}

}  // namespace content
