#pragma once
// A small pixel font built into the game, for when the system has no usable font file: capitals,
// digits, the common punctuation, arrows and the star, five by seven pixels. Lower-case letters draw as capitals.
#include <cstdint>
#include <span>

namespace engine {

struct BuiltinGlyph {
  std::uint32_t code;
  std::uint8_t rows[7];
};

inline constexpr int kBuiltinGlyphWidth = 5;
inline constexpr int kBuiltinGlyphHeight = 7;

std::span<const BuiltinGlyph> builtin_glyphs();

}  // namespace engine
