/*
 * Walks the menu as a player would: the first run with its hints, the panel stack and back key,
 * quitting, the garage, the sound switch, the coin label and the store links. Tests prepare the
 * saved state, open the menu, tap controls by name and then check what is visible and what was
 * stored. Some state lives in statics that outlast a scene load, such as the tutorial redirect and
 * the sound switch, so opening the menu twice within one test stands for returning to it in the
 * same run.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/audio/audio_system.h"
#include "engine/core/culture.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "game/garage/Customs.h"
#include "game/progress/pref_keys.h"
#include "menu_fixture.h"
#include "tests/support/drawn_text.h"
#include "tests/support/screen_check.h"
#include "tests/game/menu/menu_walk.h"

namespace menu_test {
namespace {

using Flow = MenuFixture;

TEST_F(Flow, TheCoinCounterFitsItsBadgeOnOneLineAtTheIntLimits) {
  // The lowest int is the longest text, with ten digits, three group separators and a minus sign.
  for (int coins : {INT_MIN, INT_MAX, -1, 0}) {
    SCOPED_TRACE(coins);
    returning_player(coins);
    open_menu();
    frames(2);
    engine::Text* counter = engine::find_element(eng(), "CoinsText")->get_component<engine::Text>();
    EXPECT_EQ(counter->text, engine::current_culture().format_grouped(coins));
    test_support::expect_one_line_inside(eng(), *counter);
  }
}

// No returning_player call here: the empty store is the fresh install, and it starts with 200
// coins.
TEST_F(Flow, FreshInstallGoesToTheTutorialLevelOnceThenTheGarageHints) {
  engine::set_current_culture(engine::Culture::en_us());
  open_menu();
  EXPECT_EQ(text("CoinsText"), "200");
  EXPECT_TRUE(visible("LoadingPanel"));
  seconds(2.1f);
  EXPECT_EQ(scene(), "GamePlay");
  // Level 0 stands for the tutorial; the levels of the grid start at 1.
  EXPECT_EQ(game::SaveData::_current_level_selected, 0);

  open_menu();  // back from the tutorial level, same run: no second redirect
  // Waits beyond the two seconds a redirect takes, so a second one would have left the menu.
  seconds(2.5f);
  EXPECT_EQ(scene(), "MainMenu");
  EXPECT_FALSE(active("LoadingPanel"));
  EXPECT_TRUE(visible("GaragePanel"));
  EXPECT_TRUE(visible("BuyHint"));
  EXPECT_TRUE(visible("BuyHintText"));
  EXPECT_TRUE(visible("BuyButton"));
  EXPECT_FALSE(active("SelectButton"));
}

TEST_F(Flow, FirstRunPathEndsWithAFreeSpoilerAndTheLevelSelect) {
  // SetUp clears this flag. Setting it before the menu opens skips the redirect and goes straight
  // to the garage hints.
  game::MainMenu::isTutorial = true;  // the redirect already happened in this run
  open_menu();
  EXPECT_EQ(text("BuyButton/Face/Price"), "FREE");
  tap_ok("BuyButton");
  // The car was free, so the starting 200 coins are untouched.
  EXPECT_EQ(game::SaveData::Coins(), 200);
  EXPECT_FALSE(active("BuyHint"));
  EXPECT_TRUE(visible("CustomizeHint"));
  tap_ok("CustomizeButton");
  EXPECT_TRUE(visible("ModificationPanel"));
  EXPECT_TRUE(visible("SubCustomHint"));
  tap_ok("SpoilerTab");
  EXPECT_FALSE(active("SubCustomHint"));
  EXPECT_TRUE(visible("ItemSelectHint"));
  tap_ok("SpoilerPanel/Spoiler3");
  EXPECT_FALSE(active("ItemSelectHint"));
  EXPECT_TRUE(visible("ItemBuyHint"));
  EXPECT_EQ(text("spoilerBuyButton/Face/Price"), "FREE");
  tap_ok("spoilerBuyButton");
  // Buying the spoiler is what ends the tutorial; from here the player counts as returning.
  EXPECT_EQ(game::SaveData::tutorial(), 1);
  EXPECT_EQ(game::SaveData::Coins(), 200);
  // The keys take the car first and the spoiler second: car 0 now owns spoiler 3 and wears it.
  EXPECT_EQ(prefs().get_int(game::pref_keys::spoiler_owned(0, 3)), 1);
  EXPECT_EQ(prefs().get_int(game::pref_keys::spoiler(0)), 3);
  EXPECT_FALSE(active("ConfirmBuyPanel"));
  EXPECT_FALSE(active("ItemBuyHint"));
  EXPECT_TRUE(visible("LevelSelect"));
}

TEST_F(Flow, BackWalksTheStackAndKeepsTheMainPanelAtTheBottom) {
  returning_player();
  open_menu();
  tap_ok("GarageButton");
  tap_ok("CustomizeButton");
  EXPECT_TRUE(visible("ModificationPanel"));
  // Main menu, garage and modification panel, each pushed on the one before.
  ASSERT_EQ(menu().Panels.size(), 3u);
  tap_ok("ModificationPanel/BackButton");
  EXPECT_TRUE(visible("GaragePanel"));
  tap_ok("GaragePanel/BackButton");
  EXPECT_TRUE(visible("MenuPanel"));
  tap_ok("FreeCoinsButton");
  EXPECT_TRUE(visible("FreeCoinsPanel"));
  runtime_->input().press_back();  // the device back key walks the same stack
  frames(1);
  EXPECT_TRUE(visible("MenuPanel"));
  EXPECT_FALSE(active("FreeCoinsPanel"));
  runtime_->input().press_back();
  frames(1);
  EXPECT_TRUE(visible("MenuPanel"));
  // Back pressed on the main panel must not pop it, since the stack has to keep its last entry.
  EXPECT_EQ(menu().Panels.size(), 1u);
}

// Back has three meanings, depending on what is shown: it leaves a panel, opens the question on
// the main panel, and answers no while the question is open.
TEST_F(Flow, BackOnTheMainPanelAsksToQuitAndQuitEndsTheRun) {
  returning_player();
  open_menu();
  tap_ok("FreeCoinsButton");
  runtime_->input().press_back();  // from another panel back only goes back
  frames(1);
  EXPECT_TRUE(visible("MenuPanel"));
  EXPECT_FALSE(active("QuitPanel"));

  runtime_->input().press_back();
  frames(1);
  EXPECT_TRUE(visible("QuitPanel"));
  EXPECT_EQ(text("QuitPanel/Box/Question"), "QUIT THE GAME?");
  runtime_->input().press_back();  // back again answers no
  frames(1);
  EXPECT_FALSE(active("QuitPanel"));
  runtime_->input().press_back();
  frames(1);
  tap_ok("QuitNo");
  EXPECT_FALSE(active("QuitPanel"));
  // Neither way of answering no may leave a quit request behind.
  EXPECT_FALSE(eng().quit_requested());

  runtime_->input().press_back();
  frames(1);
  tap_ok("QuitYes");
  EXPECT_TRUE(eng().quit_requested());
}

TEST_F(Flow, TheQuitButtonEndsTheRunOnlyWhereTheAppMayQuit) {
  returning_player();
  open_menu();
  tap_ok("QuitButton");
  EXPECT_TRUE(eng().quit_requested());

  // Restarts the fixture by hand, because the first half has already requested a quit on this
  // engine. The data folder is deleted as well, so the player is stored again below. The test
  // framework's own TearDown then ends the second run.
  TearDown();
  SetUp();
  // Set before the menu is opened, so that the menu is built with quitting already forbidden.
  eng().set_quit_allowed(false);  // a phone or a browser
  returning_player();
  open_menu();
  EXPECT_FALSE(active("QuitButton"));
  runtime_->input().press_back();
  frames(1);
  EXPECT_FALSE(active("QuitPanel"));
  EXPECT_FALSE(eng().quit_requested());
}

// 4:3, 16:9, 21:9 and a small phone-like window: on every panel and dialog nothing is cut off by
// the window's edge and no banner covers a button; the level grid stays clear of BACK and banners.
TEST_F(Flow, EveryPanelHoldsAtEveryWindowShapeWithNoButtonUnderABanner) {
  // Made once, before the first menu. The object sits in the persistent scene, so it survives the
  // four menu loads below.
  add_ads();
  for (const glm::ivec2 window : {glm::ivec2{1024, 768}, {1280, 720}, {2560, 1080}, {800, 360}}) {
    SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
    // The size changes before the load, so the menu opens in the new window shape.
    runtime_->input().set_screen_size(window);
    returning_player(100);
    open_menu();
    seconds(3.0f);  // the test banners load
    // The steps form one walk: each tap must succeed from where the previous one left the menu, so
    // their order matters.
    for (const char* step : menu_walk::kEveryPanel) {
      tap_ok(step);
      seconds(0.5f);
      // Comparing with an empty list makes a failure print the names of the offending elements.
      EXPECT_EQ(screen_check::buttons_under_banners(eng()), std::vector<std::string>{}) << "after " << step;
      EXPECT_EQ(screen_check::cut_off(eng()), std::vector<std::string>{}) << "after " << step;
      if (std::string(step) == "PlayButton") {
        const engine::UiBox grid =
            engine::find_element(eng(), "LevelScroll")->get_component<engine::UiRect>()->box_px();
        EXPECT_FALSE(screen_check::overlap(
            grid, engine::find_element(eng(), "LevelSelect/BackButton")->get_component<engine::UiRect>()->box_px()));
        // Without a banner the loop below would run zero times and pass without checking anything.
        ASSERT_FALSE(screen_check::banner_boxes(eng()).empty()) << "the level select shows its banner";
        for (const engine::UiBox& banner : screen_check::banner_boxes(eng())) {
          EXPECT_FALSE(screen_check::overlap(grid, banner)) << "a row under a banner";
        }
      }
    }
  }
}

TEST_F(Flow, OpeningTheShownPanelAgainPushesNothing) {
  returning_player();
  open_menu();
  // The panel is already on top of the stack, so a second push would make back appear to do
  // nothing once.
  menu().NextPanel(menu().MenuPanel.get());
  EXPECT_EQ(menu().Panels.size(), 1u);
}

// Vehicle_index is the car on show and Vehicle_Selected the chosen one. Browsing moves the first,
// buying sets the second, and leaving the garage copies the choice back: here 3 returns to 2.
TEST_F(Flow, LeavingTheGarageOnAnotherCarRestoresTheSelectedOne) {
  returning_player(100000);
  open_menu();
  tap_ok("GarageButton");
  tap_ok("Next");
  tap_ok("Next");
  EXPECT_EQ(game::SaveData::Vehicle_index, 2);
  EXPECT_TRUE(visible("BuyButton"));
  tap_ok("BuyButton");  // too dear? no: 100000 coins buys car 2
  EXPECT_EQ(game::SaveData::Vehicle_Selected(), 2);
  tap_ok("Next");
  EXPECT_EQ(game::SaveData::Vehicle_index, 3);
  tap_ok("GaragePanel/BackButton");
  EXPECT_EQ(game::SaveData::Vehicle_index, 2);
  // The model and its specifications must follow the index back, or the menu would show car 3
  // while car 2 is selected.
  EXPECT_TRUE(menu()._vehicles->child(2)->active_self());
  EXPECT_FALSE(menu()._vehicles->child(3)->active_self());
  EXPECT_TRUE(menu().specifications->child(2)->active_self());
  EXPECT_FALSE(menu().specifications->child(3)->active_self());
  // Car 2 has neighbours on both sides, so both arrows must be shown again.
  EXPECT_TRUE(menu().next->active_self());
  EXPECT_TRUE(menu().prev->active_self());
  tap_ok("GarageButton");
  // Car 2 is owned now, so the garage offers to select it instead of buying it.
  EXPECT_TRUE(visible("SelectButton"));
}

TEST_F(Flow, SoundSwitchPausesAllSound) {
  returning_player();
  open_menu();
  EXPECT_TRUE(visible("SoundOn"));
  EXPECT_FALSE(active("SoundOff"));
  tap_ok("SoundOn");
  EXPECT_FALSE(game::MainMenu::isMusic);
  // The flag alone is not enough; the audio system itself has to be paused.
  EXPECT_TRUE(eng().get<engine::AudioSystem>()->paused());
  EXPECT_TRUE(visible("SoundOff"));
  open_menu();  // the switch lasts for the run
  EXPECT_TRUE(visible("SoundOff"));
  tap_ok("SoundOff");
  EXPECT_TRUE(game::MainMenu::isMusic);
  EXPECT_FALSE(eng().get<engine::AudioSystem>()->paused());
}

TEST_F(Flow, CoinLabelUsesTheGroupedForm) {
  engine::set_current_culture(engine::Culture::de_de());
  returning_player(1234567);
  open_menu();
  EXPECT_EQ(text("CoinsText"), "1.234.567");
  // The culture changes with the menu open, so the label has to be formatted again within a frame
  // and not just on opening.
  engine::set_current_culture(engine::Culture::en_us());
  frames(1);
  EXPECT_EQ(text("CoinsText"), "1,234,567");
}

TEST_F(Flow, StoreLinksOpenTheirPages) {
  returning_player();
  open_menu();
  // Emptied first so that the log checks below see this test's taps alone.
  engine::clear_recent_log();
  tap_ok("RateButton");
  // Compares the whole list, so an extra link opened by the same tap would fail too.
  ASSERT_EQ(services().urls().opened(), std::vector<std::string>{menu().links.rate});
  EXPECT_TRUE(engine::log_contains("url: would open " + menu().links.rate)) << "recorded and logged";
  EXPECT_FALSE(engine::log_contains("url: opened")) << "a headless run never hands a link to the desktop";
  tap_ok("MoreButton");
  tap_ok("PromoA");
  tap_ok("PromoB");
  const auto& opened = services().urls().opened();
  // The list keeps growing from the first tap, so the rate link is entry 0. The count is asserted
  // before entries 1 to 3 are indexed.
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[1], menu().links.more);
  EXPECT_EQ(opened[2], menu().links.promoA);
  EXPECT_EQ(opened[3], menu().links.promoB);
}

}  // namespace
}  // namespace menu_test
