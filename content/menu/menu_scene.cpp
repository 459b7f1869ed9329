/*
 * Builds the main menu scene: it reads the settings and the vehicle list, falls back to default
 * values where either has none, and creates the canvas with its panels, top bar and dialogs. The
 * builders share one MenuBuild, and besides making widgets they store pointers to them in MainMenu
 * or Customs, which is how those components reach the screen. Control comes back through the
 * button handlers, which call methods on those components. The "Menu" object holding both stays
 * inactive until the last pointer, price and handler is set, so new wiring belongs before its
 * final set_active(true).
 */
#include "content/menu/menu_scene.h"

#include <memory>
#include <string>

#include "content/data/loaded.h"
#include "content/data/settings_loader.h"
#include "content/data/vehicle_loader.h"
#include "content/menu/menu_build.h"
#include "content/prefabs/sound_mix.h"
#include "content/settings/settings_panel.h"
#include "content/ui/widgets.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/scroll_cues.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_build.h"
#include "game/ads/InHouse_Ads.h"
#include "game/ads/ShareApp.h"
#include "game/ads/_ads_manager.h"
#include "game/ads/ad_ids.h"
#include "game/ads/oneDayReward.h"
#include "game/garage/Customs.h"
#include "game/ghost/ghost_run.h"
#include "game/menu/MainMenu.h"
#include "game/settings/SettingsPanel.h"

namespace content {

namespace {

using namespace content::menu;
using engine::SceneObject;

// Pictures made for this scene (the cross-promotion banners); they live as long as the scene.
struct OwnedSprites : engine::Component {
  // The pictures are held by pointer so that growing the vector moves the pointers and not the
  // images. InHouse_Ads keeps raw pointers to them, which would dangle if the images were stored
  // by value and the vector reallocated.
  std::vector<std::unique_ptr<engine::Image2D>> images;
};

// Paints a 320 by 100 RGBA banner pixel by pixel: a left-to-right blend of two tones with darker
// slanted stripes over it. The index picks both the tone pair and the slant. It must not be
// negative, because the remainder would then be negative too and read outside kTones.
std::unique_ptr<engine::Image2D> promo_picture(int index) {
  static constexpr glm::vec3 kTones[][2] = {
      {{0.95f, 0.55f, 0.1f}, {0.55f, 0.15f, 0.05f}},
      {{0.85f, 0.12f, 0.12f}, {0.35f, 0.02f, 0.08f}},
      {{0.98f, 0.85f, 0.15f}, {0.2f, 0.2f, 0.25f}},
  };
  // Tones repeat after three pictures, so index 3 has the colours of index 0 but steeper sideways
  // drift in its stripes, four pixels per row against one.
  const auto& tone = kTones[index % 3];
  auto image = std::make_unique<engine::Image2D>();
  image->width = 320;
  image->height = 100;
  image->channels = 4;
  // Four bytes a pixel make 320 * 100 * 4 = 128000 bytes, and the loops below write each of them.
  image->pixels.resize(static_cast<std::size_t>(image->width * image->height * 4));
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      // Runs from 0 at the left edge to 319/320 at the right, so the last column stops just short
      // of the second tone.
      const float t = static_cast<float>(x) / static_cast<float>(image->width);
      glm::vec3 c = glm::mix(tone[0], tone[1], t);
      // Integer division cuts the row into bands 18 pixels wide, and one band in four is darkened.
      // For index 0 in row 0, x from 0 to 17 is dark, 18 to 71 is plain, and 72 starts the next
      // dark band. Adding y * (index + 1) shifts the pattern left by that many pixels on each row
      // down, which gives the slant.
      if (((x + y * (index + 1)) / 18) % 4 == 0) c *= 0.82f;  // diagonal stripes
      // Rows are stored one after another, top row first: x = 5, y = 2 gives (2 * 320 + 5) * 4 =
      // 2580.
      const std::size_t p = static_cast<std::size_t>((y * image->width + x) * 4);
      // Tone components lie between 0 and 1, and neither the blend nor the darkening takes them
      // out of that range, so the cast cannot overflow a byte. The first pixel of picture 0 has
      // red 0.95 * 0.82 * 255 = 198.6, stored as 198.
      image->pixels[p + 0] = static_cast<std::uint8_t>(c.r * 255.0f);
      image->pixels[p + 1] = static_cast<std::uint8_t>(c.g * 255.0f);
      image->pixels[p + 2] = static_cast<std::uint8_t>(c.b * 255.0f);
      image->pixels[p + 3] = 255;
    }
  }
  return image;
}

// Makes an empty screen with the shared fade and returns it for the caller to fill. The main panel
// passes true for active; level select and free coins pass false and wait until the menu shows
// them.
SceneObject& menu_panel_root(SceneObject& canvas, const std::string& name, bool active) {
  SceneObject& panel = engine::make_panel(canvas, name).object();
  fade_in_when_shown(panel);
  panel.set_active(active);
  return panel;
}

// Puts a BACK button in the bottom-left corner. Positions count downwards from the anchor, so the
// y of -30 lifts the button above the bottom edge. The action is moved into the button, which then
// owns it.
void back_button(SceneObject& panel, std::function<void()> action) {
  // The space after \x90 ends the hex escape. Without it the B, A and C of BACK would be read as
  // further hex digits.
  engine::Button& back = big_button(panel, {.name = "BackButton",
                                            .anchor = {0.0f, 1.0f},
                                            .size = {170.0f, 70.0f},
                                            .position = {30.0f, -30.0f},
                                            .text = "\xE2\x86\x90 BACK",
                                            .colour = colour::kGrey});
  back.on_click.add(std::move(action));
}

