#pragma once
// Where a line of UI text may break. The desktop asks ICU, which knows every script's rules (after a
// space or a hyphen, between ideographs, never before closing punctuation); the browser breaks after
// spaces and hyphens, which covers the game's own texts.
#include <cstdint>
#include <vector>

namespace engine {

// breaks[i] is true where a new line may start at code point i (never at 0).
std::vector<bool> line_break_opportunities(const std::vector<std::uint32_t>& text);

}  // namespace engine
