/*
 * Drives the _ads_manager façade against the test ad backend on a headless engine, with simulated
 * time moved on by frames() and seconds(). FacadeWorld resets the static state, picks the fill
 * mode and loads a scene whose façade starts its first loads at once. The tests then compare three
 * things: the loads the backend recorded, the static InterstitalRequested counter, and what is on
 * screen or in the log. Loads finish only after a latency, so a test must let time pass before it
 * expects an ad to be ready.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/ads/_ads_manager.h"
#include "game/ads/interstitial_show.h"
#include "game/progress/SaveData.h"
#include "tests/services/ad_test_support.h"

namespace game {
namespace {

using services::AdFillMode;
using services::AdPosition;
using services::FullScreenKind;

// Filled by position, so the order must match the fields of AdIds. Every id is different, which
// lets loads be counted per ad unit.
AdIds test_ids() { return {"app", "small-1", "small-2", "large", "inter", "reward", "video-game"}; }

// A headless engine with the test ads and a first scene holding the façade.
struct FacadeWorld : services::testing::AdWorld {
  explicit FacadeWorld(AdIds ids = test_ids(), AdFillMode mode = AdFillMode::fill) {
    // Static state outlives a world, so a count left by an earlier test would otherwise leak into
    // this one.
    _ads_manager::InterstitalRequested = 0;
    SaveData::RESET();
    // Has to come before load_scene, because the façade begins loading while its scene loads.
    ads.set_mode(mode);
    eng.register_scene("MainMenu",
                       [ids](engine::Scene& s) { s.create_object("Ads").add_component<_ads_manager>(ids); });
    // A second scene with its own façade, so that loading it produces a duplicate.
    eng.register_scene("GamePlay",
                       [ids](engine::Scene& s) { s.create_object("Ads").add_component<_ads_manager>(ids); });
    eng.load_scene(0);
    facade = _ads_manager::Instance();
  }
  // Scans to the end so that the latest match wins, and returns null when the unit never loaded.
  // The pointer leads into the backend's list, so do not keep it across further loads.
  const services::TestAdLoad* last_load_of(const std::string& unit) const {
    const services::TestAdLoad* last = nullptr;
    for (const auto& l : ads.loads()) {
      if (l.unit_id == unit) last = &l;
    }
    return last;
  }
  int loads_of(const std::string& unit) const {
    int n = 0;
    for (const auto& l : ads.loads()) n += l.unit_id == unit;
    return n;
  }
  _ads_manager* facade = nullptr;
};

TEST(AdsManager, TheFirstFacadeSurvivesLoadsAndLaterCopiesDestroyThemselves) {
  FacadeWorld w;
  ASSERT_NE(w.facade, nullptr);
  // Living in the persistent scene is what carries the façade through scene changes.
  EXPECT_EQ(&w.facade->object().scene(), &w.eng.persistent_scene());
  w.seconds(1.0f);
  const int loads = static_cast<int>(w.ads.loads().size());

  w.eng.load_scene("GamePlay");
  w.frames(2);
  EXPECT_EQ(_ads_manager::Instance(), w.facade);
  EXPECT_EQ(_ads_manager::Instance(w.eng), w.facade);
  EXPECT_EQ(w.eng.active_scene().find("Ads"), nullptr) << "the copy destroyed its object";
  EXPECT_EQ(static_cast<int>(w.ads.loads().size()), loads) << "the copy loaded nothing";
  // Still the first façade's single request; the copy did not add one.
  EXPECT_EQ(_ads_manager::InterstitalRequested, 1);
}

TEST(AdsManager, InitLoadsBothAdsAndStartsTheVideoNetwork) {
  FacadeWorld w;
  ASSERT_GE(w.ads.loads().size(), 2u);
  // Index order matters: the interstitial is requested before the rewarded ad, and both requests
  // exist before any frame has run.
  const auto& inter = w.ads.loads()[0];
  EXPECT_EQ(inter.unit_id, "inter");
  EXPECT_EQ(inter.request.keywords, std::vector<std::string>{"game"});
  EXPECT_EQ(inter.request.extras.at("color_bg"), "9B30FF");
  const auto& reward = w.ads.loads()[1];
  EXPECT_EQ(reward.unit_id, "reward");
  // Only the interstitial's request carries the keyword and the colour extra.
  EXPECT_TRUE(reward.request.keywords.empty());
  EXPECT_TRUE(reward.request.extras.empty());
  w.seconds(2.0f);
  EXPECT_TRUE(w.ads.video_network().is_initialized());
  EXPECT_TRUE(w.facade->interstitial->is_loaded());
  EXPECT_TRUE(w.facade->rewardedAd->is_loaded());
  EXPECT_TRUE(w.ads.video_network().is_ready("rewardedVideo"));
}

// One interstitial load between two shows, step by step.
TEST(AdsManager, OneInterstitialLoadBetweenTwoShows) {
  FacadeWorld w;
  enum class Do { wait, request, show, close, nofill, fill };
  struct Step {
    Do action;
    int counter;         // InterstitalRequested afterwards
    int loads;           // interstitial loads begun so far
    bool shown = false;  // for Do::show: the protocol showed the ad
  };
  // Each row gives the state after its action. In this table a load begins when a request lifts
  // the counter from 0 to 1, or when a retry is due. A successful show sets the counter to 0, and
  // the following close makes the request that brings it back to 1.
  const Step
      steps[] =
          {
              {Do::wait, 1, 1},     // Init's request
              {Do::request, 2, 1},  // loaded, further requests only count
              {Do::request, 3, 1},     {Do::show, 0, 1, true},
              {Do::close, 1, 2},  // the close requests the next one
              {Do::request, 2, 2},     {Do::show, 0, 2, true},
              {Do::nofill, 0, 2},      {Do::close, 1, 3},  // this load fails
              {Do::show, 2, 3, false},                     // not loaded: fallback, counter raised, no new load
              {Do::request, 3, 3},     {Do::fill, 3, 3},
              {Do::wait, 3, 4},  // the retry, 5 s after the failure, continues the same load
              {Do::show, 0, 4, true},
          };
  int index = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(index++));
    switch (s.action) {
      // Six seconds outlast both the load latency and the 5 s delay before the first retry.
      case Do::wait: w.seconds(6.0f); break;
      case Do::request: w.facade->RequestInterstitial(); break;
      case Do::show:
        EXPECT_EQ(show_interstitial(w.facade, &SaveData::is_pause_ad), s.shown);
        EXPECT_EQ(SaveData::is_pause_ad, s.shown);
        // Cleared by hand so that the row expecting the fallback starts from false and can prove
        // the flag was left alone.
        SaveData::is_pause_ad = false;
        w.frames(1);
        EXPECT_EQ(w.ads.showing_full_screen(), s.shown);
        break;
      case Do::close:
        w.ads.close_ad();
        w.frames(1);
        EXPECT_FALSE(w.ads.showing_full_screen());
        break;
      case Do::nofill: w.ads.set_mode(AdFillMode::nofill); break;
      case Do::fill: w.ads.set_mode(AdFillMode::fill); break;
    }
    // Long enough for the load begun by the close to finish or fail, yet shorter than the 5 s
    // retry delay, so the fallback row still sees 3 loads.
    if (s.action == Do::close) w.seconds(1.0f);
    EXPECT_EQ(_ads_manager::InterstitalRequested, s.counter);
    EXPECT_EQ(w.loads_of("inter"), s.loads);
  }
}

TEST(AdsManager, ShowProtocolWithoutAFacadeTakesTheFallback) {
  bool flag = false;
  EXPECT_FALSE(show_interstitial(nullptr, &flag));
  EXPECT_FALSE(flag);
}

TEST(AdsManager, BannerSlotsReplaceHideAndShow) {
  FacadeWorld w;
  w.facade->HideLargeBanner();  // never shown: nothing happens
  EXPECT_FALSE(w.facade->banner_in_slot(2));

  w.facade->SmallBannerShow(AdPosition::top);
  w.facade->SmallBannerShow(AdPosition::top_left);
  w.seconds(1.0f);
  auto banners = w.ads.views().banners;
  ASSERT_EQ(banners.size(), 1u) << "two shows of one slot leave one banner";
  EXPECT_EQ(banners[0].unit_id, "small-1");
  EXPECT_EQ(banners[0].position, AdPosition::top_left);
  EXPECT_EQ(banners[0].size, services::kBannerSize);
  // Showing the slot twice started two loads, though just one banner remains.
  EXPECT_EQ(w.loads_of("small-1"), 2);
  ASSERT_NE(w.last_load_of("small-1"), nullptr);
  EXPECT_EQ(w.last_load_of("small-1")->request.keywords, std::vector<std::string>{"game"});
  EXPECT_EQ(w.last_load_of("small-1")->request.extras.at("color_bg"), "9B30FF");

  w.facade->SmallBannerShow2(AdPosition::bottom_left);
  w.facade->LargeBannerShow();
  w.seconds(1.0f);
  banners = w.ads.views().banners;
  ASSERT_EQ(banners.size(), 3u);
  EXPECT_EQ(banners[2].unit_id, "large");
  EXPECT_EQ(banners[2].size, services::kMediumRectangleSize);
  // The call passes no position, so this corner is the façade's own choice.
  EXPECT_EQ(banners[2].position, AdPosition::bottom_right);

  w.facade->HideSmallBanner();
  w.facade->HideSmallBanner2();
  w.facade->HideLargeBanner();
  EXPECT_TRUE(w.ads.views().banners.empty());
  EXPECT_TRUE(w.facade->banner_in_slot(0)) << "hiding keeps the view";

  w.facade->SmallBannerShow(AdPosition::top);
  EXPECT_TRUE(w.ads.views().banners.empty()) << "a fresh load first";
  w.seconds(1.0f);
  ASSERT_EQ(w.ads.views().banners.size(), 1u);
  EXPECT_EQ(w.loads_of("small-1"), 3);
}

TEST(AdsManager, RewardedVideoFromTheSdkTheNetworkOrNeither) {
  struct Case {
    const char* name;
    AdIds ids;
    AdFillMode mode;
    FullScreenKind shows;
    bool skip_flag;
  };
  // With the rewarded unit id empty, the ad SDK has nothing to offer and the video network has to
  // step in.
  AdIds no_rewarded = test_ids();
  no_rewarded._rewardVideo_id.clear();
  const Case cases[] = {
      {"ad SDK ready", test_ids(), AdFillMode::fill, FullScreenKind::rewarded_ad, false},
      {"only the video network ready", no_rewarded, AdFillMode::fill, FullScreenKind::rewarded_video, true},
      {"neither ready", test_ids(), AdFillMode::nofill, FullScreenKind::none, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FacadeWorld w(c.ids, c.mode);
    w.seconds(2.0f);
    // Messages logged during the initial load would otherwise satisfy the checks below.
    engine::clear_recent_log();
    const int reward_loads = w.loads_of(c.ids._rewardVideo_id);
    w.facade->ShowRewardedVideo();
    EXPECT_EQ(SaveData::is_skip_ad, c.skip_flag);
    w.frames(1);
    EXPECT_EQ(w.ads.views().full_screen.kind, c.shows);
    if (c.shows == FullScreenKind::none) {
      // Focus must stay with the game, since no ad opened.
      EXPECT_FALSE(w.eng.has_focus() == false);
      EXPECT_EQ(w.ads.stats().shows, 0);
      continue;
    }
    EXPECT_FALSE(w.eng.has_focus());
    w.ads.watch_ad();
    w.frames(2);
    EXPECT_TRUE(w.eng.has_focus());
    EXPECT_EQ(w.ads.stats().rewards_paid, 1);
    // These messages are expected only on the ad SDK's path; the network's video is checked
    // through focus and the reward count.
    if (c.shows == FullScreenKind::rewarded_ad) {
      EXPECT_TRUE(engine::log_contains("HandleRewardedAdOpening event received"));
      EXPECT_TRUE(engine::log_contains("HandleRewardedAdClosed event received"));
      EXPECT_EQ(w.loads_of(c.ids._rewardVideo_id), reward_loads + 1) << "a close requests the next one";
      w.seconds(1.0f);
      EXPECT_TRUE(engine::log_contains("HandleRewardedAdLoaded event received"));
      EXPECT_TRUE(w.facade->rewardedAd->is_loaded());
    }
  }
}

TEST(AdsManager, FailedShowsAreLoggedAndAFailedInterstitialActsAsAClose) {
  FacadeWorld w;
  w.seconds(2.0f);
  services::RewardedAd* before = w.facade->rewardedAd.get();
  // Covers a single show, so it is armed again for the interstitial below.
  w.ads.fail_next_shows(1);
  engine::clear_recent_log();
  w.facade->ShowRewardedVideo();
  w.frames(1);
  EXPECT_TRUE(engine::log_contains("HandleRewardedAdFailedToShow event received with message: Test ad failed to show"));
  EXPECT_EQ(w.facade->rewardedAd.get(), before) << "it stays in place";
  EXPECT_TRUE(w.facade->rewardedAd->is_loaded());
  EXPECT_TRUE(w.eng.has_focus());

  w.ads.fail_next_shows(1);
  // Returns true even though the ad will fail: the result says that a show was started, and the
  // failure arrives afterwards. The counter goes to 0 on the show and back to 1 when the failure
  // is treated as a close.
  ASSERT_TRUE(show_interstitial(w.facade, &SaveData::is_fail_ad));
  w.frames(1);
  EXPECT_TRUE(engine::log_contains("HandleInterstitialFailedToShow event received with message:"));
  EXPECT_EQ(_ads_manager::InterstitalRequested, 1) << "handled like a close: the next load began";
  EXPECT_EQ(w.loads_of("inter"), 2);
  EXPECT_TRUE(w.eng.has_focus());
}

TEST(AdsManager, FailedLoadsAreRetriedAfterAGrowingDelayEvenWhilePaused) {
  FacadeWorld w(test_ids(), AdFillMode::nofill);
  // With game time frozen, the retries can only come if their delay ignores the time scale.
  w.eng.time().time_scale = 0.0f;
  const float latency = w.ads.settings().load_latency_s;
  w.seconds(latency + 0.05f);  // the first loads have failed
  int inter = w.loads_of("inter");
  int reward = w.loads_of("reward");
  ASSERT_EQ(inter, 1);
  // The delay doubles from 5 s and stops growing at 60 s. Each pass waits delay + latency in
  // total, exactly one retry cycle, so the loop stays in step. In the first pass 4.5 s bring no
  // load, the next 0.5 s bring the retry, and the latency lets it fail.
  for (float delay : {5.0f, 10.0f, 20.0f, 40.0f, 60.0f, 60.0f}) {
    SCOPED_TRACE(delay);
    w.seconds(delay - 0.5f);
    EXPECT_EQ(w.loads_of("inter"), inter) << "not yet";
    w.seconds(0.5f + latency);
    EXPECT_EQ(w.loads_of("inter"), ++inter);
    EXPECT_EQ(w.loads_of("reward"), ++reward);
  }
  EXPECT_EQ(_ads_manager::InterstitalRequested, 1) << "retries keep the count";

  w.ads.set_mode(AdFillMode::fill);
  // Outlasts the longest delay, so the pending retry runs and now gets filled.
  w.seconds(61.0f);
  EXPECT_TRUE(w.facade->interstitial->is_loaded());
  EXPECT_TRUE(w.facade->rewardedAd->is_loaded());
  // A successful load puts the delay back to its first value.
  EXPECT_EQ(w.facade->next_retry_delay(0), 5.0f);
}

// No ad backend is installed here, so the façade exists but never creates an interstitial, and its
// calls must cope with that.
TEST(AdsManager, WithoutAdServicesEveryCallDoesNothing) {
  engine::Engine eng;
  _ads_manager::InterstitalRequested = 0;
  eng.register_scene("MainMenu",
                     [](engine::Scene& s) { s.create_object("Ads").add_component<_ads_manager>(test_ids()); });
  eng.load_scene(0);
  _ads_manager* ads = _ads_manager::Instance();
  ASSERT_NE(ads, nullptr);
  ads->SmallBannerShow(AdPosition::top);
  ads->ShowRewardedVideo();
  EXPECT_FALSE(show_interstitial(ads));
  for (int i = 0; i < 10; ++i) eng.tick(1.0f / 60.0f);
  EXPECT_EQ(ads->interstitial, nullptr);
}

}  // namespace
}  // namespace game
