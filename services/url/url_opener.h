#pragma once
// Opens links for the game: http and https as they are, store links ("market://details?id=...")
// as the store's https page (store_web_prefix + the part after "market://"). Any other scheme, a
// link with spaces or control characters, a link over kMaxUrlLength, or a final link (prefix
// included) that fails the same checks is refused with a log line. The actual opening is a
// callback the app sets (the platform's URL opening); without one the link is only logged.
// Reached as engine().get<services::UrlOpener>().
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/url/link_rules.h"

namespace services {

class UrlOpener {
 public:
  using PlatformOpen = std::function<bool(const std::string& url)>;

  explicit UrlOpener(std::string store_web_prefix);

  void set_platform_open(PlatformOpen open) { platform_open_ = std::move(open); }
  // True when the link was accepted and handed to the platform (and it reported success).
  bool open(std::string_view url);
  // The link the platform is given, or nothing when it is refused.
  std::optional<std::string> translate(std::string_view url) const;

  // Every link handed over that the platform reported opened (all accepted ones without a platform).
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::string store_web_prefix_;
  PlatformOpen platform_open_;
  std::vector<std::string> opened_;
};

// Percent-encodes everything but unreserved characters (RFC 3986), for query values.
std::string url_encode(std::string_view text);

}  // namespace services
