#pragma once
// What a link must be for the game to hand it to the platform's opener. One set of rules for the
// opener, for the loaders that read links from data files and for `validate`, so a data file that
// validates never holds a link the game then refuses.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// Longer links are refused: no link of the game comes near it, and a browser may cut them.
inline constexpr std::size_t kMaxUrlLength = 2048;

enum class LinkKind {
  web,        // http:// or https://
  https,      // https:// only (the store page prefix)
  data_link,  // a link a data file names: https://, or a store link market://...
};

// Why `link` is not a link of that kind (a few words starting with "expected"), or nothing when it
// is one. Schemes are matched without regard to case; a web link needs a host after "://"; no link
// holds spaces or control characters or runs over kMaxUrlLength.
std::optional<std::string> link_problem(std::string_view link, LinkKind kind);

// Whether `text` starts with `scheme` ("https://"), without regard to case.
bool has_scheme(std::string_view text, std::string_view scheme);

}  // namespace services
