#include "services/url/url_opener.h"

#include "engine/core/log.h"

namespace services {

namespace {
constexpr std::string_view kStoreScheme = "market://";

bool starts_with_ci(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Spaces and control characters could split a link into arguments or headers of whatever opens it.
bool has_unsafe_characters(std::string_view url) {
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return true;
  }
  return false;
}
std::string printable(std::string_view url) {
  std::string out(url);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}
}  // namespace

UrlOpener::UrlOpener(std::string store_web_prefix) : store_web_prefix_(std::move(store_web_prefix)) {}

std::optional<std::string> UrlOpener::translate(std::string_view url) const {
  if (url.empty() || has_unsafe_characters(url)) return std::nullopt;
  if (starts_with_ci(url, "https://") || starts_with_ci(url, "http://")) {
    const auto rest = url.substr(url.find("://") + 3);
    if (rest.empty()) return std::nullopt;
    return std::string(url);
  }
  if (starts_with_ci(url, kStoreScheme)) {
    const auto rest = url.substr(kStoreScheme.size());
    if (rest.empty() || store_web_prefix_.empty()) return std::nullopt;
    return store_web_prefix_ + std::string(rest);
  }
  return std::nullopt;
}

bool UrlOpener::open(std::string_view url) {
  const std::optional<std::string> link = translate(url);
  if (!link) {
    engine::log_warning("url: refused to open \"" + printable(url) + "\"");
    return false;
  }
  opened_.push_back(*link);
  if (!platform_open_) {
    engine::log_info("url: would open " + *link);
    return true;
  }
  if (!platform_open_(*link)) {
    engine::log_warning("url: the platform could not open " + *link);
    return false;
  }
  engine::log_info("url: opened " + *link);
  return true;
}

std::string url_encode(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace services
