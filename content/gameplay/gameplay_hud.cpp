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

engine::Text& hud_label(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                        glm::vec2 pos, const std::string& text, float font, glm::vec4 colour = kWhite,
                        bool bold = true) {
  return label(parent, name, anchor, size, pos, text, font, bold, colour);
}

engine::Button& command_button(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                               glm::vec2 pos, const std::string& text, glm::vec4 colour, GameManager& gm,
                               const std::string& command) {
  engine::Button& b = big_button(parent, name, anchor, size, pos, text, colour);
  GameManager* manager = &gm;
  b.on_click.add([manager, command] { manager->_buttons(command); });
  return b;
}

engine::Button& round_button(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                             const std::string& text, glm::vec4 colour) {
  engine::Button& b = big_button(parent, name, anchor, glm::vec2(shape::kRoundButton), pos, text, colour);
  if (auto* image = b.object().get_component<engine::Image>()) image->shape = engine::ImageShape::circle;
  if (engine::SceneObject* caption = b.object().find_child("Text")) {
    if (auto* t = caption->get_component<engine::Text>()) t->font_size = font::kRow;
  }
  return b;
}

// A round HUD button's face in the icons' one style: the glyph above a small caption (the siren's
// lamp sits where the glyph does), or the glyph alone in the middle.
void put_icon(engine::Button& b, HudIcon icon, bool captioned) {
  const float size = captioned ? 34.0f : 40.0f;
  engine::Image& glyph = engine::make_image(b.object(), "Icon", {0.5f, 0.5f}, {size, size},
                                            {0.0f, captioned ? -14.0f : 0.0f}, kWhite);
  glyph.sprite = &hud_icon(icon);
  glyph.preserve_aspect = true;
  glyph.raycast_target = false;
  if (engine::SceneObject* caption = b.object().find_child("Text")) {
    auto* text = caption->get_component<engine::Text>();
    if (!captioned) text->text = "";
    caption->get_component<engine::UiRect>()->anim_offset = {0.0f, 18.0f};
    text->font_size = font::kSmall;
  }
}

// A centred card over a shaded screen; returns the card.
engine::SceneObject& modal(engine::SceneObject& root, const std::string& name, glm::vec2 size,
                           glm::vec4 tint = kPanel) {
  engine::UiRect& screen = engine::make_panel(root, name);
  screen.object().add_component<engine::Image>(kShade);
  engine::Image& card = engine::make_image(screen.object(), "Card", {0.5f, 0.5f}, size, {0.0f, 0.0f}, tint,
                                           engine::ImageShape::rounded_rect);
  card.corner_radius = shape::kCardCorner;
  card.rect()->fit_margin = shape::kDialogMargin;
  fade_in_when_shown(card.object());
  screen.object().set_active(false);
  return card.object();
}

// Three star slots; `grow` makes each star grow in as it is shown (the result tally's stars).
engine::SceneObject& star_row(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                              float size, std::vector<engine::Ref<engine::SceneObject>>& icons, bool grow = false) {
  engine::UiRect& row = engine::make_rect(parent, name, anchor, {size * 3.4f, size}, pos);
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 at{(static_cast<float>(i) - 1.0f) * size * 1.1f, 0.0f};
    hud_label(row.object(), "Slot" + std::to_string(i), {0.5f, 0.5f}, {size, size}, at, "\u2605", size * 0.9f, kDim);
    engine::Text& star = hud_label(row.object(), "Star" + std::to_string(i), {0.5f, 0.5f}, {size, size}, at, "\u2605",
                                   size * 0.9f, kGold);
    if (grow) grow_in_when_shown(star.object());
    icons.push_back(&star.object());
  }
  return row.object();
}

