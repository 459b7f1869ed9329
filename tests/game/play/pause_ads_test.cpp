// Pause and resume, the interstitials behind pause and results, the rewarded videos that skip or
// double, the rate-us prompt, and the app losing focus: what the player sees and what is paid.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/ui_rect.h"
#include "game/ads/_ads_manager.h"
#include "game/levels/CityLevelCP.h"
#include "game/menu/MainMenu.h"
#include "game/play/GameManager.h"
#include "game/progress/SaveData.h"
#include "services/ads/test_ad_backend.h"
#include "tests/game/play/play_fixture.h"
#include "tests/support/screen_check.h"

namespace play_test {
namespace {

using game::SaveData;

// Leaves the fixture's ad mode alone, and its tests expect no ad to come up, so pause and results
// take effect without waiting for a close event.
class PauseNoAds : public PlayFixture {
 protected:
  // The press is followed by one frame so that the game has handled it before the test looks.
  void back() {
    runtime_->input().press_back();
    frames(1);
  }
};

TEST_F(PauseNoAds, BackPausesAtOnceThenResumes) {
  start_level(1);
  close_briefing_and_wait_intro();
  back();
  EXPECT_TRUE(shown("PausePanel"));
  EXPECT_FALSE(shown("HUD"));
  // Only the single frame inside back() has passed, so with no ad to wait for the freeze must be
  // immediate.
  EXPECT_FLOAT_EQ(eng().time().time_scale, 0.0f);
  back();
  EXPECT_FALSE(shown("PausePanel"));
  EXPECT_TRUE(shown("HUD"));
  EXPECT_FLOAT_EQ(eng().time().time_scale, 1.0f);
}

TEST_F(PauseNoAds, ResumeBringsBackTheBriefingNotTheHud) {
  start_level(1);
  back();
  ASSERT_TRUE(shown("PausePanel"));
  ASSERT_TRUE(tap("ResumeButton"));
  // The HUD was not up when the pause began, so resuming must restore what was there and not
  // switch it on.
  EXPECT_FALSE(shown("HUD"));
  EXPECT_TRUE(shown("MissionPanel"));
  close_briefing_and_wait_intro();
  EXPECT_TRUE(shown("HUD"));
}

TEST_F(PauseNoAds, PausingDuringTheIntroHoldsTheHudUntilResume) {
  start_level(1);
  ASSERT_TRUE(tap("StartButton"));
  // Half a second puts the pause in the middle of the flight, before opening_done() turns true.
  seconds(0.5f);
  back();
  seconds(5.0f);  // frozen: the flight does not end while paused
  EXPECT_FALSE(chain().opening_done());
  back();
  // At most 600 frames, so a flight that never ends fails the check below instead of hanging the
  // test.
  for (int i = 0; i < 600 && !chain().opening_done(); ++i) frames(1);
  EXPECT_TRUE(shown("HUD"));
}

TEST_F(PauseNoAds, BackDoesNothingOnTheResultPanels) {
  start_level(3);
  close_briefing_and_wait_intro();
  place_car(kFailVolumeAt);
  seconds(3.0f);
  ASSERT_TRUE(shown("FailPanel"));
  back();
  EXPECT_FALSE(shown("PausePanel"));
  // The button command is tried as well as the back key, since both lead to the pause and both
  // must be refused once the result is up.
  gm()._buttons("Pause");
  EXPECT_FALSE(shown("PausePanel"));
}

TEST_F(PauseNoAds, CommandsAreCaseSensitive) {
  start_level(1);
  close_briefing_and_wait_intro();
  // Elsewhere the working spellings are "Pause" and "resume"; these two differ only in case and
  // must leave the level running.
  gm()._buttons("pause");
  gm()._buttons("RESUME");
  EXPECT_FALSE(shown("PausePanel"));
  EXPECT_FLOAT_EQ(eng().time().time_scale, 1.0f);
}

TEST_F(PauseNoAds, FocusChangesKeepAPausedLevelFrozen) {
  start_level(1);
  close_briefing_and_wait_intro();
  back();
  eng().set_focus(false);
  frames(2);
  eng().set_focus(true);
  // Every frame is checked, because time coming back a few frames after focus returns would be
  // missed by a single look at the end.
  for (int i = 0; i < 30; ++i) {
    frames(1);
    EXPECT_FLOAT_EQ(eng().time().time_scale, 0.0f) << "frame " << i;
  }
  back();
  EXPECT_FLOAT_EQ(eng().time().time_scale, 1.0f);
}

TEST_F(PauseNoAds, FocusLostMidTallyLosesNoCoins) {
  start_level(1);
  close_briefing_and_wait_intro();
  place_in_current_spot();
  // The panel is open but the tally is still counting, so focus is lost after the payout and
  // before the labels reach their final values.
  seconds(7.0f);
  ASSERT_TRUE(shown("CompletePanel"));
  eng().set_focus(false);
  frames(30);
  EXPECT_EQ(coins(), 550);
  eng().set_focus(true);
  seconds(8.0f);
  // Nothing was paused before focus went, so time has to run at full speed again, unlike in the
  // paused case above.
  EXPECT_FLOAT_EQ(eng().time().time_scale, 1.0f);
  EXPECT_EQ(text("Balance"), "550");
  EXPECT_EQ(coins(), 550);
}

// With no video ready the fail card offers none: neither the skip button nor the sentence about it,
// and the card closes up instead of leaving an empty band.
TEST_F(PauseNoAds, FailPanelWithoutAVideoLeavesOutTheVideoOffer) {
  start_level(3);
  close_briefing_and_wait_intro();
  place_car(kFailVolumeAt);
  seconds(3.0f);
  ASSERT_TRUE(shown("FailPanel"));
  EXPECT_FALSE(shown("SkipButton"));
  EXPECT_FALSE(shown("Hint"));
  // The card is reached as the parent of the skip button, which works even though the button
  // itself is hidden.
  const engine::SceneObject* card = gm().skip_btn_fail->parent();
  EXPECT_LT(card->get_component<engine::UiRect>()->size().y, 300.0f);
  EXPECT_TRUE(shown("RestartButton"));
}

TEST_F(PauseNoAds, RatePromptOnEveryFifthLevelHasAWayOut) {
  start_level(5);
  close_briefing_and_wait_intro();
  place_in_current_spot();
  seconds(7.0f);
  ASSERT_TRUE(shown("RateUsPanel"));
  EXPECT_EQ(coins(), 200 + 250 + 300) << "the prompt holds the show, not the payout";
  // If the tally were running it would have had time to move on; with the prompt open the balance
  // must not yet show 750.
  seconds(5.0f);
  EXPECT_NE(text("Balance"), "750") << "the tally waits behind the prompt";
  back();
  EXPECT_FALSE(shown("RateUsPanel"));
  // Leaving with back stores no answer, so "rate" stays 0; only the rate button sets it to 1.
  EXPECT_EQ(pref("rate"), 0);
  seconds(8.0f);
  EXPECT_EQ(text("Balance"), "750");
}

TEST_F(PauseNoAds, RateStoresTheChoiceAndStopsAsking) {
  start_level(5);
  close_briefing_and_wait_intro();
  place_in_current_spot();
  seconds(7.0f);
  ASSERT_TRUE(tap("RateButton"));
  EXPECT_EQ(pref("rate"), 1);
  EXPECT_FALSE(shown("RateUsPanel"));
  // Replays level 5, the same level that has just raised the prompt, so its absence this time can
  // only come from the stored choice.
  gm()._buttons("restart");
  frames(3);
  close_briefing_and_wait_intro();
  place_in_current_spot();
  seconds(7.0f);
  EXPECT_FALSE(shown("RateUsPanel"));
}

TEST_F(PauseNoAds, SoundComesBackAfterFocusOnlyWhenTheMenuSwitchIsOn) {
  for (bool music : {true, false}) {
    SCOPED_TRACE(music ? "sound on" : "sound off");
    // isMusic is static and outlives the level, so it is set before start_level reads it and put
    // back to true after the loop for the tests that follow.
    game::MainMenu::isMusic = music;
    start_level(1);
    engine::AudioSystem* sound = eng().get<engine::AudioSystem>();
    EXPECT_EQ(sound->paused(), !music) << "the level starts as the switch says";
    eng().set_focus(false);
    frames(2);
    EXPECT_TRUE(sound->paused());
    eng().set_focus(true);
    // Sound may return a little after focus does, so the check waits instead of looking on the
    // next frame.
    seconds(0.5f);
    EXPECT_EQ(sound->paused(), !music);
  }
  game::MainMenu::isMusic = true;
}

TEST_F(PauseNoAds, CloseDispatchRunsOnlyTheFirstRaisedStep) {
  start_level(1);
  close_briefing_and_wait_intro();
  gm()._buttons("Pause");
  // Both flags are raised by hand and the close handler is called directly, with no ad having been
  // shown. The pause flag is served first and ends the dispatch, so one close runs one step and
  // the fail step stays pending.
  SaveData::is_pause_ad = true;
  SaveData::is_fail_ad = true;
  game::_ads_manager* facade = game::_ads_manager::Instance();
  ASSERT_NE(facade, nullptr);
  services::AdObject* any = facade->interstitial.get();
  ASSERT_NE(any, nullptr);
  facade->HandleInterstitialClosed(*any, {});
  frames(2);
  EXPECT_FALSE(SaveData::is_pause_ad);
  EXPECT_TRUE(SaveData::is_fail_ad) << "handled at the next close";
  EXPECT_FALSE(shown("FailPanel"));
  // The flag is static, so it is lowered here to keep the pending fail step out of later tests.
  SaveData::is_fail_ad = false;
}

TEST_F(PauseNoAds, AVideoWatchedInTheMenuPays250) {
  start_level(1);
  gm()._buttons("home");
  frames(2);
  ASSERT_EQ(eng().active_scene().name(), "MainMenu");
  // No level is running in the menu, so the reward goes to the balance as a flat 250: 200 becomes
  // 450.
  game::_ads_manager::Instance()->GetReward();
  EXPECT_EQ(coins(), 450);
}

class WithAds : public PlayFixture {
 protected:
  // Set in the constructor, which gtest runs before SetUp and the test body.
  WithAds() { ad_mode_ = "fill"; }
  void back() {
    runtime_->input().press_back();
    frames(1);
  }
  // Steps frames until both the interstitial and the rewarded ad are loaded, giving up after 600.
  // Either pointer can still be null while waiting, so each is tested before it is asked. Needed
  // again before a step that relies on a new ad after one was used.
  void wait_for_ads() {
    for (int i = 0; i < 600; ++i) {
      game::_ads_manager* ads = game::_ads_manager::Instance();
      if (ads && ads->interstitial && ads->interstitial->is_loaded() && ads->rewardedAd &&
          ads->rewardedAd->is_loaded()) {
        return;
      }
      frames(1);
    }
    // FAIL leaves only this helper: the failure is recorded, but the calling test carries on.
    FAIL() << "the test ads never filled";
  }
  // Level N driving, past its briefing and intro, with both test ads loaded.
  void drive_with_ads_loaded(int level) {
    start_level(level);
    close_briefing_and_wait_intro();
    wait_for_ads();
  }
};

TEST_F(WithAds, PauseWithAnInterstitialStopsTheGameWhenItCloses) {
  drive_with_ads_loaded(1);
  back();
  EXPECT_TRUE(shown("PausePanel"));
  frames(2);
  ASSERT_TRUE(ads().showing_full_screen());
  EXPECT_TRUE(SaveData::is_pause_ad);
  // The ad does not offer its close at once, so closing has to wait; the game is then frozen by
  // the close handling and not by the ad appearing.
  seconds(2.5f);
  ASSERT_TRUE(ads().close_ad());
  seconds(1.0f);
  EXPECT_FALSE(SaveData::is_pause_ad);
  EXPECT_FLOAT_EQ(eng().time().time_scale, 0.0f);
  EXPECT_TRUE(shown("PausePanel"));
  back();
  EXPECT_FLOAT_EQ(eng().time().time_scale, 1.0f);
}

// 4:3, 16:9, 21:9 and a small phone-like window: the HUD, the pause panel with its banners and the
// result panel keep every button on screen and clear of the banners, and no banner shows over a
// full-screen ad.
TEST_F(WithAds, LevelScreensHoldAtEveryWindowShape) {
  for (const glm::ivec2 window : {glm::ivec2{1024, 768}, {1280, 720}, {2560, 1080}, {800, 360}}) {
    SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
    // Set before start_level so that the level's screens are built for this window from the start.
    runtime_->input().set_screen_size(window);
    start_level(1);
    // Two frames let the layout follow the last change. Both lists must be empty, and comparing
    // them with an empty vector prints the offending names when they are not.
    auto check = [this](const char* where) {
      frames(2);
      EXPECT_EQ(screen_check::buttons_under_banners(eng()), std::vector<std::string>{}) << where;
      EXPECT_EQ(screen_check::cut_off(eng()), std::vector<std::string>{}) << where;
    };
    check("briefing");
    close_briefing_and_wait_intro();
    wait_for_ads();
    check("driving");
    back();
    frames(2);
    ASSERT_TRUE(ads().showing_full_screen());
    EXPECT_TRUE(screen_check::banner_boxes(eng()).empty()) << "no banner over a full-screen ad";
    seconds(2.5f);
    ads().close_ad();
    seconds(1.0f);
    ASSERT_FALSE(screen_check::banner_boxes(eng()).empty()) << "the pause shows its banners";
    check("pause");
    back();
    place_in_current_spot();
    seconds(6.5f);
    // The pause has used one interstitial and nothing here waits for the next to load, so the
    // completion may come with an ad or without; both ways have to reach the panel.
    if (ads().showing_full_screen()) {
      seconds(2.5f);
      ads().close_ad();
    }
    seconds(10.0f);
    ASSERT_TRUE(shown("CompletePanel"));
    check("complete");
  }
}

TEST_F(WithAds, BackDuringAFullScreenAdActsOnTheAdOnly) {
  drive_with_ads_loaded(1);
  back();
  frames(2);
  ASSERT_TRUE(ads().showing_full_screen());
  back();  // before the ad offers its close
  frames(2);
  EXPECT_TRUE(ads().showing_full_screen());
  EXPECT_TRUE(shown("PausePanel")) << "the pause under the ad stays";
  seconds(2.5f);
  back();  // the close is offered now
  seconds(1.0f);
  EXPECT_FALSE(ads().showing_full_screen());
  EXPECT_TRUE(shown("PausePanel"));
  // The press that closed the ad must not also count as a resume, so time is still stopped.
  EXPECT_FLOAT_EQ(eng().time().time_scale, 0.0f);
}

TEST_F(WithAds, AnInterstitialThatFailsToShowRunsThePauseAtOnce) {
  drive_with_ads_loaded(1);
  // The ad is loaded but its show is made to fail. No close event will follow, so the pause must
  // take hold from the failure itself, clearing the flag and stopping time.
  ads().fail_next_shows(1);
  back();
  frames(3);
  EXPECT_FALSE(ads().showing_full_screen());
  EXPECT_FALSE(SaveData::is_pause_ad);
  EXPECT_FLOAT_EQ(eng().time().time_scale, 0.0f);
}

TEST_F(WithAds, ResumeBeforeThePauseAdClosesKeepsTheGameRunning) {
  drive_with_ads_loaded(1);
  back();
  frames(2);
  // Resuming under the ad withdraws the pending pause. When the ad closes later the flag is down,
  // and time is left running.
  gm()._buttons("resume");
  EXPECT_FALSE(SaveData::is_pause_ad);
  seconds(2.5f);
  ads().close_ad();
  seconds(1.0f);
  EXPECT_FLOAT_EQ(eng().time().time_scale, 1.0f);
  EXPECT_FALSE(shown("PausePanel"));
}

TEST_F(WithAds, FailThenInterstitialThenPanelThenSkipWithAVideo) {
  drive_with_ads_loaded(3);
  place_car(kFailVolumeAt);
  // Late enough for the interstitial but before the panel, which has to wait until the ad is
  // closed.
  seconds(2.2f);
  ASSERT_TRUE(ads().showing_full_screen()) << "the fail interstitial";
  EXPECT_FALSE(shown("FailPanel"));
  seconds(2.5f);
  ads().close_ad();
  seconds(1.0f);
  ASSERT_TRUE(shown("FailPanel"));
  EXPECT_TRUE(shown("Hint")) << "the video offer is explained";
  ASSERT_TRUE(tap("SkipButton"));
  frames(2);
  ASSERT_TRUE(ads().showing_full_screen());
  ASSERT_TRUE(ads().watch_ad());
  frames(4);
  // Watching the video records level 3 as done, then the game moves on to level 4. The coins stay
  // at 200, as a skipped level earns no bonus.
  EXPECT_EQ(SaveData::level(), 3) << "the skipped level counts as done";
  seconds(0.5f);
  EXPECT_EQ(SaveData::_current_level_selected, 4);
  EXPECT_EQ(eng().active_scene().name(), "GamePlay");
  EXPECT_EQ(text("LevelCaption"), "LEVEL 4");
  EXPECT_EQ(coins(), 200);
}

TEST_F(WithAds, DoubleTheLevelBonusOnceWithAVideo) {
  drive_with_ads_loaded(1);
  place_in_current_spot();
  seconds(6.5f);
  ASSERT_TRUE(ads().showing_full_screen()) << "the completion interstitial";
  seconds(2.5f);
  ads().close_ad();
  seconds(10.0f);
  ASSERT_TRUE(shown("CompletePanel"));
  EXPECT_EQ(coins(), 550);
  // The button needs a loaded video, so the test waits until both ads are ready again after the
  // completion interstitial.
  wait_for_ads();
  ASSERT_TRUE(tap("DoubleButton"));
  frames(2);
  ASSERT_TRUE(ads().watch_ad());
  frames(4);
  // Only the level bonus is doubled: 50 more on 550 gives 600, while the 300 for stars is not paid
  // again.
  EXPECT_EQ(coins(), 600);
  EXPECT_EQ(text("LevelCoins"), "100");
  EXPECT_FALSE(shown("DoubleButton"));
  game::_ads_manager::Instance()->GetReward();  // a second payout event for the same completion
  EXPECT_EQ(coins(), 600);
  EXPECT_EQ(text("Balance"), "600");
}

TEST_F(WithAds, CompletionWithOnlyTheVideoNetworkReadyShowsItsVideo) {
  drive_with_ads_loaded(1);
  // Dropped after everything has loaded, so the completion finds no interstitial and has to fall
  // back to the video. The kind and unit id below tell that video from other full-screen ads.
  game::_ads_manager::Instance()->interstitial.reset();
  place_in_current_spot();
  seconds(6.5f);
  ASSERT_TRUE(ads().showing_full_screen());
  EXPECT_EQ(ads().views().full_screen.kind, services::FullScreenKind::rewarded_video);
  EXPECT_EQ(ads().views().full_screen.unit_id, game::_ads_manager::kVideoPlacement);
}

TEST_F(WithAds, ARewardArrivingAfterTheLevelWasLeftPaysNothing) {
  start_level(1);
  close_briefing_and_wait_intro();
  place_car(kFailVolumeAt + glm::vec3(0.0f));  // level 1 has no fail volume: nothing happens
  gm()._buttons("restart");
  frames(3);
  game::_ads_manager::Instance()->GetReward();  // the new attempt never asked for a video
  frames(2);
  // Had the reward been taken as a skip, level 2 would now be selected; had it been paid out, the
  // balance would be above 200.
  EXPECT_EQ(SaveData::_current_level_selected, 1);
  EXPECT_EQ(text("LevelCaption"), "LEVEL 1");
  EXPECT_EQ(coins(), 200);
}

TEST_F(WithAds, AnAdThatGoesAwayWithoutItsCloseDoesNotStickTheLevel) {
  drive_with_ads_loaded(1);
  back();
  frames(2);
  ASSERT_TRUE(ads().showing_full_screen());
  game::_ads_manager::Instance()->interstitial->destroy();  // dismissed, no close event
  // One second after the ad vanished the pause is still waiting for its close. By 4.5 seconds it
  // has to give up waiting and go ahead as if the ad had closed.
  seconds(1.0f);
  EXPECT_TRUE(SaveData::is_pause_ad);
  seconds(3.5f);
  EXPECT_FALSE(SaveData::is_pause_ad);
  EXPECT_FLOAT_EQ(eng().time().time_scale, 0.0f) << "the pause took hold";
  back();
  // The destroyed interstitial cannot be shown again, so a new one must load before the completion
  // can repeat the same situation.
  wait_for_ads();
  place_in_current_spot();
  seconds(6.5f);
  ASSERT_TRUE(ads().showing_full_screen()) << "the completion interstitial";
  game::_ads_manager::Instance()->interstitial->destroy();
  // Stops as soon as the panel opens and allows at most 480 frames, because the level again has to
  // wait out an ad that never reports its close.
  for (int i = 0; i < 60 * 8 && !shown("CompletePanel"); ++i) frames(1);
  EXPECT_TRUE(shown("CompletePanel"));
  EXPECT_EQ(coins(), 550);
}

TEST_F(WithAds, ResultBannersFollowTheLevelNumber) {
  using services::AdPosition;
  // One outcome, a level number and the banner positions expected, in the order they are listed,
  // since the vectors are compared element by element.
  struct Case {
    bool complete;
    int level;
    std::vector<AdPosition> positions;
  };
  const AdPosition tl = AdPosition::top_left, bl = AdPosition::bottom_left, br = AdPosition::bottom_right;
  // The two layouts swap with the outcome: a failed level 3 and a completed level 4 get three
  // corner banners, a failed level 4 and a completed level 3 get top and bottom.
  for (const Case& c : {Case{false, 3, {tl, bl, br}}, Case{false, 4, {AdPosition::top, AdPosition::bottom}},
                        Case{true, 3, {AdPosition::top, AdPosition::bottom}}, Case{true, 4, {tl, bl, br}}}) {
    SCOPED_TRACE((c.complete ? "complete " : "fail ") + std::to_string(c.level));
    start_level(c.level);
    seconds(1.0f);
    EXPECT_TRUE(ads().views().banners.empty()) << "a level starts without banners";
    if (c.complete) {
      // The outcome is called directly, so no parking or crash is needed and the case depends only
      // on the result and the level number.
      gm().MissionComplete(10.0f);
    } else {
      gm().MissionFail(10.0f);
    }
    seconds(1.0f);
    std::vector<AdPosition> shown_at;
    for (const auto& b : ads().views().banners) shown_at.push_back(b.position);
    EXPECT_EQ(shown_at, c.positions);
  }
}

TEST_F(WithAds, AnInterstitialClosingTwiceOpensTheResultOnce) {
  drive_with_ads_loaded(1);
  place_in_current_spot();
  seconds(6.5f);
  ASSERT_TRUE(ads().showing_full_screen());
  EXPECT_TRUE(SaveData::is_complete_ad);
  seconds(2.5f);
  ads().close_ad();
  seconds(1.0f);
  // The same close reported again, with the flag raised again by a confused caller.
  SaveData::is_complete_ad = true;
  game::_ads_manager* facade = game::_ads_manager::Instance();
  facade->HandleInterstitialClosed(*facade->interstitial, {});
  seconds(10.0f);
  // The second close must neither report the level again nor pay again: one event, and a balance
  // of 200 + 50 + 300.
  EXPECT_EQ(analytics_.count("level_complete"), 1);
  EXPECT_EQ(coins(), 550);
  EXPECT_EQ(text("Balance"), "550");
}

}  // namespace
}  // namespace play_test