// Coins at the top right, the sound switch at the top left.
void build_top_bar(MenuBuild& b) {
  game::MainMenu& menu = b.menu;
  SceneObject& bar = engine::make_panel(b.canvas, "TopBar").object();
  engine::Image& pill = engine::make_image(bar, "CoinCounter", {1.0f, 0.0f}, {260.0f, 64.0f}, {-30.0f, 24.0f},
                                           colour::kShade, engine::ImageShape::rounded_rect);
  // Half of the 64 height, so the ends of the pill are full half circles. Change both together.
  pill.corner_radius = 32.0f;
  coin_icon(pill.object(), {.name = "CoinIcon", .anchor = {0.0f, 0.5f}, .size = 48.0f, .position = {10.0f, 0.0f}});
  engine::Text& coins = coin_amount(label(pill.object(), {.name = "CoinsText",
                                                          .anchor = {1.0f, 0.5f},
                                                          .size = {190.0f, 60.0f},
                                                          .position = {-14.0f, 0},
                                                          .text = "0",
                                                          .font_size = 34.0f,
                                                          .bold = true}));
  coins.h_align = engine::HAlign::right;
  // MainMenu gets the label itself; the "0" is a placeholder until a balance is written to it.
  menu.CoinsText = &coins;

  // SoundOn and SoundOff have the same anchor, size and position, so one lies exactly over the
  // other. This function hides neither; MainMenu receives both objects and has to decide which one
  // shows.
  engine::Button& on = big_button(bar, {.name = "SoundOn",
                                        .anchor = {0.0f, 0.0f},
                                        .size = {210.0f, 64.0f},
                                        .position = {30.0f, 24.0f},
                                        .text = "SOUND: ON",
                                        .colour = colour::kBlue});
  engine::Button& off = big_button(bar, {.name = "SoundOff",
                                         .anchor = {0.0f, 0.0f},
                                         .size = {210.0f, 64.0f},
                                         .position = {30.0f, 24.0f},
                                         .text = "SOUND: OFF",
                                         .colour = colour::kGrey});
  // Both buttons call the same toggle. The local menu is itself a reference, so capturing it by
  // reference binds to the component and stays valid after this function returns. The other
  // handlers in these builders rely on the same rule.
  on.on_click.add([&menu] { menu.music(); });
  off.on_click.add([&menu] { menu.music(); });
  menu.soundOn = &on.object();
  menu.SoundOff = &off.object();
}

// Hangs a small "+500" tag over the button's top-right corner, 14 units out to the right and 16
// above. The text is fixed here and not taken from the settings, so it must be kept in step with
// the real reward by hand. The name matters, since callers look the tag up by it.
void reward_badge(SceneObject& button, const std::string& name) {
  engine::Image& badge = engine::make_image(button, name, {1.0f, 0.0f}, {86.0f, 36.0f}, {14.0f, -16.0f}, colour::kRed,
                                            engine::ImageShape::rounded_rect);
  // The badge and its text ignore pointer hits, so a tap on them still reaches the button
  // underneath.
  badge.raycast_target = false;
  label(badge.object(), {.name = "Text", .size = {86.0f, 36.0f}, .text = "+500", .font_size = 22.0f, .bold = true})
      .raycast_target = false;
}

