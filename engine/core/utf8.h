#pragma once
// UTF-8 checks for text that comes from outside (the command line, files, the store): well-formed
// means no stray continuation bytes, no overlong forms, no surrogates and nothing past U+10FFFF.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The length of the well-formed sequence starting at `at` (1..4), or 0 when it is malformed.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);
bool is_valid_utf8(std::string_view text);
// The text with every malformed byte written as \xNN, so it can be shown or logged safely.
std::string escape_invalid_utf8(std::string_view text);

}  // namespace engine