// The result panels' flourish when their tally ends: a small bounce ("Bounce", then "Settle").
engine::AnimatorState scale_state(const char* name, float from, float to, const char* next) {
  engine::AnimatorState s;
  s.name = name;
  s.duration = 0.25f;
  s.from_scale = glm::vec2(from);
  s.to_scale = glm::vec2(to);
  s.next = next;
  return s;
}
engine::AnimatorState bounce_state() { return scale_state("Bounce", 1.0f, 1.04f, "Settle"); }
engine::AnimatorState settle_state() { return scale_state("Settle", 1.04f, 1.0f, ""); }

void build_hud(engine::SceneObject& root, GameManager& gm) {
  engine::UiRect& hud = engine::make_panel(root, "HUD");
  gm._HUD = &hud.object();
  engine::SceneObject& h = hud.object();

  engine::Button& pause = command_button(h, "PauseButton", {0.0f, 0.0f}, glm::vec2(shape::kRoundButton),
                                         {24.0f, 24.0f}, "II", kGrey, gm, "Pause");
  pause.object().get_component<engine::Image>()->shape = engine::ImageShape::circle;
  put_icon(pause, HudIcon::pause, false);

  // Damage bar and the run's stars on a dark card, top left beside the pause button, so they read
  // over bright buildings too.
  engine::Image& status = engine::make_image(h, "StatusCard", {0.0f, 0.0f}, {250.0f, 104.0f}, {120.0f, 20.0f}, kPanel,
                                             engine::ImageShape::rounded_rect);
  status.corner_radius = 20.0f;
  hud_label(status.object(), "DamageLabel", {0.0f, 0.0f}, {120.0f, 22.0f}, {16.0f, 8.0f}, "DAMAGE", font::kSmall,
            {1, 1, 1, 0.85f})
      .h_align = engine::HAlign::left;
  engine::Image& bar_back =
      engine::make_image(status.object(), "DamageBar", {0.0f, 0.0f}, {218.0f, 22.0f}, {16.0f, 32.0f},
                         {0.0f, 0.0f, 0.0f, 0.6f}, engine::ImageShape::rounded_rect);
  bar_back.corner_radius = 11.0f;
  engine::Image& bar = engine::make_image(bar_back.object(), "Damage", {0.0f, 0.0f}, {210.0f, 14.0f}, {4.0f, 4.0f},
                                          {0.0f, 1.0f, 0.0f, 1.0f}, engine::ImageShape::rounded_rect);
  bar.corner_radius = 7.0f;
  bar.fill_method = engine::FillMethod::horizontal;
  bar.fill_amount = 1.0f;
  gm.Damage = &bar;
  gm.Stars.clear();
  star_row(status.object(), "Stars", {0.5f, 0.0f}, {0.0f, 60.0f}, 36.0f, gm.Stars);

  // Level caption and spots left, top centre.
  engine::Image& caption_back = engine::make_image(h, "LevelInfo", {0.5f, 0.0f}, {250.0f, 56.0f}, {0.0f, 20.0f}, kPanel,
                                                   engine::ImageShape::rounded_rect);
  caption_back.corner_radius = 28.0f;
  engine::Text& caption =
      hud_label(caption_back.object(), "LevelCaption", {0.5f, 0.5f}, {236.0f, 50.0f}, {0.0f, 0.0f}, "LEVEL", 30.0f);
  gm._current_level_info = &caption.object();
  engine::Image& left_back = engine::make_image(h, "ParkingLeftBack", {0.5f, 0.0f}, {250.0f, 38.0f}, {0.0f, 82.0f},
                                                kPanel, engine::ImageShape::rounded_rect);
  left_back.corner_radius = 19.0f;
  gm.ParkingLeft = &hud_label(left_back.object(), "ParkingLeft", {0.5f, 0.5f}, {240.0f, 34.0f}, {0.0f, 0.0f},
                              "PARKING LEFT: 1", 22.0f, kGold);

  // Siren, headlights and control scheme, top right. The siren's face stays dark; its lamp icon
  // shows whether the siren is on, so the label reads in both states.
  engine::Button& siren = round_button(h, "SirenButton", {1.0f, 0.0f}, {-24.0f, 24.0f}, "SIREN", kGrey);
  GameManager* manager = &gm;
  siren.on_click.add([manager] { manager->Siren(); });
  engine::Image& lamp = engine::make_image(siren.object(), "SirenIcon", {0.5f, 0.5f}, {30.0f, 30.0f}, {0.0f, -16.0f},
                                           kPoliceRed, engine::ImageShape::circle);
  lamp.raycast_target = false;
  if (engine::SceneObject* caption = siren.object().find_child("Text")) {
    caption->get_component<engine::UiRect>()->anim_offset = {0.0f, 18.0f};
    caption->get_component<engine::Text>()->font_size = font::kSmall;
  }
  gm.SirenImage = &lamp;
  engine::Button& lights = round_button(h, "LightsButton", {1.0f, 0.0f}, {-120.0f, 24.0f}, "LIGHTS", kOrange);
  lights.on_click.add([manager] { manager->HeadLights(); });
  put_icon(lights, HudIcon::headlights, true);
  engine::Button& controls = round_button(h, "ControlsButton", {1.0f, 0.0f}, {-216.0f, 24.0f}, "CTRL", kBlue);
  controls.on_click.add([manager] { manager->Change_control(); });
  put_icon(controls, HudIcon::controls, true);

  // The park gauge: child 0 holds the fill.
  engine::UiRect& gauge = engine::make_rect(h, "ParkGauge", {0.5f, 0.0f}, {150.0f, 150.0f}, {0.0f, 132.0f});
  gauge.object().set_active(false);
  engine::Image& fill = engine::make_image(gauge.object(), "Fill", {0.5f, 0.5f}, {140.0f, 140.0f}, {0.0f, 0.0f}, kGreen,
                                           engine::ImageShape::ring);
  fill.fill_method = engine::FillMethod::radial;
  fill.fill_amount = 0.0f;
  engine::make_image(gauge.object(), "Back", {0.5f, 0.5f}, {96.0f, 96.0f}, {0.0f, 0.0f}, kPanel,
                     engine::ImageShape::circle);
  hud_label(gauge.object(), "GaugeLabel", {0.5f, 0.5f}, {96.0f, 40.0f}, {0.0f, 0.0f}, "PARK", 24.0f);
  gm.FinishSlider = &gauge.object();
}

