/*
 * Parses numbers strictly: the whole text must be used, so "12x" fails, and out-of-range, infinite
 * or NaN input returns false instead of throwing.
 */
#include "app/scenario/step_args.h"

#include <cmath>

namespace app {

bool parse_int(const std::string& text, int& value) {
  try {
    std::size_t used = 0;
    value = std::stoi(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

bool parse_float(const std::string& text, float& value) {
  try {
    std::size_t used = 0;
    value = std::stof(text, &used);
    return used == text.size() && std::isfinite(value);
  } catch (...) {
    return false;
  }
}

}  // namespace app