// Fills the first screen: navigation on the left, the daily reward and promotions on the right,
// small buttons along the bottom. It must run before the settings button is added in build, which
// needs menu.MenuPanel.
void build_main_panel(MenuBuild& b) {
  game::MainMenu& menu = b.menu;
  SceneObject& panel = menu_panel_root(b.canvas, "MenuPanel", true);
  menu.MenuPanel = &panel;
  engine::Text& title = label(panel, {.name = "Title",
                                      .anchor = {0.0f, 0.0f},
                                      .size = {620.0f, 80.0f},
                                      .position = {40.0f, 110.0f},
                                      .text = "POLICE PARKING",
                                      .font_size = 60.0f,
                                      .bold = true});
  title.color = colour::kGold;
  label(panel, {.name = "Subtitle",
                .anchor = {0.0f, 0.0f},
                .size = {620.0f, 40.0f},
                .position = {40.0f, 188.0f},
                .text = "Park it like a pro, officer!",
                .font_size = 26.0f});

  big_button(panel, {.name = "PlayButton",
                     .anchor = {0.0f, 0.0f},
                     .size = {420.0f, 110.0f},
                     .position = {60.0f, 250.0f},
                     .text = "PLAY",
                     .colour = colour::kGreen})
      .on_click.add([&menu] {
        // The target panel is read at the click, not now. That is why this panel can be built
        // first, while level_panel_parent, garage_panel and freeCoinsPanel are still unset.
        menu.NextPanel(menu.level_panel_parent.get());
        menu.ShowBanner2(true);
      });
  big_button(panel, {.name = "GarageButton",
                     .anchor = {0.0f, 0.0f},
                     .size = {420.0f, 90.0f},
                     .position = {60.0f, 378.0f},
                     .text = "GARAGE",
                     .colour = colour::kBlue})
      .on_click.add([&menu] {
        menu.NextPanel(menu.garage_panel.get());
        menu.ShowBanner2(true);
      });
  big_button(panel, {.name = "FreeCoinsButton",
                     .anchor = {0.0f, 0.0f},
                     .size = {420.0f, 80.0f},
                     .position = {60.0f, 486.0f},
                     .text = "FREE COINS",
                     .colour = colour::kOrange})
      .on_click.add([&menu] {
        menu.NextPanel(menu.freeCoinsPanel.get());
        // PLAY and GARAGE pass true here; free coins is the one of the three screens that passes
        // false.
        menu.ShowBanner2(false);
      });

  // Daily reward card on the right.
  engine::Image& daily_card = engine::make_image(panel, "DailyCard", {1.0f, 0.0f}, {320.0f, 200.0f}, {-40.0f, 110.0f},
                                                 colour::kCard, engine::ImageShape::rounded_rect);
  label(daily_card.object(), {.name = "DailyTitle",
                              .anchor = {0.5f, 0.0f},
                              .size = {300.0f, 40.0f},
                              .position = {0, 16.0f},
                              .text = "DAILY REWARD: 500",
                              .font_size = 26.0f,
                              .bold = true});
  SceneObject& daily = engine::make_panel(daily_card.object(), "DailyReward").object();
  // Kept inactive while the timer label and the button are handed to oneDayReward, so the
  // component does not start with empty fields. It is switched on again once the click handler is
  // in place.
  daily.set_active(false);
  engine::Text& timer = label(daily, {.name = "DailyTimer",
                                      .anchor = {0.5f, 0.0f},
                                      .size = {300.0f, 44.0f},
                                      .position = {0, 62.0f},
                                      .text = "",
                                      .font_size = 30.0f,
                                      .bold = true});
  timer.color = colour::kGold;
  engine::Button& collect = big_button(daily, {.name = "DailyRewardButton",
                                               .anchor = {0.5f, 1.0f},
                                               .size = {260.0f, 62.0f},
                                               .position = {0, -20.0f},
                                               .text = "COLLECT",
                                               .colour = colour::kGreen});
  // The component sits on the "DailyReward" child and not on the card, so the title, which belongs
  // to the card, is outside the part that is switched off and on.
  auto& reward = daily.add_component<game::oneDayReward>();
  reward.txt_timer = &timer;
  reward.RewardButton = &collect.object();
  collect.on_click.add([&reward] { reward.GetReward(); });
  daily.set_active(true);

  // Small buttons along the bottom.
  const float y = -30.0f;
  // RATE US, SHARE and MORE GAMES hang from the right edge at -460, -250 and -40: a step of 210
  // for a width of 190, leaving gaps of 20.
  engine::Button& rate = big_button(panel, {.name = "RateButton",
                                            .anchor = {1.0f, 1.0f},
                                            .size = {190.0f, 70.0f},
                                            .position = {-460.0f, y},
                                            .text = "RATE US",
                                            .colour = colour::kBlue});
  rate.on_click.add([&menu] { menu.rateReward(); });
  reward_badge(rate.object(), "RateRewardCoin");
  // The lookup is by name and must repeat the string given to reward_badge just before. The same
  // holds for the share badge below.
  menu.rateRewardCoin = rate.object().find_child("RateRewardCoin");

  engine::Button& share = big_button(panel, {.name = "ShareButton",
                                             .anchor = {1.0f, 1.0f},
                                             .size = {190.0f, 70.0f},
                                             .position = {-250.0f, y},
                                             .text = "SHARE",
                                             .colour = colour::kGreen});
  reward_badge(share.object(), "ShareRewardCoin");
  menu.shareRewardCoin = share.object().find_child("ShareRewardCoin");
  // This button gets no click handler here, unlike its neighbours. ShareApp is given the button
  // itself, along with the reward flag, the package name and the two links.
  auto& sharer = share.object().add_component<game::ShareApp>();
  sharer.shareButton = &share;
  sharer.giveReward = b.settings.share_gives_reward;
  sharer.packageName = b.settings.links.share_package;
  // Filled by position: the Android link first, then the iOS one.
  sharer.links = {b.settings.links.android_share, b.settings.links.ios_share};

  big_button(panel, {.name = "HelpButton",
                     .anchor = {0.0f, 1.0f},
                     .size = {190.0f, 70.0f},
                     .position = {60.0f, y},
                     .text = "HOW TO PLAY",
                     .colour = colour::kGrey})
      .on_click.add([&menu] {
        menu.ShowInfo(
            "Follow the arrow through the checkpoints and park inside the marked spot until the "
            "gauge fills. Every bump costs a star!");
      });
  big_button(panel, {.name = "MoreButton",
                     .anchor = {1.0f, 1.0f},
                     .size = {190.0f, 70.0f},
                     .position = {-40.0f, y},
                     .text = "MORE GAMES",
                     .colour = colour::kGrey})
      .on_click.add([&menu] { menu.More(); });
  // Where the engine does not allow quitting, the button is left out altogether rather than
  // disabled. The quit dialog is built in either case.
  if (b.scene.engine().quit_allowed()) {
    big_button(panel, {.name = "QuitButton",
                       .anchor = {0.0f, 0.0f},
                       .size = {150.0f, 64.0f},
                       .position = {260.0f, 24.0f},
                       .text = "QUIT",
                       .colour = colour::kRed})
        .on_click.add([&menu] { menu.Quit(); });
  }

  // Cross-promotion: two fixed buttons and the rotating banner.
  big_button(panel, {.name = "PromoA",
                     .anchor = {1.0f, 0.0f},
                     .size = {155.0f, 60.0f},
                     .position = {-205.0f, 330.0f},
                     .text = "TOW TRUCK",
                     .colour = colour::kOrange})
      .on_click.add([&menu] { menu.promoGameA(); });
  big_button(panel, {.name = "PromoB",
                     .anchor = {1.0f, 0.0f},
                     .size = {155.0f, 60.0f},
                     .position = {-40.0f, 330.0f},
                     .text = "FIRE BRIGADE",
                     .colour = colour::kRed})
      .on_click.add([&menu] { menu.promoGameB(); });
  // The owner of the pictures sits on the panel, the parent of the holder whose InHouse_Ads
  // component points at them.
  auto& sprites = panel.add_component<OwnedSprites>();
  SceneObject& promo_holder =
      engine::make_rect(panel, "CrossPromoHolder", {1.0f, 0.0f}, {320.0f, 100.0f}, {-40.0f, 405.0f}).object();
  // As with the daily reward, the holder stays off until the banner image, the rotation time and
  // both lists are filled.
  promo_holder.set_active(false);
  engine::Image& banner =
      engine::make_image(promo_holder, "CrossPromo", {0.5f, 0.5f}, {320.0f, 100.0f}, {0, 0}, colour::kWhite);
  label(banner.object(), {.name = "Label",
                          .anchor = {0.5f, 1.0f},
                          .size = {320.0f, 30.0f},
                          .position = {0, -18.0f},
                          .text = "MORE FROM US \xE2\x86\x92",
                          .font_size = 20.0f,
                          .bold = true})
      .raycast_target = false;
  auto& promo = promo_holder.add_component<game::InHouse_Ads>();
  promo.AdImage = &banner;
  promo.rotationSeconds = b.settings.waits.cross_promo_rotation_s;
  // One picture and one address are added per settings entry, so both lists keep the same length
  // and an index into one fits the other. With no entries both stay empty.
  for (std::size_t i = 0; i < b.settings.cross_promo.size(); ++i) {
    sprites.images.push_back(promo_picture(static_cast<int>(i)));
    promo.AdsSprites.push_back(sprites.images.back().get());
    promo.AdsURL.push_back(b.settings.cross_promo[i].url);
  }
  // The banner picture becomes the button. Its label was made transparent to pointer hits above,
  // so a tap on the words counts as a tap on the banner.
  banner.object().add_component<engine::Button>().on_click.add([&promo] { promo.OnAdClick(); });
  promo_holder.set_active(true);
}

