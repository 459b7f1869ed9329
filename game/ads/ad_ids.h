#pragma once
// The seven ids the ad façade is set up with; read from data/ads.json ("ids").
#include <filesystem>
#include <string>

namespace game {

struct AdIds {
  std::string _ads_app_id;
  std::string _small_banner;
  std::string _small_banner2;
  std::string _large_banner;
  std::string _interstitial_id;
  std::string _rewardVideo_id;
  std::string _video_network_id;
};

// A missing file or key leaves that id empty and logs a warning.
AdIds load_ad_ids(const std::filesystem::path& ads_json);

}  // namespace game
