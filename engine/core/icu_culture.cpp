/*
 * Writes and reads numbers and wall-clock moments in a culture's own form through ICU. Nothing is
 * kept between calls: each one builds its locale, formatter and calendar again from the culture
 * name. That name should first have been through canonical_name, whose hyphenated tag is what the
 * other methods turn back into a locale. Dates travel in both directions as an ICU time in GMT, so
 * the formatter and the calendar must stay in the same zone. ICU failures come back as empty text,
 * std::nullopt or a plain fallback.
 */
#include "engine/core/icu_culture.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace engine {
namespace {

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Both parsers measure success against the length of this trimmed text, so surrounding spaces
// never count as unread input.
icu::UnicodeString trimmed(std::string_view text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  return u.trim();
}

// A tag ICU rejects gives the root locale, so callers get a usable locale and need no error path
// here.
icu::Locale locale_of(const std::string& culture) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(culture, status);
  return U_SUCCESS(status) ? locale : icu::Locale::getRoot();
}

// Compares whole base names ("fr_FR"), so a language with data does not vouch for a region without
// it; canonical_name makes that second check itself.
bool has_data(const icu::Locale& wanted) {
  int32_t count = 0;
  const icu::Locale* available = icu::Locale::getAvailableLocales(count);
  for (int32_t i = 0; i < count; ++i) {
    if (std::string_view(available[i].getBaseName()) == wanted.getBaseName()) return true;
  }
  return false;
}

// Back to the hyphenated form, "fr_FR" to "fr-FR". A failure gives the empty name, which
// canonical_name's callers read as unknown.
std::string tag_of(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::string tag = locale.toLanguageTag<std::string>(status);
  return U_SUCCESS(status) ? tag : std::string();
}

// A wall-clock moment as ICU time, read as GMT so no zone or daylight-saving shift enters.
std::unique_ptr<icu::Calendar> gmt_calendar() {
  UErrorCode status = U_ZERO_ERROR;
  auto calendar = std::make_unique<icu::GregorianCalendar>(*icu::TimeZone::getGMT(), status);
  if (U_FAILURE(status)) return nullptr;
  // Proleptic Gregorian, as DateTime is.
  calendar->setGregorianChange(-8.64e15, status);
  return calendar;
}

// The creation status is checked before the format is touched. GMT has to match gmt_calendar, or
// the hours would shift between the two. Non-lenient parsing refuses a month 13 instead of rolling
// it into the next year.
std::unique_ptr<icu::DateFormat> prepared(std::unique_ptr<icu::DateFormat> format, UErrorCode status) {
  if (U_FAILURE(status) || !format) return nullptr;
  format->setTimeZone(*icu::TimeZone::getGMT());
  format->setLenient(false);
  return format;
}

// The skeleton only names the wanted fields; ICU picks their order and punctuation for the
// culture.
std::unique_ptr<icu::DateFormat> date_format(const std::string& culture, const char* skeleton) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString(skeleton), locale_of(culture), status));
  return prepared(std::move(format), status);
}

// Passing kNone as the date style selects the time pattern. Only a SimpleDateFormat can give its
// pattern, so any other kind leaves the result empty and general_format then gives up.
icu::UnicodeString pattern_of(icu::DateFormat::EStyle date, icu::DateFormat::EStyle time, const icu::Locale& locale) {
  std::unique_ptr<icu::DateFormat> format(date == icu::DateFormat::kNone
                                              ? icu::DateFormat::createTimeInstance(time, locale)
                                              : icu::DateFormat::createDateInstance(date, locale));
  icu::UnicodeString pattern;
  if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get())) simple->toPattern(pattern);
  return pattern;
}

// The general form: the culture's short date with the year widened to four digits, one space, and
// its time to the second (the medium time form; the long one adds a zone). The spaces ICU puts
// inside the time ("9:05:09\u202FPM") are plain ones, as a person types them.
std::unique_ptr<icu::DateFormat> general_format(const std::string& culture) {
  const icu::Locale locale = locale_of(culture);
  const icu::UnicodeString date = pattern_of(icu::DateFormat::kShort, icu::DateFormat::kNone, locale);
  const icu::UnicodeString time = pattern_of(icu::DateFormat::kNone, icu::DateFormat::kMedium, locale);
  if (date.isEmpty() || time.isEmpty()) return nullptr;
  icu::UnicodeString pattern;
  bool quoted = false;
  for (int32_t i = 0; i < date.length(); ++i) {
    const char16_t c = date.charAt(i);
    // Apostrophes enclose literal text in an ICU pattern, and a y in there is a letter to print,
    // not a year. A doubled apostrophe flips the flag twice and so changes nothing.
    if (c == u'\'') quoted = !quoted;
    if (quoted || c != u'y') {
      pattern.append(c);
      continue;
    }
    while (i + 1 < date.length() && date.charAt(i + 1) == u'y') ++i;
    // The whole run of y becomes one four-digit year: "M/d/yy" turns into "M/d/yyyy", the inner
    // loop having stepped over the second y.
    pattern.append(u"yyyy");
  }
  pattern.append(u' ');
  for (int32_t i = 0; i < time.length(); ++i) {
    const char16_t c = time.charAt(i);
    pattern.append(c == u'\u202F' || c == u'\u00A0' ? u' ' : c);
  }
  UErrorCode status = U_ZERO_ERROR;
  auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
  return prepared(std::move(format), status);
}