// One level button: child 2 the lock badge, child 3 the holder of three star slots and the number.
void level_button(SceneObject& grid, int index) {
  engine::Image& face = engine::make_image(grid, "Level", {0.0f, 0.0f}, {140.0f, 140.0f}, {0, 0}, colour::kBlue,
                                           engine::ImageShape::rounded_rect);
  face.corner_radius = 20.0f;
  engine::Button& button = face.object().add_component<engine::Button>();
  // A level starts locked: not clickable, with the lock layer visible and no click action
  // attached. MainMenu gets the whole grid through level_panel and works from there.
  button.interactable = false;
  SceneObject& o = face.object();
  // Creation order is part of the contract here. Shine and Band take child places 0 and 1, which
  // puts Lock at 2 and Holder at 3. A new decoration must come after Holder, as BestTime does, or
  // lookups by child index would hit the wrong object.
  engine::make_image(o, "Shine", {0.5f, 0.0f}, {120.0f, 40.0f}, {0, 8.0f}, {1, 1, 1, 0.12f},
                     engine::ImageShape::rounded_rect)
      .raycast_target = false;
  engine::make_image(o, "Band", {0.5f, 1.0f}, {140.0f, 44.0f}, {0, 0}, {0.0f, 0.0f, 0.0f, 0.18f},
                     engine::ImageShape::rounded_rect)
      .raycast_target = false;
  // The lock is as large as the button face and dark at 70 percent opacity, so it dims the whole
  // tile as well as carrying the padlock.
  engine::Image& lock = engine::make_image(o, "Lock", {0.5f, 0.5f}, {140.0f, 140.0f}, {0, 0},
                                           {0.05f, 0.06f, 0.1f, 0.7f}, engine::ImageShape::rounded_rect);
  lock.raycast_target = false;
  // The padlock sits in a round badge on the top-right corner, clear of the number.
  engine::Image& badge = engine::make_image(lock.object(), "Badge", {1.0f, 0.0f}, {46.0f, 46.0f}, {6.0f, -6.0f},
                                            colour::kNavy, engine::ImageShape::circle);
  badge.raycast_target = false;
  engine::make_image(badge.object(), "Shackle", {0.5f, 0.5f}, {18.0f, 18.0f}, {0.0f, -6.0f}, colour::kGold,
                     engine::ImageShape::ring)
      .raycast_target = false;
  engine::make_image(badge.object(), "Body", {0.5f, 0.5f}, {24.0f, 18.0f}, {0.0f, 5.0f}, colour::kGold,
                     engine::ImageShape::rounded_rect)
      .raycast_target = false;
  SceneObject& holder = engine::make_panel(o, "Holder").object();
  // The slots come first, so they are children 0 to 2 of the holder and the number is child 3.
  // Their x offsets are (k - 1) * 38, that is -38, 0 and 38, centred under the number.
  for (int k = 0; k < 3; ++k) {
    engine::Text& slot = label(holder, {.name = "Slot" + std::to_string(k),
                                        .anchor = {0.5f, 1.0f},
                                        .size = {40.0f, 40.0f},
                                        .position = {static_cast<float>(k - 1) * 38.0f, -8.0f},
                                        .text = "\xE2\x98\x85",
                                        .font_size = 36.0f});
    slot.color = {0.05f, 0.08f, 0.18f, 0.8f};
    slot.raycast_target = false;
    // The gold star is a child of the dark slot with the same glyph and size, so showing it covers
    // the slot exactly and hiding it leaves the empty place visible. It starts hidden, meaning not
    // earned.
    engine::Text& star =
        label(slot.object(), {.name = "Star", .size = {40.0f, 40.0f}, .text = "\xE2\x98\x85", .font_size = 36.0f});
    star.color = colour::kGold;
    star.raycast_target = false;
    star.object().set_active(false);
  }
  label(holder, {.name = "Number",
                 .size = {120.0f, 60.0f},
                 .position = {0, -20.0f},
                 .text = std::to_string(index + 1),
                 .font_size = 52.0f,
                 .bold = true})
      .raycast_target = false;
  // The best completed run (game/ghost, owned by the settings work); empty when none is kept.
  engine::Text& best = label(o, {.name = "BestTime",
                                 .anchor = {0.5f, 0.0f},
                                 .size = {132.0f, 26.0f},
                                 .position = {0, 6.0f},
                                 .text = game::best_time_text(index + 1),
                                 .font_size = 18.0f,
                                 .bold = true});
  best.color = colour::kGold;
  best.raycast_target = false;
}

