/*
 * Runs short scenario scripts through the app's step registry on a headless runtime and checks the
 * ads from the outside: the report, input focus and the ad widgets on screen. The fixture
 * registers all steps and an "AdsHome" scene holding the ads façade, which each script loads
 * before it shows an ad. One runtime serves all run() calls of a test, so a later script continues
 * where the previous one stopped.
 */
#include <gtest/gtest.h>

#include "app/runtime.h"
#include "app/scenario/steps.h"
#include "engine/ui/ui_find.h"
#include "game/ads/_ads_manager.h"
#include "game/ads/ad_ids.h"
#include "services/ads/test_ad_backend.h"

namespace {

app::Options headless() {
  app::Options o;
  o.headless = true;
  return o;
}

struct AdsScenario : ::testing::Test {
  AdsScenario() : runtime(headless()) {
    // The counter is static and would otherwise carry over from an earlier test.
    game::_ads_manager::InterstitalRequested = 0;
    app::add_all_steps(steps);
    const game::AdIds ids{"app", "s1", "s2", "large", "inter", "reward", "video"};
    runtime.engine().register_scene(
        "AdsHome", [ids](engine::Scene& s) { s.create_object("Ads").add_component<game::_ads_manager>(ids); });
  }
  app::ScenarioResult run(const std::string& text) { return app::run_scenario(text, "ads.scn", steps, runtime); }
  app::StepRegistry steps;
  app::Runtime runtime;
};

TEST_F(AdsScenario, ShowsATestInterstitialAndClosesIt) {
  auto r =
      run("ads fill\n"
          "load AdsHome\n"
          "wait 1\n"
          "ad show interstitial\n"
          "expect ad interstitial\n"
          "ad close\n"
          "expect ad none\n");
  EXPECT_TRUE(r.passed) << r.report.dump(2);
  // Steps are numbered from 0, so index 3 is "ad show interstitial".
  EXPECT_TRUE(r.report["steps"][3]["seen"]["shown"].get<bool>());
  EXPECT_TRUE(runtime.engine().has_focus());
}

TEST_F(AdsScenario, AWatchedRewardedAdPaysOnceAndASkippedOneNothing) {
  auto r =
      run("load AdsHome\n"
          "wait 1\n"
          "ad show rewarded\n"
          "expect ad rewarded\n"
          "ad watch\n"
          "wait 1\n"
          "ad show rewarded\n"
          "ad skip\n"
          "expect ad none\n");
  EXPECT_TRUE(r.passed) << r.report.dump(2);
  // Index 7 is "ad skip", the step that ends the second ad. The total is still 1, so the skipped
  // ad added nothing to the watched one.
  EXPECT_EQ(r.report["steps"][7]["seen"]["ad_rewards_paid"], 1);
}

TEST_F(AdsScenario, FailedLoadsLeaveNothingToShowOrClose) {
  auto r = run("ads fail\nload AdsHome\nwait 1\nad show interstitial\nexpect ad none\nad close\n");
  EXPECT_FALSE(r.passed);
  EXPECT_FALSE(r.report["steps"][3]["seen"]["shown"].get<bool>());
  // Index 5 is "ad close", which reports an error when no ad is up.
  EXPECT_NE(r.report["steps"][5]["error"].get<std::string>().find("no full-screen ad"), std::string::npos);
}

TEST_F(AdsScenario, TheInterstitialsCloseButtonAppearsAfterTheWaitAndCloses) {
  ASSERT_TRUE(run("load AdsHome\nwait 1\nad show interstitial\nframes 2\n").passed);
  engine::Engine& eng = runtime.engine();
  EXPECT_TRUE(engine::is_visible(eng, "TestAdScreen"));
  EXPECT_EQ(engine::text_of(eng, "TestAdTitle"), "Test ad");
  // The button stays hidden at first; 2.5 s later it is there and can be tapped.
  EXPECT_FALSE(engine::is_visible(eng, "TestAdClose"));
  EXPECT_FALSE(eng.has_focus());
  ASSERT_TRUE(run("wait 2.5\n").passed);
  ASSERT_TRUE(engine::is_visible(eng, "TestAdClose"));
  EXPECT_EQ(engine::tap(eng, "TestAdClose"), engine::TapOutcome::done);
  ASSERT_TRUE(run("frames 3\nexpect ad none\n").passed);
  EXPECT_FALSE(engine::is_visible(eng, "TestAdScreen"));
  EXPECT_TRUE(eng.has_focus());
}

TEST_F(AdsScenario, BannersShowAsTestAdStrips) {
  ASSERT_TRUE(run("load AdsHome\n").passed);
  game::_ads_manager::Instance()->SmallBannerShow(services::AdPosition::top);
  ASSERT_TRUE(run("wait 1\n").passed);
  EXPECT_TRUE(engine::is_visible(runtime.engine(), "TestAdBanner0"));
  EXPECT_EQ(engine::text_of(runtime.engine(), "TestAdBanner0/Text"), "Test ad");
  // Goes straight to the façade, so the frames in the next script give the strip time to
  // disappear.
  game::_ads_manager::Instance()->HideSmallBanner();
  ASSERT_TRUE(run("frames 2\n").passed);
  EXPECT_FALSE(engine::is_visible(runtime.engine(), "TestAdBanner0"));
}

TEST_F(AdsScenario, ABadModeIsRefused) {
  // An unknown mode has to fail the run rather than be ignored.
  auto r = run("ads sometimes\n");
  EXPECT_FALSE(r.passed);
}

}  // namespace