void build_briefing(engine::SceneObject& root, GameManager& gm) {
  engine::SceneObject& card = modal(root, "MissionPanel", {620.0f, 360.0f});
  gm.mission_panel = card.parent();
  hud_label(card, "Title", {0.5f, 0.0f}, {560.0f, 60.0f}, {0.0f, 24.0f}, "MISSION", font::kTitle, kGold);
  engine::Text& text =
      hud_label(card, "MissionText", {0.5f, 0.0f}, {540.0f, 150.0f}, {0.0f, 96.0f}, "", font::kBody, kWhite, false);
  gm.missionText = &text;
  engine::Button& start =
      engine::make_button(card, "StartButton", {0.5f, 1.0f}, {260.0f, 72.0f}, {0.0f, -28.0f}, "START", kGreen);
  if (auto* image = start.object().get_component<engine::Image>()) {
    image->shape = engine::ImageShape::rounded_rect;
    image->corner_radius = 25.0f;
  }
  engine::SceneObject* panel = gm.mission_panel.get();
  start.on_click.add([panel] { panel->set_active(false); });
}

void build_pause(engine::SceneObject& root, GameManager& gm) {
  engine::SceneObject& card = modal(root, "PausePanel", {460.0f, 430.0f});
  gm._level_pause_panel = card.parent();
  hud_label(card, "Title", {0.5f, 0.0f}, {400.0f, 60.0f}, {0.0f, 24.0f}, "PAUSED", font::kTitle);
  command_button(card, "ResumeButton", {0.5f, 0.0f}, {320.0f, 76.0f}, {0.0f, 110.0f}, "RESUME", kGreen, gm, "resume");
  command_button(card, "RestartButton", {0.5f, 0.0f}, {320.0f, 76.0f}, {0.0f, 204.0f}, "RESTART", kOrange, gm,
                 "restart");
  command_button(card, "HomeButton", {0.5f, 0.0f}, {320.0f, 76.0f}, {0.0f, 298.0f}, "HOME", kGrey, gm, "home");
  // Below the card; game::PlayerFeatures opens the level's settings screen from it.
  big_button(*card.parent(), "PauseSettingsButton", {0.5f, 1.0f}, {320.0f, 70.0f}, {0.0f, -40.0f}, "SETTINGS", kGrey);
}

