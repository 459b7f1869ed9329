#pragma once
// What the UI font's atlas holds, shared by the font's rasterisers: Latin-1 from the space up, a few
// symbols and the digits and separators the cultures' numbers and dates use.
#include <cstdint>
#include <span>

namespace engine::font_glyph_set {

inline constexpr int kAtlasSize = 2048;
inline constexpr int kFirstChar = 32;
inline constexpr int kLatinCount = 256 - kFirstChar;
// Beyond Latin-1: the symbols the HUD and menus use (bullet, ellipsis, euro, arrows, star, check
// mark), then what the cultures' numbers and dates hold: thin and narrow no-break spaces, the
// apostrophe of Swiss grouping, the minus sign, the Arabic separators and the Arabic-Indic and
// Persian digits.
inline constexpr int kExtra[] = {0x2022, 0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713,
                                 0xFFFD, 0x2009, 0x202F, 0x2019, 0x2212, 0x066B, 0x066C, 0x0660, 0x0661,
                                 0x0662, 0x0663, 0x0664, 0x0665, 0x0666, 0x0667, 0x0668, 0x0669, 0x06F0,
                                 0x06F1, 0x06F2, 0x06F3, 0x06F4, 0x06F5, 0x06F6, 0x06F7, 0x06F8, 0x06F9};

// Every code point of the set, Latin-1 first.
template <typename F>
void for_each_code_point(F&& f) {
  for (int i = 0; i < kLatinCount; ++i) f(static_cast<std::uint32_t>(kFirstChar + i));
  for (int cp : kExtra) f(static_cast<std::uint32_t>(cp));
}

}  // namespace engine::font_glyph_set
