#pragma once
// Reading a step's words as numbers: the whole word must be the number (no trailing text) and a
// float must be finite.
#include <string>

namespace app {

bool parse_int(const std::string& text, int& value);
bool parse_float(const std::string& text, float& value);

}  // namespace app