// Backdrop-coloured strips, densest at the cut edge, over the rows the view cuts.
SceneObject& edge_fade(SceneObject& parent, const std::string& name, bool top) {
  constexpr int kStrips = 8;
  constexpr float kStrip = 6.0f;
  engine::UiRect& fade = engine::make_rect(parent, name, {0.5f, top ? 0.0f : 1.0f}, {1040.0f, kStrips * kStrip});
  // The pivot lies on the cut edge, so the fade extends inwards over the rows and not out of the
  // view.
  fade.pivot = {0.5f, top ? 0.0f : 1.0f};
  for (int k = 0; k < kStrips; ++k) {
    glm::vec4 c = colour::kBackdrop;
    // Opacity falls evenly away from the edge: 0.9 for strip 0, 0.45 for strip 4 and 0.1125 for
    // strip 7. The cast keeps the division in floating point; with integers k / kStrips would be 0
    // for each strip.
    c.a = 0.9f * (1.0f - static_cast<float>(k) / kStrips);
    const float from_edge = static_cast<float>(k) * kStrip;
    // The offset grows downwards from the top edge but must be negative at the bottom edge to
    // climb into the view: strip 2 sits at 12 or -12.
    engine::Image& strip = engine::make_image(fade.object(), "Strip", {0.5f, top ? 0.0f : 1.0f}, {1040.0f, kStrip},
                                              {0.0f, top ? from_edge : -from_edge}, c);
    strip.rect()->pivot = fade.pivot;
    strip.raycast_target = false;
  }
  return fade.object();
}

// Drawn over the grid, so they stay put while it scrolls and let taps through to the buttons.
void level_scroll_cues(SceneObject& panel, engine::ScrollView& scroll) {
  // Size and position repeat those of the "LevelScroll" viewport in build_level_select. If one
  // changes, the other must follow, or the fades no longer meet the cut edges.
  engine::UiRect& over = engine::make_rect(panel, "LevelScrollCues", {0.5f, 0.5f}, {1040.0f, 478.0f}, {0, 59.0f});
  auto& cues = over.object().add_component<engine::ScrollCues>();
  cues.view = &scroll;
  cues.fade_top = &edge_fade(over.object(), "FadeTop", true);
  cues.fade_bottom = &edge_fade(over.object(), "FadeBottom", false);
  // The viewport reaches 520 to the right of the centre. A bar 10 wide centred at 541 begins at
  // 536, so it stands 16 clear of the grid while staying inside the backdrop, which ends at 570.
  engine::Image& track = engine::make_image(panel, "LevelScrollBar", {0.5f, 0.5f}, {10.0f, 478.0f}, {541.0f, 59.0f},
                                            glm::vec4(1.0f, 1.0f, 1.0f, 0.12f), engine::ImageShape::rounded_rect);
  track.corner_radius = 5.0f;
  track.raycast_target = false;
  // Anchored to the top of the track. The height of 100 is a starting value; ScrollCues receives
  // the rectangle below.
  engine::Image& thumb = engine::make_image(track.object(), "Thumb", {0.5f, 0.0f}, {10.0f, 100.0f}, {0, 0},
                                            colour::kGold, engine::ImageShape::rounded_rect);
  thumb.corner_radius = 5.0f;
  thumb.raycast_target = false;
  cues.bar = &track.object();
  cues.thumb = thumb.rect();
}

