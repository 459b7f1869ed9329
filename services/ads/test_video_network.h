#pragma once
// The test ad backend's video network: one placement, "rewardedVideo", filled after initialisation
// and again after every show; an unfilled placement asks again after video_refill_retry_s.
#include <string>

#include "services/ads/video_ad_network.h"

namespace services {

class TestAdBackend;

class TestVideoNetwork : public VideoAdNetwork {
 public:
  static constexpr const char* kPlacement = "rewardedVideo";

  explicit TestVideoNetwork(TestAdBackend& backend);
  void initialize(const std::string& game_id, bool test_mode) override;
  bool is_initialized() const override { return initialized_; }
  bool is_ready(std::string_view placement) const override;
  void show(std::string_view placement, ShowOptions options) override;

  // The fill mode changed: an unfilled placement asks again now.
  void mode_changed();
  const std::string& game_id() const { return game_id_; }
  bool test_mode() const { return test_mode_; }

 private:
  void refill();
  void fail(const ShowOptions& options);

  TestAdBackend& backend_;
  unsigned long long token_;       // shows and their results
  unsigned long long fill_token_;  // initialisation and fills
  std::string game_id_;
  bool test_mode_ = false;
  bool initializing_ = false;
  bool initialized_ = false;
  bool filled_ = false;
  bool filling_ = false;
  bool showing_ = false;
};

}  // namespace services
