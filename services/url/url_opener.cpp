/*
 * Turns a link from the game into one the platform may open, and keeps a record of those opened.
 * open() leaves the decision to translate(), which has no side effects, and then calls the
 * platform callback if one is set. Refusals and platform failures are logged and return false,
 * leaving opened_ untouched.
 */
#include "services/url/url_opener.h"

#include "engine/core/log.h"

namespace services {

namespace {
constexpr std::string_view kStoreScheme = "market://";

// Swaps control characters for question marks, so a line break in a refused link can't start a log
// line of its own.
std::string printable(std::string_view url) {
  std::string out(url);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

bool is_web_link(std::string_view url) { return !link_problem(url, LinkKind::web); }

// What a log line shows of a link: never more than a sane length, never a control character.
std::string shown(std::string_view url) {
  constexpr std::size_t kShown = 200;
  return printable(url.substr(0, kShown)) + (url.size() > kShown ? "..." : "");
}
}  // namespace

UrlOpener::UrlOpener(std::string store_web_prefix) : store_web_prefix_(std::move(store_web_prefix)) {}

std::optional<std::string> UrlOpener::translate(std::string_view url) const {
  if (url.empty() || url.size() > kMaxUrlLength) return std::nullopt;
  std::string link;
  if (has_scheme(url, "https://") || has_scheme(url, "http://")) {
    link = std::string(url);
  } else if (has_scheme(url, kStoreScheme)) {
    const auto rest = url.substr(kStoreScheme.size());
    if (rest.empty()) return std::nullopt;
    link = store_web_prefix_ + std::string(rest);
  }
  // The final link passes the same checks: a prefix from a data file is outside input too.
  if (!is_web_link(link)) return std::nullopt;
  return link;
}

bool UrlOpener::open(std::string_view url) {
  const std::optional<std::string> link = translate(url);
  if (!link) {
    engine::log_warning("url: refused to open \"" + shown(url) + "\"");
    return false;
  }
  if (!platform_open_) {
    // With no platform callback an accepted link counts as opened, so callers get true and
    // opened() lists it.
    opened_.push_back(*link);
    engine::log_info("url: would open " + *link);
    return true;
  }
  if (!platform_open_(*link)) {
    engine::log_warning("url: the platform could not open " + shown(*link));
    return false;
  }
  opened_.push_back(*link);
  engine::log_info("url: opened " + *link);
  return true;
}

std::string url_encode(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Worst case, where each byte becomes three characters.
  out.reserve(text.size() * 3);
  // Works on bytes, so a two-byte UTF-8 letter gives two escapes. Unsigned keeps c >> 4 within 0
  // to 15, a valid index into kHex.
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      // An ampersand, 0x26, becomes %26 and so can't begin a new query parameter.
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace services