// Builds the level screen as a fixed viewport with a taller grid sliding inside it. MainMenu gets
// two pointers: level_panel_parent is the whole screen to show or hide, and level_panel is the
// grid whose children are the level buttons.
void build_level_select(MenuBuild& b) {
  game::MainMenu& menu = b.menu;
  SceneObject& panel = menu_panel_root(b.canvas, "LevelSelect", false);
  menu.level_panel_parent = &panel;
  // Opaque, so the garage behind never shows through the grid.
  engine::Image& bg = engine::make_image(panel, "Backdrop", {0.5f, 0.5f}, {1140.0f, 600.0f}, {0, 30.0f},
                                         colour::kBackdrop, engine::ImageShape::rounded_rect);
  bg.corner_radius = 28.0f;
  label(bg.object(), {.name = "Title",
                      .anchor = {0.5f, 0.0f},
                      .size = {600.0f, 70.0f},
                      .position = {0, 16.0f},
                      .text = "SELECT LEVEL",
                      .font_size = 44.0f,
                      .bold = true});
  engine::Text& completion = label(bg.object(), {.name = "CompletionText",
                                                 .anchor = {1.0f, 0.0f},
                                                 .size = {240.0f, 80.0f},
                                                 .position = {-30.0f, 10.0f},
                                                 .text = "",
                                                 .font_size = 30.0f,
                                                 .bold = true});
  completion.color = colour::kGold;
  menu.completionText = &completion;

  // Three whole rows between the title and the bottom banner's strip; BACK sits in the title row.
  engine::UiRect& viewport = engine::make_rect(panel, "LevelScroll", {0.5f, 0.5f}, {1040.0f, 478.0f}, {0, 59.0f});
  auto& scroll = viewport.object().add_component<engine::ScrollView>();
  engine::UiRect& content_rect =
      engine::make_rect(viewport.object(), "LevelGrid", {0.5f, 0.0f}, {1040.0f, 470.0f}, {0, 0});
  // Pivot and anchors tie the grid to the top edge of the viewport and stretch it over the full
  // width, with no side offsets. Any change in height therefore extends it downwards and row one
  // stays at the top. The 470 is the height it starts with.
  content_rect.pivot = {0.5f, 0.0f};
  content_rect.anchor_min = {0.0f, 0.0f};
  content_rect.anchor_max = {1.0f, 0.0f};
  content_rect.offset_min = {0.0f, 0.0f};
  content_rect.offset_max = {0.0f, 470.0f};
  auto& grid = content_rect.object().add_component<engine::GridLayout>();
  // These numbers make three rows fit the viewport exactly: 10 of padding + 3 * 140 + 2 * 24 =
  // 478. Across, six columns take 6 * 140 + 5 * 28 + 2 * 14 = 1008 of the 1040 available. Changing
  // a cell or a gap means working out the viewport height again.
  grid.cell_size = {140.0f, 140.0f};
  grid.spacing = {28.0f, 24.0f};
  grid.columns = 6;
  grid.padding = {14.0f, 10.0f, 14.0f, 10.0f};
  scroll.content = &content_rect;
  // Buttons are added in level order, so child i of the grid is level i + 1. A total of zero
  // leaves the grid empty.
  for (int i = 0; i < b.settings.total_levels; ++i) level_button(content_rect.object(), i);
  menu.level_panel = &content_rect.object();
  // Comes after the viewport on the same panel, which puts the fades above the grid, and needs the
  // finished ScrollView to watch.
  level_scroll_cues(panel, scroll);
  // Placed from the panel's centre to line up with the title. The backdrop's top is at 30 - 300 =
  // -270, and the title starts 16 lower and is 70 high, so its middle is -270 + 16 + 35 = -219.
  // The shared back_button would put it in the bottom corner instead.
  big_button(panel, {.name = "BackButton",
                     .size = {170.0f, 64.0f},
                     .position = {-455.0f, -219.0f},
                     .text = "\xE2\x86\x90 BACK",
                     .colour = colour::kGrey})
      .on_click.add([&menu] { menu.Back(); });
}

// Builds the screen offering coins for a video. The 250 in the offer is plain text, not a setting,
// so it has to be changed along with the amount actually paid. The button just asks MainMenu for
// the rewarded ad.
void build_free_coins(MenuBuild& b) {
  game::MainMenu& menu = b.menu;
  SceneObject& panel = menu_panel_root(b.canvas, "FreeCoinsPanel", false);
  menu.freeCoinsPanel = &panel;
  SceneObject& box = card(panel, {.name = "Card", .size = {640.0f, 400.0f}, .title = "FREE COINS"});
  coin_icon(box, {.name = "BigCoin", .anchor = {0.5f, 0.0f}, .size = 110.0f, .position = {0, 110.0f}});
  label(box, {.name = "Offer",
              .anchor = {0.5f, 0.0f},
              .size = {580.0f, 60.0f},
              .position = {0, 236.0f},
              .text = "Watch a short video and get 250 coins!",
              .font_size = 28.0f});
  big_button(box, {.name = "WatchButton",
                   .anchor = {0.5f, 1.0f},
                   .size = {320.0f, 80.0f},
                   .position = {0, -28.0f},
                   .text = "WATCH VIDEO",
                   .colour = colour::kGreen})
      .on_click.add([&menu] { menu.RewardedAd(); });
  back_button(panel, [&menu] { menu.Back(); });
}

// Makes the full-screen shade that a dialog sits on and returns it hidden. The shade is the object
// to switch on and off, since the box and its contents are its children. It has no click action,
// so each dialog needs its own button to close it.
SceneObject& dialog(SceneObject& canvas, const std::string& name) {
  SceneObject& shade = engine::make_panel(canvas, name).object();
  shade.add_component<engine::Image>(colour::kShade);
  fade_in_when_shown(shade);
  shade.set_active(false);
  return shade;
}

// Adds the centred box to a shade. The four dialogs below get the same corner radius and fit
// margin through it, so a change here affects them together.
SceneObject& dialog_box(SceneObject& shade, glm::vec2 size) {
  engine::Image& box =
      engine::make_image(shade, "Box", {0.5f, 0.5f}, size, {0, 0}, colour::kCard, engine::ImageShape::rounded_rect);
  box.corner_radius = 24.0f;
  box.rect()->fit_margin = shape::kDialogMargin;
  return box.object();
}