void tally_row(engine::SceneObject& card, const std::string& name, float y, const std::string& caption,
               engine::Ref<engine::Text>& left, engine::Ref<engine::Text>& right) {
  hud_label(card, name + "Caption", {0.0f, 0.0f}, {200.0f, 40.0f}, {50.0f, y}, caption, 26.0f, kSoftWhite).h_align =
      engine::HAlign::left;
  left = &hud_label(card, name + "Label", {0.0f, 0.0f}, {120.0f, 40.0f}, {250.0f, y}, "0", 28.0f);
  right = &coin_amount(hud_label(card, name + "Coins", {1.0f, 0.0f}, {200.0f, 40.0f}, {-50.0f, y}, "0", 30.0f, kGold));
  right->h_align = engine::HAlign::right;
}

void build_complete(engine::SceneObject& root, GameManager& gm) {
  engine::SceneObject& card = modal(root, "CompletePanel", {700.0f, 620.0f});
  gm._level_complete_panel = card.parent();
  engine::Animator& bounce = card.parent()->add_component<engine::Animator>();
  bounce.add_state(bounce_state());
  bounce.add_state(settle_state());
  bounce.default_state = "Bounce";
  bounce.set_enabled(false);

  hud_label(card, "Title", {0.5f, 0.0f}, {640.0f, 64.0f}, {0.0f, 20.0f}, "LEVEL COMPLETE", font::kTitle, kGold);
  gm.StarsOnComplete.clear();
  star_row(card, "ResultStars", {0.5f, 0.0f}, {0.0f, 92.0f}, 70.0f, gm.StarsOnComplete, true);
  for (const auto& star : gm.StarsOnComplete) star->set_active(false);

  engine::Ref<engine::Text> unused;
  tally_row(card, "Level", 190.0f, "LEVEL", gm.LevelLabelText, gm.LevelCoinsText);
  tally_row(card, "Star", 240.0f, "STARS", gm.starLabelText, gm.starCoinsText);
  tally_row(card, "Total", 296.0f, "TOTAL", unused, gm.TotalText);
  unused->object().set_active(false);
  hud_label(card, "BalanceCaption", {0.5f, 0.0f}, {300.0f, 32.0f}, {-60.0f, 352.0f}, "COINS", 22.0f, kSoftWhite);
  gm.TotalCointText =
      &coin_amount(hud_label(card, "Balance", {0.5f, 0.0f}, {200.0f, 32.0f}, {70.0f, 352.0f}, "0", 26.0f, kGold));

  engine::UiRect& ad = engine::make_rect(card, "AdButton", {0.5f, 0.0f}, {420.0f, 70.0f}, {0.0f, 400.0f});
  gm.adButton = &ad.object();
  engine::Button& video = command_button(ad.object(), "DoubleButton", {0.5f, 0.5f}, {420.0f, 70.0f}, {0.0f, 0.0f},
                                         "WATCH VIDEO: x2 COINS", kBlue, gm, "skip");
  gm.skip_btn_complete = &video.object();
  video.object().set_active(false);

  command_button(card, "HomeButton", {0.5f, 1.0f}, {170.0f, 72.0f}, {-200.0f, -28.0f}, "HOME", kGrey, gm, "home");
  command_button(card, "RestartButton", {0.5f, 1.0f}, {170.0f, 72.0f}, {0.0f, -28.0f}, "RETRY", kOrange, gm, "restart");
  command_button(card, "NextButton", {0.5f, 1.0f}, {170.0f, 72.0f}, {200.0f, -28.0f}, "NEXT", kGreen, gm, "next");
}

