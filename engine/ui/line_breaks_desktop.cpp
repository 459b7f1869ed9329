/*
 * Converts the text to UTF-16 for ICU's line iterator and maps the offsets it reports back to code
 * point indices.
 */
#include <unicode/ubrk.h>
#include <unicode/utf16.h>

#include "engine/ui/line_breaks.h"

namespace engine {

std::vector<bool> line_break_opportunities(const std::vector<std::uint32_t>& text) {
  std::vector<bool> breaks(text.size(), false);
  std::vector<UChar> utf16;
  std::vector<std::size_t> code_point_at;  // of each UTF-16 unit
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Values beyond Unicode's range become U+FFFD, which still takes one unit, so indices stay
    // aligned.
    const UChar32 c = text[i] <= 0x10FFFF ? static_cast<UChar32>(text[i]) : 0xFFFD;
    if (U_IS_BMP(c)) {
      utf16.push_back(static_cast<UChar>(c));
      code_point_at.push_back(i);
    } else {
      utf16.push_back(U16_LEAD(c));
      utf16.push_back(U16_TRAIL(c));
      // Both surrogates point to the same code point: in "a", space, U+1F600, space, "b", unit 5
      // maps to index 4.
      code_point_at.insert(code_point_at.end(), 2, i);
    }
  }
  if (utf16.empty()) return breaks;
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* it = ubrk_open(UBRK_LINE, "", utf16.data(), static_cast<int32_t>(utf16.size()), &status);
  if (U_FAILURE(status) || !it) {
    // Without an iterator, lines break only after a run of spaces.
    for (std::size_t i = 1; i < text.size(); ++i) breaks[i] = text[i - 1] == ' ' && text[i] != ' ';
    return breaks;
  }
  for (int32_t at = ubrk_first(it); at != UBRK_DONE; at = ubrk_next(it)) {
    // ICU also reports the start and the end of the text; the end would index past code_point_at.
    if (at > 0 && static_cast<std::size_t>(at) < utf16.size())
      breaks[code_point_at[static_cast<std::size_t>(at)]] = true;
  }
  ubrk_close(it);
  return breaks;
}

}  // namespace engine