// Builds the purchase, not-enough-coins, message and quit dialogs and the loading cover, all
// hidden, and hands each to MainMenu or Customs to be shown when needed.
void build_dialogs(MenuBuild& b) {
  game::MainMenu& menu = b.menu;
  game::Customs& customs = b.customs;

  // Confirm purchase: child 0 of child 0 is the price label.
  SceneObject& confirm = dialog(b.canvas, "ConfirmBuyPanel");
  // The box has to be the first thing added to the shade, because the price is reached through
  // child 0.
  SceneObject& box = dialog_box(confirm, {560.0f, 330.0f});
  // Made before the question although it stands lower on screen, at y 130 against 40, since it
  // must be the first child of the box.
  label(box, {.name = "Price",
              .anchor = {0.5f, 0.0f},
              .size = {300.0f, 70.0f},
              .position = {30.0f, 130.0f},
              .text = "0",
              .font_size = 52.0f,
              .bold = true})
      .color = colour::kGold;
  label(box, {.name = "Question",
              .anchor = {0.5f, 0.0f},
              .size = {520.0f, 60.0f},
              .position = {0, 40.0f},
              .text = "BUY THIS PART?",
              .font_size = 36.0f,
              .bold = true});
  // Shares a middle line with the price: 137 + 28 and 130 + 35 both give 165.
  coin_icon(box, {.name = "Coin", .anchor = {0.5f, 0.0f}, .size = 56.0f, .position = {-120.0f, 137.0f}});
  // BUY gets no action here, while CANCEL does. Customs receives the button through
  // ConfirmBuyButton, together with the panel.
  engine::Button& yes = big_button(box, {.name = "ConfirmBuy",
                                         .anchor = {0.5f, 1.0f},
                                         .size = {220.0f, 74.0f},
                                         .position = {120.0f, -30.0f},
                                         .text = "BUY",
                                         .colour = colour::kGreen});
  big_button(box, {.name = "CancelBuy",
                   .anchor = {0.5f, 1.0f},
                   .size = {220.0f, 74.0f},
                   .position = {-120.0f, -30.0f},
                   .text = "CANCEL",
                   .colour = colour::kGrey})
      .on_click.add([&customs] { customs.CancelBuy(); });
  customs.ConfirmBuypanel = &confirm;
  customs.ConfirmBuyButton = &yes;

  SceneObject& lock = dialog(b.canvas, "LockPanel");
  SceneObject& lock_box = dialog_box(lock, {560.0f, 320.0f});
  label(lock_box, {.name = "Title",
                   .anchor = {0.5f, 0.0f},
                   .size = {520.0f, 60.0f},
                   .position = {0, 36.0f},
                   .text = "NOT ENOUGH COINS",
                   .font_size = 38.0f,
                   .bold = true})
      .color = colour::kGold;
  label(lock_box, {.name = "Body",
                   .anchor = {0.5f, 0.0f},
                   .size = {520.0f, 80.0f},
                   .position = {0, 110.0f},
                   .text = "Finish levels or watch a video to earn more.",
                   .font_size = 26.0f});
  big_button(lock_box, {.name = "LockOk",
                        .anchor = {0.5f, 1.0f},
                        .size = {200.0f, 70.0f},
                        .position = {-115.0f, -30.0f},
                        .text = "OK",
                        .colour = colour::kGrey})
      .on_click.add([&lock] { lock.set_active(false); });
  big_button(lock_box, {.name = "GetCoins",
                        .anchor = {0.5f, 1.0f},
                        .size = {200.0f, 70.0f},
                        .position = {115.0f, -30.0f},
                        .text = "GET COINS",
                        .colour = colour::kOrange})
      .on_click.add([&lock, &menu] {
        // This dialog is a separate object on the canvas and is not passed to NextPanel, so it is
        // closed by hand before the free coins screen opens.
        lock.set_active(false);
        menu.NextPanel(menu.freeCoinsPanel.get());
      });
  menu.lock_Panel = &lock;

  SceneObject& message = dialog(b.canvas, "MessageBox");
  SceneObject& message_box = dialog_box(message, {600.0f, 300.0f});
  menu._text_message = &label(message_box, {.name = "MessageText",
                                            .anchor = {0.5f, 0.0f},
                                            .size = {540.0f, 150.0f},
                                            .position = {0, 40.0f},
                                            .text = "",
                                            .font_size = 30.0f});
  big_button(message_box, {.name = "MessageOk",
                           .anchor = {0.5f, 1.0f},
                           .size = {200.0f, 70.0f},
                           .position = {0, -30.0f},
                           .text = "OK",
                           .colour = colour::kBlue})
      .on_click.add([&message] { message.set_active(false); });
  // MainMenu needs both pointers: _text_message for changing the words and this one for showing or
  // hiding the whole dialog. OK hides the dialog and leaves the text as it was.
  menu._text_message_object = &message;

  SceneObject& quit = dialog(b.canvas, "QuitPanel");
  SceneObject& quit_box = dialog_box(quit, {560.0f, 280.0f});
  label(quit_box, {.name = "Question",
                   .anchor = {0.5f, 0.0f},
                   .size = {520.0f, 60.0f},
                   .position = {0, 40.0f},
                   .text = "QUIT THE GAME?",
                   .font_size = 38.0f,
                   .bold = true})
      .color = colour::kGold;
  label(quit_box, {.name = "Body",
                   .anchor = {0.5f, 0.0f},
                   .size = {520.0f, 50.0f},
                   .position = {0, 100.0f},
                   .text = "Your progress is saved.",
                   .font_size = 26.0f});
  big_button(quit_box, {.name = "QuitYes",
                        .anchor = {0.5f, 1.0f},
                        .size = {200.0f, 70.0f},
                        .position = {115.0f, -30.0f},
                        .text = "QUIT",
                        .colour = colour::kRed})
      .on_click.add([&menu] { menu.Quit(); });
  big_button(quit_box, {.name = "QuitNo",
                        .anchor = {0.5f, 1.0f},
                        .size = {200.0f, 70.0f},
                        .position = {-115.0f, -30.0f},
                        .text = "CANCEL",
                        .colour = colour::kGrey})
      .on_click.add([&quit] { quit.set_active(false); });
  menu.quitPanel = &quit;

  // An opaque square reaching 2000 units from the centre in each direction, so it does not depend
  // on the canvas size. It has no fade attached, unlike the dialogs.
  SceneObject& loading =
      engine::make_image(b.canvas, "LoadingPanel", {0.5f, 0.5f}, {4000.0f, 4000.0f}, {0, 0}, {0.03f, 0.05f, 0.1f, 1.0f})
          .object();
  label(loading,
        {.name = "LoadingText", .size = {600.0f, 100.0f}, .text = "LOADING...", .font_size = 56.0f, .bold = true});
  loading.set_active(false);
  menu.loading_panel = &loading;
}

