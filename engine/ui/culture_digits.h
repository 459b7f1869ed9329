#pragma once
// Numbers and dates in a culture whose own digits the UI font cannot draw (Myanmar's, Bengali's
// with DejaVu Sans) would show as rows of '?'; such a culture writes 0-9 instead. Kept apart from
// the font and the culture: it only weighs what the one writes against what the other can draw.
#include "engine/core/culture.h"

namespace engine {

class Font;

// `culture`, or the same culture with Latin digits when the font lacks a glyph its numbers use (the
// dates take the same digits; their words are another matter).
Culture culture_the_font_can_write(const Culture& culture, const Font& font);

}  // namespace engine
