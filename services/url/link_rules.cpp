/*
 * Checks links by their text alone, with no network access or full URL parsing. link_problem()
 * looks at the scheme first, then for something after it, then length, then characters, and
 * returns the first failure as its message.
 */
#include "services/url/link_rules.h"

namespace services {
namespace {

// Spaces and control characters could split a link into arguments or headers of whatever opens it.
bool has_unsafe_characters(std::string_view url) {
  // Unsigned, so UTF-8 bytes from 0x80 up can't turn negative and be taken for control characters.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return true;
  }
  return false;
}

}  // namespace

bool has_scheme(std::string_view text, std::string_view scheme) {
  if (text.size() < scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != scheme[i]) return false;
  }
  return true;
}

std::optional<std::string> link_problem(std::string_view link, LinkKind kind) {
  const bool https = has_scheme(link, "https://");
  const bool store = kind == LinkKind::data_link && has_scheme(link, "market://");
  const bool http = kind == LinkKind::web && has_scheme(link, "http://");
  if (!https && !store && !http) {
    switch (kind) {
      case LinkKind::web: return std::string("expected an http:// or https:// link");
      case LinkKind::https: return std::string("expected an https:// link");
      case LinkKind::data_link: return std::string("expected a link starting with https:// or market://");
    }
  }
  if (link.size() <= link.find("://") + 3) {
    return std::string(store ? "expected a page after market://" : "expected a host after ://");
  }
  if (link.size() > kMaxUrlLength) {
    return "expected a link of at most " + std::to_string(kMaxUrlLength) + " characters";
  }
  if (has_unsafe_characters(link)) return std::string("expected a link without spaces or control characters");
  return std::nullopt;
}

}  // namespace services