// Creates the components first, then the widgets that point to them, then switches the components
// on. The builders dereference menu and customs through the MenuBuild, so both must exist before
// the first builder is called.
void build(engine::Scene& scene, const Settings& settings, const VehicleCatalogue& vehicles,
           const std::string& data_dir) {
  // The ad façade normally comes from the first scene; a run that starts here makes it.
  if (!game::_ads_manager::Instance(scene.engine())) {
    scene.create_object("AdsManager")
        .add_component<game::_ads_manager>(game::load_ad_ids(join_path(data_dir, "ads.json")));
  }
  SceneObject& root = scene.create_object("Menu");
  root.set_active(false);  // components are wired before any of them is created
  auto& menu = root.add_component<game::MainMenu>();
  auto& customs = root.add_component<game::Customs>();
  auto& audio_source = root.add_component<engine::AudioSource>();
  audio_source.spatial = false;
  audio_source.bus = engine::AudioBus::ui;
  menu._audio = &audio_source;
  // Without an audio system the clips are simply not assigned and the menu is still built.
  if (auto* audio = scene.engine().get<engine::AudioSystem>()) {
    menu._click_Clip = audio->clip("click");
    customs.purchaseClip = audio->clip("coin");
    customs.CantPurchaseClip = audio->clip("fail");
  }
  menu.TotalLevels = settings.total_levels;
  menu.VehicleCurrency = vehicle_prices(vehicles);
  // Filled by position: this game, the maker's page, promotion A, promotion B. Swapping two
  // entries would open the wrong page without any compile error.
  menu.links = {settings.links.this_game, settings.links.maker_page, settings.links.promo_game_a,
                settings.links.promo_game_b};
  customs.FrontCamberPrice = settings.customs.FrontCamberPrice;
  customs.RearCamberPrice = settings.customs.RearCamberPrice;
  customs.heightPrice = settings.customs.heightPrice;
  customs.sensorPrice = settings.customs.sensorPrice;
  customs.spoilerPrice = settings.customs.spoilerPrice;
  customs.rimPrice = settings.customs.rimPrice;

  engine::Canvas& canvas = engine::make_canvas(scene, "MenuCanvas");
  // This bundle is a local that ends with build. Handlers must capture the components or objects
  // they need, never b itself.
  MenuBuild b{scene, settings, vehicles, menu, customs, canvas.object()};
  // The order decides how objects stack on the canvas. The top bar follows the panels and the
  // dialogs follow the top bar, so a dialog's shade covers both.
  build_garage_stage(b);
  build_main_panel(b);
  build_level_select(b);
  build_garage_panel(b);
  build_customs_pages(b);
  build_free_coins(b);
  build_top_bar(b);
  build_dialogs(b);
  // The settings screen and its button (content/settings, owned by the settings work).
  game::SettingsPanel& settings_panel = build_settings_panel(canvas.object(), menu.MenuPanel.get());
  // Needs the MenuPanel set by build_main_panel. In the bottom row HOW TO PLAY starts at 60 and is
  // 190 wide, so 270 leaves the usual gap of 20.
  big_button(*menu.MenuPanel, {.name = "SettingsButton",
                               .anchor = {0.0f, 1.0f},
                               .size = {190.0f, 70.0f},
                               .position = {270.0f, -30.0f},
                               .text = "SETTINGS",
                               .colour = colour::kGrey})
      .on_click.add([&settings_panel] { settings_panel.Open(); });
  // Lets MainMenu offer a back request to the settings screen and see the result, without holding
  // a pointer to that screen.
  menu.back_handler = [&settings_panel] { return settings_panel.HandleBack(); };
  // From here on MainMenu, Customs and the audio source are live, with their panels, prices and
  // links already in place.
  root.set_active(true);
}

}  // namespace

void build_menu_scene(engine::Scene& scene) { build_menu_scene(scene, default_data_dir()); }

// Loads the data, applies the sound settings, builds the scene and then adds the focus ring and
// the opening fade. Unreadable data does not stop it: the problem is logged and the menu comes up
// with defaults.
void build_menu_scene(engine::Scene& scene, const std::string& data_dir) {
  Loaded<Settings> settings = load_settings(data_dir);
  Loaded<VehicleCatalogue> vehicles = load_vehicles(data_dir);
  if (!settings.ok() || !vehicles.ok()) {
    engine::log_error("menu: the settings or the vehicle list could not be read; using the built-in defaults");
  }
  // Dropped settings entries are reported even when loading as a whole succeeded.
  log_dropped(settings.dropped);
  // Each source falls back separately, so a missing vehicle list does not discard settings that
  // were read. Both results are locals that end with this function, so whatever the scene keeps
  // must be its own copy.
  const Settings s = settings.value.value_or(Settings{});
  const VehicleCatalogue v = vehicles.value.value_or(VehicleCatalogue{});
  apply_sound_settings(scene.engine(), s.audio);
  build(scene, s, v, data_dir);
  use_theme_focus_ring(scene);
  scene_fade_in(scene);
}

}  // namespace content