class IcuCultureBackend final : public CultureBackend {
 public:
  std::string canonical_name(std::string_view locale) const override {
    // Cuts the encoding and modifier: "fr_FR.UTF-8" becomes "fr_FR", then "fr-FR" below, since
    // language tags are joined by hyphens.
    std::string name(locale.substr(0, locale.find_first_of(".@")));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    for (char& c : name) c = c == '_' ? '-' : c;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale wanted = icu::Locale::forLanguageTag(name, status);
    if (U_FAILURE(status) || wanted.isBogus() || *wanted.getLanguage() == '\0') return {};
    if (has_data(wanted)) return tag_of(wanted);
    // A region ICU has no data for still gets its language's forms.
    const icu::Locale language(wanted.getLanguage());
    return has_data(language) ? tag_of(language) : std::string();
  }

  std::string format_grouped(const std::string& culture, long long value) const override {
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = icu::number::NumberFormatter::withLocale(locale_of(culture))
                               .precision(icu::number::Precision::integer())
                               .formatInt(static_cast<int64_t>(value), status);
    const std::string text = utf8(formatted.toString(status));
    return U_SUCCESS(status) ? text : std::to_string(value);
  }

  std::optional<long long> parse_integer(const std::string& culture, std::string_view text) const override {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale_of(culture), status));
    if (U_FAILURE(status) || !format) return std::nullopt;
    // Parsing stops at the decimal separator, so "12.5" in en-US ends at index 2 of 4 and is
    // refused below, not cut to 12.
    format->setParseIntegerOnly(true);
    format->setLenient(false);
    const icu::UnicodeString input = trimmed(text);
    if (input.isEmpty()) return std::nullopt;
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(input, result, position);
    // A number too large for 64 bits comes back as a double, so the type test refuses it instead
    // of returning a rounded value.
    const bool whole = result.getType() == icu::Formattable::kLong || result.getType() == icu::Formattable::kInt64;
    if (position.getIndex() != input.length() || !whole) return std::nullopt;
    return static_cast<long long>(result.getInt64());
  }

  std::string decimal_separator(const std::string& culture) const override {
    return symbol(culture, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, ".");
  }
  std::string group_separator(const std::string& culture) const override {
    return symbol(culture, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, ",");
  }

  std::string format_date_time(const std::string& culture, const DateTime& t) const override {
    auto format = general_format(culture);
    auto calendar = gmt_calendar();
    if (!format || !calendar) return {};
    // A new calendar holds the current time; clearing it drops the milliseconds, which the set
    // call does not cover.
    calendar->clear();
    // ICU counts months from 0, so December goes in as 11; parse_date_time adds the 1 back.
    calendar->set(t.year, t.month - 1, t.day, t.hour, t.minute, t.second);
    UErrorCode status = U_ZERO_ERROR;
    const UDate when = calendar->getTime(status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString out;
    format->format(when, out);
    return utf8(out);
  }

  std::optional<DateTime> parse_date_time(const std::string& culture, std::string_view text) const override {
    const icu::UnicodeString input = trimmed(text);
    if (input.isEmpty()) return std::nullopt;
    // The general form, then the forms earlier versions wrote (date and time joined by ICU's own
    // pattern, without seconds, the date alone).
    for (const char* skeleton : {"", "yMdjms", "yMdjm", "yMd"}) {
      auto format = *skeleton ? date_format(culture, skeleton) : general_format(culture);
      auto calendar = gmt_calendar();
      if (!format || !calendar) return std::nullopt;
      icu::ParsePosition position(0);
      const UDate when = format->parse(input, position);
      // A form that fails, or matches only the start of the text, gives way to the next one. The
      // first to consume all of it wins.
      if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) continue;
      UErrorCode status = U_ZERO_ERROR;
      calendar->setTime(when, status);
      DateTime t;
      // The extended year is one continuous count across eras, whereas the plain year field would
      // need the era beside it.
      t.year = calendar->get(UCAL_EXTENDED_YEAR, status);
      t.month = calendar->get(UCAL_MONTH, status) + 1;
      t.day = calendar->get(UCAL_DATE, status);
      t.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
      t.minute = calendar->get(UCAL_MINUTE, status);
      t.second = calendar->get(UCAL_SECOND, status);
      // The status carries through all the reads above, so one check covers them. A date alone
      // arrives here as midnight.
      if (U_SUCCESS(status)) return t;
    }
    return std::nullopt;
  }

 private:
  // The symbol may be more than one byte, as with the U+202F that groups fr-FR numbers, hence a
  // string. The fallback serves only when ICU cannot load the culture's symbols.
  static std::string symbol(const std::string& culture, icu::DecimalFormatSymbols::ENumberFormatSymbol which,
                            const char* fallback) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(locale_of(culture), status);
    return U_SUCCESS(status) ? utf8(symbols.getConstSymbol(which)) : fallback;
  }
};

}  // namespace

const CultureBackend& icu_culture_backend() {
  // Built on the first call and shared from then on, which suits an object with no fields.
  static const IcuCultureBackend backend;
  return backend;
}

}  // namespace engine