void build_fail(engine::SceneObject& root, GameManager& gm) {
  engine::SceneObject& card = modal(root, "FailPanel", {620.0f, 460.0f});
  gm._level_fail_panel = card.parent();
  hud_label(card, "Title", {0.5f, 0.0f}, {560.0f, 64.0f}, {0.0f, 28.0f}, "LEVEL FAILED", font::kTitle, kRed);
  // Why it failed: the failure shows one of these (GameManager::FailReason order).
  const char* reasons[] = {"You wrecked the car.", "You drove into a no-go zone.", "The suspect got there first."};
  for (std::size_t i = 0; i < gm.failReasons.size(); ++i) {
    engine::Text& reason = hud_label(card, "FailReason" + std::to_string(i), {0.5f, 0.0f}, {560.0f, 44.0f},
                                     {0.0f, 96.0f}, reasons[i], font::kBody, kWhite);
    reason.object().set_active(false);
    gm.failReasons[i] = &reason.object();
  }
  gm.fail_video_hint = &hud_label(card, "Hint", {0.5f, 0.0f}, {540.0f, 60.0f}, {0.0f, 140.0f},
                                  "Try again, or watch a video to skip this level.", 24.0f, kSoftWhite, false)
                            .object();
  gm.fail_card_height_no_video = 290.0f;
  engine::Button& skip = command_button(card, "SkipButton", {0.5f, 0.0f}, {420.0f, 72.0f}, {0.0f, 220.0f},
                                        "WATCH VIDEO: SKIP LEVEL", kBlue, gm, "skip");
  gm.skip_btn_fail = &skip.object();
  skip.object().set_active(false);
  command_button(card, "HomeButton", {0.5f, 1.0f}, {220.0f, 72.0f}, {-125.0f, -30.0f}, "HOME", kGrey, gm, "home");
  command_button(card, "RestartButton", {0.5f, 1.0f}, {220.0f, 72.0f}, {125.0f, -30.0f}, "RETRY", kOrange, gm,
                 "restart");
}

void build_rate(engine::SceneObject& root, GameManager& gm) {
  engine::SceneObject& card = modal(root, "RateUsPanel", {560.0f, 340.0f});
  gm.rateUsPanel = card.parent();
  hud_label(card, "Title", {0.5f, 0.0f}, {500.0f, 60.0f}, {0.0f, 28.0f}, "ENJOYING THE GAME?", 38.0f, kGold);
  hud_label(card, "Stars", {0.5f, 0.0f}, {500.0f, 60.0f}, {0.0f, 96.0f}, "\u2605\u2605\u2605\u2605\u2605", 48.0f,
            kGold);
  command_button(card, "RateButton", {0.5f, 1.0f}, {220.0f, 72.0f}, {125.0f, -30.0f}, "RATE US", kGreen, gm, "rate");
  command_button(card, "LaterButton", {0.5f, 1.0f}, {220.0f, 72.0f}, {-125.0f, -30.0f}, "LATER", kGrey, gm, "later");
}

