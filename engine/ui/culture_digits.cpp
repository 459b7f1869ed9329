/*
 * Checks a culture's number sample against the font; one missing glyph brings Latin digits.
 */
#include "engine/ui/culture_digits.h"

#include "engine/ui/font.h"

namespace engine {

Culture culture_the_font_can_write(const Culture& culture, const Font& font) {
  return font.draws(culture.number_sample()) ? culture : culture.with_latin_digits();
}

}  // namespace engine
