#pragma once
// The ad façade: the one gateway between the game and its two ad sources (the ad SDK's three
// banner slots, interstitial and rewarded ad, and the video network's "rewardedVideo" placement).
// One instance lives for the whole run: the first one created becomes Instance() and moves to the
// persistent scene; any later copy destroys its own object at creation.
//
// Ownership: the façade owns its banner views, the interstitial and the rewarded ad. The ad
// services are reached through the engine (services::AdSdk, services::VideoAdNetwork); without
// them every call does nothing.
//
// Failed loads of the interstitial and the rewarded ad are tried again after a growing delay
// (kRetryDelays, real seconds, last one repeated). A retry continues the load that failed, so
// InterstitalRequested is left as it is: still one load between two shows. An interstitial that
// fails to show is handled like a close (HandleInterstitialClosed), so the step waiting behind it runs.
//
// The close dispatch, the reward payout and the focus handling (HandleInterstitialClosed,
// HandleUserEarnedReward, HandleShowResult, GetReward, AdsClosed, gamePause, loading, next,
// focusin, on_focus) live in _ads_manager_dispatch.cpp.
#include <array>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ads/ad_ids.h"
#include "services/ads/ad_sdk.h"
#include "services/ads/video_ad_network.h"

namespace engine {
class Engine;
}

namespace game {

class _ads_manager : public engine::Component {
 public:
  static constexpr const char* kVideoPlacement = "rewardedVideo";
  static constexpr std::array<float, 5> kRetryDelays{5.0f, 10.0f, 20.0f, 40.0f, 60.0f};

  explicit _ads_manager(AdIds ids = {});
  ~_ads_manager() override;

  // The live façade, or nullptr before the first one is created.
  static _ads_manager* Instance();
  // As above; when unset, adopts the first _ads_manager among the loaded scene objects.
  static _ads_manager* Instance(engine::Engine& engine);

  void Init();

  void SmallBannerShow(services::AdPosition pos);
  void SmallBannerShow2(services::AdPosition pos);
  void LargeBannerShow();
  void HideSmallBanner();
  void HideSmallBanner2();
  void HideLargeBanner();

  void RequestInterstitial();
  void RequestRewardBasedVideo();
  void ShowRewardedVideo();

  // Banner events (they do nothing).
  void HandleAdLoaded(services::AdObject& sender, const services::AdEventArgs& args);
  void HandleAdFailedToLoad(services::AdObject& sender, const services::AdErrorEventArgs& args);
  void HandleAdOpened(services::AdObject& sender, const services::AdEventArgs& args);
  void HandleAdClosed(services::AdObject& sender, const services::AdEventArgs& args);
  // Interstitial events.
  void HandleInterstitialLoaded(services::AdObject& sender, const services::AdEventArgs& args);
  void HandleInterstitialFailedToLoad(services::AdObject& sender, const services::AdErrorEventArgs& args);
  void HandleInterstitialOpened(services::AdObject& sender, const services::AdEventArgs& args);
  void HandleInterstitialFailedToShow(services::AdObject& sender, const services::AdErrorEventArgs& args);
  // Rewarded-ad events.
  void HandleRewardedAdLoaded(services::AdObject& sender, const services::AdEventArgs& args);
  void HandleRewardedAdFailedToLoad(services::AdObject& sender, const services::AdErrorEventArgs& args);
  void HandleRewardedAdOpening(services::AdObject& sender, const services::AdEventArgs& args);
  void HandleRewardedAdFailedToShow(services::AdObject& sender, const services::AdErrorEventArgs& args);
  void HandleRewardedAdClosed(services::AdObject& sender, const services::AdEventArgs& args);

  // Close dispatch, rewards and focus (_ads_manager_dispatch.cpp).
  void HandleInterstitialClosed(services::AdObject& sender, const services::AdEventArgs& args);
  void HandleUserEarnedReward(services::AdObject& sender, const services::Reward& reward);
  void GetReward();
  void focusin();
  void on_focus(bool has_focus) override;

  void on_create() override;

  // Read by callers: loaded state of both, and the interstitial's show (see interstitial_show.h).
  std::unique_ptr<services::RewardedAd> rewardedAd;
  std::unique_ptr<services::InterstitialAd> interstitial;
  // Interstitial requests since the interstitial was last shown; callers set it to 0 on a show.
  static int InterstitalRequested;

  bool banner_in_slot(int slot) const;  // 0, 1: small banners; 2: large banner
  float next_retry_delay(int failures) const;

 private:
  void HandleShowResult(services::ShowResult result);
  void AdsClosed();
  void gamePause();
  void loading();
  void next();
  engine::Sequence FocusRegained();  // focusin after 0.25 real seconds

  services::AdRequest CreateAdRequest() const;
  void ShowBanner(std::unique_ptr<services::BannerView>& slot, const std::string& unit_id, services::AdSize size,
                  services::AdPosition pos);
  void LoadInterstitial();
  void ScheduleRetry(int& failures, int& sequence_id, void (_ads_manager::*load)());
  engine::Sequence RetryAfter(float delay_s, int* sequence_id, void (_ads_manager::*load)());
  services::AdSdk* sdk() const;
  services::VideoAdNetwork* video() const;

  static engine::Ref<_ads_manager> _instance;

  std::unique_ptr<services::BannerView> SmallBannerView;
  std::unique_ptr<services::BannerView> SmallBannerView2;
  std::unique_ptr<services::BannerView> LargeBannerView;
  std::string _ads_app_id;  // held for the SDK's set-up; passed to none of the calls below
  std::string _small_banner;
  std::string _small_banner2;
  std::string _large_banner;
  std::string _interstitial_id;
  std::string _rewardVideo_id;
  std::string _video_network_id;
  bool duplicate_ = false;  // a later copy, destroying itself
  int interstitial_failures_ = 0;
  int rewarded_failures_ = 0;
  int interstitial_retry_ = 0;  // running retry sequence, 0 when none
  int rewarded_retry_ = 0;
  int focus_sequence_ = 0;  // the pending focusin, 0 when none
};

}  // namespace game