void build_tutorial(engine::SceneObject& root, GameManager& gm) {
  // Built active so the overlay's controller is reachable from the level's set-up on; hidden below.
  engine::UiRect& overlay = engine::make_panel(root, "TutorialOverlay");
  gm._tutorial = &overlay.object();
  tutorial& steps = overlay.object().add_component<tutorial>();

  // Child 0: the hints; child 1: the driving-control group (the park gauge moves in here).
  engine::UiRect& hints = engine::make_panel(overlay.object(), "Hints");
  engine::UiRect& driving = engine::make_panel(overlay.object(), "Driving");
  put_icon(command_button(driving.object(), "PauseButton", {0.0f, 0.0f}, glm::vec2(shape::kRoundButton),
                          {24.0f, 24.0f}, "II", kGrey, gm, "Pause"),
           HudIcon::pause, false);

  auto hint = [&](const std::string& name, const std::string& text, glm::vec2 anchor,
                  glm::vec2 pos) -> engine::SceneObject& {
    engine::Image& back = engine::make_image(hints.object(), name, anchor, {460.0f, 120.0f}, pos, kPanel,
                                             engine::ImageShape::rounded_rect);
    back.corner_radius = 22.0f;
    hud_label(back.object(), "Text", {0.5f, 0.0f}, {430.0f, 60.0f}, {0.0f, 8.0f}, text, 24.0f, kWhite, false);
    back.object().set_active(false);
    return back.object();
  };
  engine::SceneObject& steer =
      hint("SteeringButton", "Steer with LEFT / RIGHT (or A / D)", {0.0f, 1.0f}, {40.0f, -250.0f});
  engine::SceneObject& race = hint("RaceButton", "Hold the pedal (UP or W) to drive", {1.0f, 1.0f}, {-40.0f, -250.0f});
  engine::SceneObject& brake =
      hint("BrakeButton", "Brake (DOWN or S) and park in the bay", {1.0f, 1.0f}, {-40.0f, -250.0f});
  engine::SceneObject& drag = hint("DragButton", "Follow the arrow to the checkpoint", {0.5f, 0.0f}, {0.0f, 110.0f});
  steps.SteeringButton = &steer;
  steps.RaceButton = &race;
  steps.brakeButton = &brake;
  steps.dragButton = &drag;
  steps.HUD = &driving.object();
  tutorial* flow = &steps;
  auto next_button = [&](engine::SceneObject& step, engine::SceneObject* following) {
    engine::Button& ok =
        engine::make_button(step, "OkButton", {0.5f, 1.0f}, {150.0f, 46.0f}, {0.0f, -10.0f}, "OK", kGreen);
    engine::SceneObject* self = &step;
    ok.on_click.add([flow, self, following] {
      self->set_active(false);
      flow->NextTutorial(following);
    });
  };
  next_button(drag, &steer);
  next_button(steer, &race);
  next_button(race, nullptr);
  next_button(brake, nullptr);
  drag.set_active(true);

  engine::SceneObject& card = modal(root, "TutorialComplete", {560.0f, 380.0f});
  engine::SceneObject* complete = card.parent();
  complete->set_parent(&overlay.object(), false);
  complete->transform().local_scale = glm::vec3(0.0f);
  engine::Animator& flourish = complete->add_component<engine::Animator>();
  flourish.add_state(bounce_state());
  flourish.add_state(settle_state());
  steps.completePanel = complete;
  hud_label(card, "Title", {0.5f, 0.0f}, {500.0f, 60.0f}, {0.0f, 24.0f}, "WELL DONE!", font::kTitle, kGold);
  steps.coins =
      &coin_amount(hud_label(card, "TutorialCoins", {0.5f, 0.0f}, {300.0f, 60.0f}, {0.0f, 110.0f}, "0", 44.0f, kGold));
  hud_label(card, "BalanceCaption", {0.5f, 0.0f}, {300.0f, 32.0f}, {-60.0f, 190.0f}, "COINS", 22.0f, kSoftWhite);
  steps.totalCoins = &coin_amount(
      hud_label(card, "TutorialBalance", {0.5f, 0.0f}, {200.0f, 32.0f}, {70.0f, 190.0f}, "0", 26.0f, kGold));
  command_button(card, "NextButton", {0.5f, 1.0f}, {240.0f, 72.0f}, {0.0f, -28.0f}, "CONTINUE", kGreen, gm, "next");
  overlay.object().set_active(false);
}

}  // namespace

