#pragma once
// The test ad backend's ad SDK: creates banner views, interstitials and rewarded ads whose loads and
// shows are timed and decided by the TestAdBackend.
#include "services/ads/ad_sdk.h"

namespace services {

class TestAdBackend;

class TestAdSdk : public AdSdk {
 public:
  explicit TestAdSdk(TestAdBackend& backend) : backend_(backend) {}
  std::unique_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size, AdPosition position) override;
  std::unique_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) override;
  std::unique_ptr<RewardedAd> create_rewarded(const std::string& unit_id) override;

 private:
  TestAdBackend& backend_;
};

}  // namespace services
