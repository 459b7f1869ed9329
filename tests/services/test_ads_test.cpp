/*
 * Drives the test ad SDK and the test video network through simulated time and checks what the
 * game would see: events, ad readiness and engine focus. Each test builds its own AdWorld, creates
 * ads from it, attaches counters with listen, then advances time with seconds or frames, because
 * loads, shows and closes report on later frames and not inside the call. The player's side is
 * played by close_ad, watch_ad and skip_ad. The last test crosses the fill modes with the ways of
 * leaving an ad and checks totals that must hold in each combination.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/services/ad_test_support.h"

namespace services {
namespace {

using testing::AdWorld;

// Tallies of one ad's signals. last_error is shared by load and show failures, so it holds the
// message of whichever came last.
struct Events {
  int loaded = 0;
  int failed_to_load = 0;
  int opening = 0;
  int closed = 0;
  int failed_to_show = 0;
  int rewards = 0;
  std::string last_error;
};

// Connects counters that hold e by reference, so e must be alive whenever the ad signals. The
// constexpr branches are dropped at compile time for other ad types, which lets one template serve
// types that lack the show-failure or reward signal.
template <class Ad>
void listen(Ad& ad, Events& e) {
  ad.on_loaded.connect([&e](AdObject&, const AdEventArgs&) { ++e.loaded; });
  ad.on_failed_to_load.connect([&e](AdObject&, const AdErrorEventArgs& a) {
    ++e.failed_to_load;
    e.last_error = a.message;
  });
  ad.on_opening.connect([&e](AdObject&, const AdEventArgs&) { ++e.opening; });
  ad.on_closed.connect([&e](AdObject&, const AdEventArgs&) { ++e.closed; });
  if constexpr (!std::is_same_v<Ad, BannerView>) {
    ad.on_failed_to_show.connect([&e](AdObject&, const AdErrorEventArgs& a) {
      ++e.failed_to_show;
      e.last_error = a.message;
    });
  }
  if constexpr (std::is_same_v<Ad, RewardedAd>) {
    ad.on_reward_earned.connect([&e](AdObject&, const Reward&) { ++e.rewards; });
  }
}

TEST(TestAds, LoadsCompleteOnALaterFrameAfterTheLatency) {
  AdWorld w;
  auto ad = w.ads.sdk().create_interstitial("unit");
  Events e;
  listen(*ad, e);
  ad->load(AdRequest{});
  EXPECT_EQ(e.loaded, 0) << "never inside the call";
  w.seconds(w.ads.settings().load_latency_s * 0.5f);
  EXPECT_EQ(e.loaded, 0);
  // Half the latency has already passed, so the clock now stands at 1.5 times the latency, clear
  // of rounding at the boundary.
  w.seconds(w.ads.settings().load_latency_s);
  EXPECT_EQ(e.loaded, 1);
  EXPECT_TRUE(ad->is_loaded());
}

TEST(TestAds, NoFillAndEmptyUnitIdsFailToLoadWithAMessage) {
  AdWorld w;
  w.ads.set_mode(AdFillMode::nofill);
  auto ad = w.ads.sdk().create_rewarded("unit");
  Events e;
  listen(*ad, e);
  ad->load(AdRequest{});
  w.seconds(1.0f);
  EXPECT_EQ(e.failed_to_load, 1);
  EXPECT_EQ(e.last_error, "No fill");
  EXPECT_FALSE(ad->is_loaded());

  // Filling is switched back on first, so the second failure can only come from the unit id.
  w.ads.set_mode(AdFillMode::fill);
  auto no_id = w.ads.sdk().create_interstitial("");
  Events e2;
  listen(*no_id, e2);
  no_id->load(AdRequest{});
  w.seconds(1.0f);
  EXPECT_EQ(e2.failed_to_load, 1);
  EXPECT_EQ(e2.last_error, "Invalid ad unit id");
}

TEST(TestAds, InterstitialTakesTheFocusWhileItShows) {
  AdWorld w;
  auto ad = w.ads.sdk().create_interstitial("unit");
  Events e;
  listen(*ad, e);
  ad->load(AdRequest{});
  w.seconds(1.0f);
  ad->show();
  EXPECT_EQ(e.opening, 0);
  // show() only asks; the ad opens, and the focus goes, on the next frame.
  w.frames(1);
  EXPECT_EQ(e.opening, 1);
  EXPECT_FALSE(w.eng.has_focus());
  EXPECT_EQ(w.probe->lost, 1);
  EXPECT_FALSE(ad->is_loaded()) << "a shown ad is spent";

  TestAdViews v = w.ads.views();
  EXPECT_EQ(v.full_screen.kind, FullScreenKind::interstitial);
  EXPECT_FALSE(v.full_screen.close_visible);
  // The close button appears only after its delay; the extra 0.1 s steps past the boundary.
  w.seconds(w.ads.settings().interstitial_close_after_s + 0.1f);
  EXPECT_TRUE(w.ads.views().full_screen.close_visible);

  EXPECT_TRUE(w.ads.close_ad());
  w.frames(1);
  EXPECT_EQ(e.closed, 1);
  EXPECT_TRUE(w.eng.has_focus());
  EXPECT_EQ(w.probe->gained, 1);
  EXPECT_EQ(w.ads.views().full_screen.kind, FullScreenKind::none);
  EXPECT_FALSE(w.ads.close_ad()) << "nothing left to close";
}

TEST(TestAds, RewardedPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    const char* name;
    float watch_s;  // seconds watched before the close button
    bool watch;     // the scenario's "ad watch" instead
    int rewards;
  };
  // The second and third rows bracket the end of the ad: leaving after 4.5 s pays nothing, after
  // 5.5 s pays once. Moving the ad's length outside that range breaks one of them.
  const Case cases[] = {
      {"closed at once", 0.2f, false, 0},
      {"closed just before the end", 4.5f, false, 0},
      {"watched to the end, then closed", 5.5f, false, 1},
      {"ad watch", 0.0f, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdWorld w;
    auto ad = w.ads.sdk().create_rewarded("unit");
    Events e;
    listen(*ad, e);
    ad->load(AdRequest{});
    w.seconds(1.0f);
    ad->show();
    w.frames(1);
    w.seconds(c.watch_s);
    if (c.watch) {
      w.ads.watch_ad();
    } else {
      w.ads.close_ad();
    }
    w.frames(2);
    EXPECT_EQ(e.rewards, c.rewards);
    EXPECT_EQ(e.closed, 1);
    EXPECT_TRUE(w.eng.has_focus());
    ad->show();  // spent: fails
    w.frames(2);
    // The failed second show must not pay again, so the count is the same as before it.
    EXPECT_EQ(e.rewards, c.rewards);
    EXPECT_EQ(e.failed_to_show, 1);
  }
}

TEST(TestAds, ShowFailuresLeaveTheFocusAndTheAdAlone) {
  AdWorld w;
  auto first = w.ads.sdk().create_interstitial("a");
  auto second = w.ads.sdk().create_interstitial("b");
  Events e1;
  Events e2;
  listen(*first, e1);
  listen(*second, e2);
  first->show();  // not loaded
  w.frames(1);
  EXPECT_EQ(e1.failed_to_show, 1);
  EXPECT_EQ(e1.last_error, "Ad is not ready");

  first->load(AdRequest{});
  second->load(AdRequest{});
  w.seconds(1.0f);
  // Arms exactly one failure. The ad is loaded this time, so the count goes from 1 (not ready) to
  // 2, and the next show of the same ad succeeds without another load.
  w.ads.fail_next_shows(1);
  first->show();
  w.frames(1);
  EXPECT_EQ(e1.failed_to_show, 2);
  EXPECT_TRUE(first->is_loaded()) << "a failed show keeps the ad";
  EXPECT_TRUE(w.eng.has_focus());

  first->show();
  w.frames(1);
  second->show();  // one full-screen ad at a time
  w.frames(1);
  EXPECT_EQ(e2.failed_to_show, 1);
  EXPECT_EQ(e2.last_error, "Another ad is showing");
  w.ads.close_ad();
  w.frames(1);
  EXPECT_EQ(e1.closed, 1);
  EXPECT_TRUE(w.eng.has_focus());
}

TEST(TestAds, DestroyingAShowingAdGivesTheFocusBack) {
  AdWorld w;
  auto ad = w.ads.sdk().create_interstitial("unit");
  Events e;
  listen(*ad, e);
  ad->load(AdRequest{});
  w.seconds(1.0f);
  ad->show();
  w.frames(1);
  ASSERT_FALSE(w.eng.has_focus());
  // No frame runs between the reset and the checks: destroying the ad must hand back the focus at
  // once.
  ad.reset();
  EXPECT_TRUE(w.eng.has_focus());
  EXPECT_FALSE(w.ads.showing_full_screen());
  // Anything still queued for the destroyed ad would run in these frames.
  w.frames(2);
}

TEST(TestAds, SlowModeDeliversTheCloseLateAfterTheFocus) {
  AdWorld w;
  w.ads.set_mode(AdFillMode::slow);
  auto ad = w.ads.sdk().create_interstitial("unit");
  Events e;
  listen(*ad, e);
  ad->load(AdRequest{});
  // The normal latency has passed and nothing may have loaded yet; the slow latency after it is
  // enough.
  w.seconds(w.ads.settings().load_latency_s + 0.1f);
  EXPECT_EQ(e.loaded, 0);
  w.seconds(w.ads.settings().slow_latency_s);
  ASSERT_EQ(e.loaded, 1);
  ad->show();
  w.frames(1);
  w.ads.close_ad();
  w.frames(1);
  // In this mode the focus comes back before the closed event, so game code that resumes on focus
  // cannot assume that the ad has already reported its close.
  EXPECT_TRUE(w.eng.has_focus());
  EXPECT_EQ(e.closed, 0);
  w.seconds(w.ads.settings().late_callback_s + 0.1f);
  EXPECT_EQ(e.closed, 1);
}

TEST(TestAds, BannersAreListedForDrawingOnceLoadedAndNotHidden) {
  AdWorld w;
  auto banner = w.ads.sdk().create_banner("top", kBannerSize, AdPosition::top);
  banner->load(AdRequest{});
  EXPECT_TRUE(w.ads.views().banners.empty());
  w.seconds(1.0f);
  ASSERT_EQ(w.ads.views().banners.size(), 1u);
  EXPECT_EQ(w.ads.views().banners[0].position, AdPosition::top);
  // Hiding only takes the banner off the drawing list; show() brings it back without a new load,
  // and destroying it removes it for good.
  banner->hide();
  EXPECT_TRUE(w.ads.views().banners.empty());
  banner->show();
  EXPECT_EQ(w.ads.views().banners.size(), 1u);
  banner.reset();
  EXPECT_TRUE(w.ads.views().banners.empty());
}

TEST(TestVideoNetwork, ReadyAfterInitialiseAndEachShowEndsOnce) {
  AdWorld w;
  VideoAdNetwork& net = w.ads.video_network();
  EXPECT_FALSE(net.is_initialized());
  net.initialize("game", false);
  EXPECT_FALSE(net.is_initialized());
  w.seconds(2.0f);
  EXPECT_TRUE(net.is_initialized());
  EXPECT_TRUE(net.is_ready("rewardedVideo"));
  EXPECT_FALSE(net.is_ready("video"));

  std::vector<ShowResult> results;
  // Results are collected by reference through the completion callback, which fires for finished,
  // skipped and failed shows alike.
  auto show = [&] { net.show("rewardedVideo", ShowOptions{[&](ShowResult r) { results.push_back(r); }}); };
  show();
  // Readiness drops inside the show call, a frame before the focus is taken.
  EXPECT_FALSE(net.is_ready("rewardedVideo")) << "not ready while it shows";
  w.frames(1);
  EXPECT_FALSE(w.eng.has_focus());
  w.ads.watch_ad();
  w.frames(1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], ShowResult::finished);
  EXPECT_TRUE(w.eng.has_focus());

  // A show with nothing ready still calls back, with failed, so a caller waiting on the result is
  // not left hanging.
  show();  // not refilled yet
  w.frames(1);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1], ShowResult::failed);

  w.seconds(1.0f);
  ASSERT_TRUE(net.is_ready("rewardedVideo"));
  show();
  w.frames(1);
  w.ads.skip_ad();
  w.frames(3);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[2], ShowResult::skipped);
  // Three shows ended as finished, failed and skipped; only the finished one pays.
  EXPECT_EQ(w.ads.stats().rewards_paid, 1);
}

TEST(TestVideoNetwork, AnUnfilledPlacementFillsOnceTheModeAllows) {
  AdWorld w;
  w.ads.set_mode(AdFillMode::nofill);
  VideoAdNetwork& net = w.ads.video_network();
  net.initialize("game", true);
  w.seconds(3.0f);
  EXPECT_TRUE(net.is_initialized());
  EXPECT_FALSE(net.is_ready("rewardedVideo"));
  // Nothing is initialised or requested again here: the network has to fill the placement by
  // itself once the mode changes.
  w.ads.set_mode(AdFillMode::fill);
  w.seconds(1.0f);
  EXPECT_TRUE(net.is_ready("rewardedVideo"));
}

// Every fault mode with every way the player leaves a full-screen ad: a reward is paid at most once
// per show, every open is matched by a close, and the app always gets its focus back.
TEST(TestAds, NoModeOrPlayerActionPaysTwiceOrKeepsTheFocus) {
  // The trace prints these as numbers from 0, so "leave 2" means skip_late.
  enum class Leave { close_at_once, watch, skip_late, close_after_end };
  const AdFillMode modes[] = {AdFillMode::fill, AdFillMode::nofill, AdFillMode::slow, AdFillMode::flaky};
  const Leave leaves[] = {Leave::close_at_once, Leave::watch, Leave::skip_late, Leave::close_after_end};
  for (AdFillMode mode : modes) {
    for (Leave leave : leaves) {
      SCOPED_TRACE(std::string(to_string(mode)) + " / leave " + std::to_string(static_cast<int>(leave)));
      AdWorld w;
      w.ads.set_mode(mode);
      w.ads.video_network().initialize("game", false);
      auto rewarded = w.ads.sdk().create_rewarded("r");
      auto inter = w.ads.sdk().create_interstitial("i");
      Events er;
      Events ei;
      listen(*rewarded, er);
      listen(*inter, ei);
      int video_results = 0;
      int video_finished = 0;
      for (int round = 0; round < 3; ++round) {
        rewarded->load(AdRequest{});
        inter->load(AdRequest{});
        // The later check that ads did show relies on loads landing within this wait, slow mode
        // included.
        w.seconds(10.0f);
        rewarded->show();
        inter->show();  // while the rewarded one shows: must fail, not stack
        // Asked for in the same frame as the two ads above, so it may find the screen taken. It
        // must report a result all the same, which makes three results over three rounds.
        w.ads.video_network().show("rewardedVideo", ShowOptions{[&](ShowResult r) {
                                     ++video_results;
                                     if (r == ShowResult::finished) ++video_finished;
                                   }});
        // Two passes, so that an ad opening after the first one is left gets dealt with too. When
        // none is showing, the player's action has nothing to act on.
        for (int ad = 0; ad < 2; ++ad) {
          w.frames(1);
          switch (leave) {
            case Leave::close_at_once: w.ads.close_ad(); break;
            case Leave::watch: w.ads.watch_ad(); break;
            case Leave::skip_late:
              w.seconds(3.0f);
              w.ads.skip_ad();
              break;
            case Leave::close_after_end:
              // Six seconds is past the ad's end, so closing pays; the watch_ad after it then
              // tries to draw a second reward.
              w.seconds(6.0f);
              w.ads.close_ad();
              w.ads.watch_ad();
              break;
          }
          w.frames(2);
        }
        w.seconds(2.0f);
        EXPECT_TRUE(w.eng.has_focus());
        EXPECT_FALSE(w.ads.showing_full_screen());
      }
      EXPECT_EQ(er.opening, er.closed);
      EXPECT_EQ(ei.opening, ei.closed);
      EXPECT_LE(er.rewards, er.opening);
      EXPECT_LE(video_finished, 3);
      EXPECT_EQ(video_results, 3) << "every video show ends exactly once";
      // Each loss of focus needs one gain. With no fill, both counts may be zero.
      EXPECT_EQ(w.probe->lost, w.probe->gained);
      // The world's own total must agree with what the listeners heard, so a reward that is paid
      // but not delivered, or delivered twice, shows up here.
      EXPECT_EQ(w.ads.stats().rewards_paid, er.rewards + video_finished);
      if (mode != AdFillMode::nofill) {
        EXPECT_GE(er.opening + ei.opening, 2) << "ads did show";
      }
      // The one combination with an exact answer: each of the three rounds loads, is watched to
      // the end and pays, giving 3.
      if (leave == Leave::watch && mode == AdFillMode::fill) {
        EXPECT_EQ(er.rewards, 3);
      }
    }
  }
}

}  // namespace
}  // namespace services