GameplayHud build_gameplay_hud(engine::Scene& scene, GameManager& gm, kit::VehicleCamera* chase) {
  engine::Canvas& canvas = engine::make_canvas(scene, "GameplayUI", 20);
  engine::SceneObject& root = canvas.object();

  build_hud(root, gm);
  build_tutorial(root, gm);

  engine::Text& big =
      hud_label(root, "GameOverText", {0.5f, 0.5f}, {1000.0f, 120.0f}, {0.0f, -120.0f}, "", 72.0f, kGold);
  big.object().set_active(false);
  gm.GameOver_Text = &big;

  // The race countdown, big in the middle of the screen: dark copies around the number outline it
  // over any car or sky.
  engine::UiRect& count = engine::make_rect(root, "CountDown", {0.5f, 0.5f}, {900.0f, 440.0f}, {0.0f, -110.0f});
  auto& countdown = count.object().add_component<CountDown>();
  constexpr int kOutlineCopies = 12;
  constexpr float kOutline = 9.0f;
  constexpr float kCountFont = 380.0f;
  for (int i = 0; i < kOutlineCopies; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kOutlineCopies;
    countdown.outline.push_back(&hud_label(count.object(), "Outline" + std::to_string(i), {0.5f, 0.5f},
                                           {900.0f, 440.0f}, kOutline * glm::vec2(std::cos(a), std::sin(a)), "3",
                                           kCountFont, kBackdrop));
  }
  countdown.label =
      &hud_label(count.object(), "Number", {0.5f, 0.5f}, {900.0f, 440.0f}, {0.0f, 0.0f}, "3", kCountFont, kGold);
  countdown.number_colour = kGold;
  countdown.go_colour = kGreen;
  countdown.audio = gm.audio();
  if (auto* sound = scene.engine().get<engine::AudioSystem>()) {
    countdown.beepClip = sound->clip("countdown");
    countdown.goClip = sound->clip("countdown_go");
  }
  count.object().set_active(false);
  gm.countDown = &count.object();

  build_briefing(root, gm);
  build_pause(root, gm);
  build_complete(root, gm);
  build_fail(root, gm);
  build_rate(root, gm);

  engine::UiRect& loading = engine::make_panel(root, "LoadingPanel");
  loading.object().add_component<engine::Image>(glm::vec4(0.03f, 0.04f, 0.07f, 1.0f));
  hud_label(loading.object(), "Text", {0.5f, 0.5f}, {600.0f, 80.0f}, {0.0f, 0.0f}, "LOADING...", 48.0f);
  loading.object().set_active(false);
  gm._loading_panel = &loading.object();

  HudKeys& keys = root.add_component<HudKeys>();
  keys.manager = &gm;
  keys.chase = chase;
  auto primary = [&](const engine::Ref<engine::SceneObject>& panel, const char* button) {
    engine::SceneObject* b = panel ? panel->find_descendant(button) : nullptr;
    if (b) keys.primaries.push_back({panel.get(), b->get_component<engine::Button>()});
  };
  primary(gm.rateUsPanel, "RateButton");
  primary(gm._level_complete_panel, "NextButton");
  primary(gm._level_fail_panel, "RestartButton");
  primary(gm._level_pause_panel, "ResumeButton");
  primary(gm.mission_panel, "StartButton");
  primary(gm._tutorial ? gm._tutorial->find_child("TutorialComplete") : nullptr, "NextButton");
  keys.driving_overlays = {gm._HUD.get(), gm._tutorial.get()};
  // Every button of the level clicks (a button that changes the scene has ended the level by now).
  engine::Ref<GameManager> manager(&gm);
  for (engine::Button* b : root.get_components_in_children<engine::Button>(true)) {
    b->on_click.add([manager] {
      GameManager* m = manager.get();
      if (m && m->audio() && m->clickClip) m->audio()->play_one_shot(m->clickClip);
    });
  }
  return {&root, &keys};
}

}  // namespace content
