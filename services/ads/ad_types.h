#pragma once
// Plain values the ad SDK's calls and events carry.
#include <map>
#include <string>
#include <vector>

namespace services {

// Where a banner view sits on screen.
enum class AdPosition { top, bottom, top_left, top_right, bottom_left, bottom_right, center };

struct AdSize {
  int width = 320;
  int height = 50;
  bool operator==(const AdSize&) const = default;
};
inline constexpr AdSize kBannerSize{320, 50};            // standard banner
inline constexpr AdSize kMediumRectangleSize{300, 250};  // medium rectangle

// What an ad load asks for: targeting keywords and free key/value extras.
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;

  AdRequest& add_keyword(std::string keyword) {
    keywords.push_back(std::move(keyword));
    return *this;
  }
  AdRequest& add_extra(std::string key, std::string value) {
    extras[std::move(key)] = std::move(value);
    return *this;
  }
};

struct AdEventArgs {};
struct AdErrorEventArgs {
  std::string message;
};
struct Reward {
  std::string type;
  double amount = 0.0;
};

}  // namespace services
