/*
 * Checks how numbers and dates turn into text and back under the invariant, en-US and de-DE
 * cultures. Most tests walk a table whose rows hold a value and its exact text, and the number and
 * date tables also parse that text again, so writer and reader have to agree. A refused text gives
 * nullopt, not a partial value. The first test changes LC_ALL and LANG for the whole process and
 * leaves both unset.
 */
#include "engine/core/culture.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <climits>

namespace {

using engine::Culture;
using engine::DateTime;

const Culture kInv = Culture::invariant();
const Culture kEn = Culture::en_us();
const Culture kDe = Culture::de_de();

TEST(Culture, ChosenFromLocaleNames) {
  // The encoding and the @ modifier do not count, and a hyphen does as well as an underscore. A
  // language without a region ("de") and a locale outside the two known ones both give the
  // invariant culture.
  const std::pair<const char*, Culture> cases[] = {
      {"de_DE.UTF-8", kDe}, {"de_DE", kDe},        {"de_DE@euro", kDe}, {"de-DE", kDe},
      {"en_US.UTF-8", kEn}, {"en_US", kEn},        {"C", kInv},         {"C.UTF-8", kInv},
      {"POSIX", kInv},      {"fr_FR.UTF-8", kInv}, {"", kInv},          {"de", kInv},
  };
  for (const auto& [name, culture] : cases) {
    EXPECT_EQ(Culture::from_locale_name(name).name(), culture.name()) << name;
  }
  // Both are set, then removed one at a time, which shows the order: LC_ALL wins over LANG, and
  // with neither the culture is invariant.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(Culture::from_environment(), kDe);
  unsetenv("LC_ALL");
  EXPECT_EQ(Culture::from_environment(), kEn);
  unsetenv("LANG");
  EXPECT_EQ(Culture::from_environment(), kInv);
}

TEST(Culture, GroupedAndPlainIntegers) {
  struct Case {
    long long value;
    const char* invariant;
    const char* en;
    const char* de;
  };
  // Groups are counted from the right, so 999 gets no separator and 1000 gets one. LLONG_MIN has
  // no positive counterpart in long long, so a formatter that simply negated the value would
  // overflow on the last row.
  const Case cases[] = {
      {0, "0", "0", "0"},
      {999, "999", "999", "999"},
      {1000, "1,000", "1,000", "1.000"},
      {1250, "1,250", "1,250", "1.250"},
      {-1250, "-1,250", "-1,250", "-1.250"},
      {200, "200", "200", "200"},
      {1234567, "1,234,567", "1,234,567", "1.234.567"},
      {INT_MIN, "-2,147,483,648", "-2,147,483,648", "-2.147.483.648"},
      {LLONG_MIN, "-9,223,372,036,854,775,808", "-9,223,372,036,854,775,808", "-9.223.372.036.854.775.808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(kInv.format_grouped(c.value), c.invariant);
    EXPECT_EQ(kEn.format_grouped(c.value), c.en);
    EXPECT_EQ(kDe.format_grouped(c.value), c.de);
    EXPECT_EQ(Culture::format_plain(c.value), std::to_string(c.value));
    EXPECT_EQ(kEn.parse_integer(c.en), c.value);
    EXPECT_EQ(kDe.parse_integer(c.de), c.value);
    // Separators are optional when reading: the ungrouped digits must give the same value.
    EXPECT_EQ(kDe.parse_integer(Culture::format_plain(c.value)), c.value);
  }
}

TEST(Culture, ParsesIntegersStrictly) {
  // Blanks around the number and a leading plus are accepted. Once a separator appears, each group
  // after it needs exactly three digits, so "1,25" is too short and "1,2500" too long. A number
  // past the range is refused and does not wrap round.
  const std::tuple<const Culture*, const char*, std::optional<long long>> cases[] = {
      {&kEn, " 1,250 ", 1250},
      {&kEn, "+12", 12},
      {&kDe, "1.250", 1250},
      {&kEn, "1.250", std::nullopt},  // the decimal point of en-US is not a group separator
      {&kDe, "1,250", std::nullopt},
      {&kEn, "1,25", std::nullopt},
      {&kEn, "1,2500", std::nullopt},
      {&kEn, ",250", std::nullopt},
      {&kEn, "1,,250", std::nullopt},
      {&kEn, "1250,", std::nullopt},
      {&kEn, "", std::nullopt},
      {&kEn, "-", std::nullopt},
      {&kEn, "12a", std::nullopt},
      {&kEn, "9,223,372,036,854,775,808", std::nullopt},  // one past the largest value
  };
  for (const auto& [culture, text, expected] : cases) {
    EXPECT_EQ(culture->parse_integer(text), expected) << culture->name() << " '" << text << "'";
  }
}

TEST(Culture, FloatsAsShortestRoundTripText) {
  // The text has the fewest digits that read back as the same float, so 0.1f is "0.1" and not
  // "0.100000001". The exponent form starts at 1e7 and below 1e-4: 1234567 and 0.0001 stay plain,
  // 1e7 and 1e-5 do not. Floats get no group separators, and only the decimal separator differs
  // between cultures.
  const std::tuple<float, const char*, const char*> cases[] = {
      {0.5f, "0.5", "0,5"},
      {-0.025f, "-0.025", "-0,025"},
      {100.0f, "100", "100"},
      {0.1f, "0.1", "0,1"},
      {1234567.0f, "1234567", "1234567"},
      {1e7f, "1E+07", "1E+07"},
      {1.5e-5f, "1.5E-05", "1,5E-05"},
      {1e-5f, "1E-05", "1E-05"},
      {1e-4f, "0.0001", "0,0001"},
      {3.4028235e38f, "3.4028235E+38", "3,4028235E+38"},
      {0.0f, "0", "0"},
  };
  for (const auto& [value, en, de] : cases) {
    EXPECT_EQ(kEn.format_float(value), en);
    EXPECT_EQ(kDe.format_float(value), de);
  }
  EXPECT_EQ(kEn.format_double(0.1), "0.1");
  // Doubles keep more digits, but 1e15 is already in exponent form.
  EXPECT_EQ(kEn.format_double(1e15), "1E+15");
  EXPECT_EQ(kEn.format_float(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

TEST(Culture, DateTimeGeneralForm) {
  struct Case {
    DateTime moment;
    const char* invariant;
    const char* en;
    const char* de;
  };
  // The rows cover the turns of the 12-hour clock: hour 22 becomes 10 PM, hour 0 becomes 12 AM and
  // hour 12 stays 12 PM. In en-US, month and day lose their leading zeros, while the other two
  // cultures keep two digits.
  const Case cases[] = {
      {{2026, 12, 22, 22, 5, 0}, "12/22/2026 22:05:00", "12/22/2026 10:05:00 PM", "22.12.2026 22:05:00"},
      {{2027, 1, 5, 0, 0, 9}, "01/05/2027 00:00:09", "1/5/2027 12:00:09 AM", "05.01.2027 00:00:09"},
      {{2024, 2, 29, 12, 30, 59}, "02/29/2024 12:30:59", "2/29/2024 12:30:59 PM", "29.02.2024 12:30:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.en);
    EXPECT_EQ(kInv.format_date_time(c.moment), c.invariant);
    EXPECT_EQ(kEn.format_date_time(c.moment), c.en);
    EXPECT_EQ(kDe.format_date_time(c.moment), c.de);
    EXPECT_EQ(kInv.parse_date_time(c.invariant), c.moment);
    EXPECT_EQ(kEn.parse_date_time(c.en), c.moment);
    EXPECT_EQ(kDe.parse_date_time(c.de), c.moment);
  }
}

TEST(Culture, UnparsableDateTimesAreNotAnswers) {
  // Seconds, or the whole time, may be left out and then count as zero. Dates are checked against
  // the calendar: 2100 divides by 100 but not by 400, so it has no 29 February. A 12-hour clock
  // has no hour 0, and text after a complete date spoils it.
  const std::tuple<const Culture*, const char*, std::optional<DateTime>> cases[] = {
      {&kEn, "12/22/2026 10:05 pm", DateTime{2026, 12, 22, 22, 5, 0}},
      {&kEn, "12/22/2026", DateTime{2026, 12, 22, 0, 0, 0}},
      {&kEn, "22.12.2026 22:05:00", std::nullopt},  // saved under de-DE, read under en-US
      {&kDe, "12/22/2026 10:05:00 PM", std::nullopt},
      {&kEn, "12/22/2026 22:05:00", std::nullopt},  // en-US needs AM or PM
      {&kEn, "12/22/2026 0:05:00 AM", std::nullopt},
      {&kInv, "12/22/2026 10:05:00 PM", std::nullopt},
      {&kEn, "2/30/2026 1:00:00 AM", std::nullopt},
      {&kEn, "2/29/2100 1:00:00 AM", std::nullopt},
      {&kDe, "22.12.2026 24:00:00", std::nullopt},
      {&kDe, "22.12.2026 23:60:00", std::nullopt},
      {&kDe, "22.13.2026 23:00:00", std::nullopt},
      {&kDe, "22.12.20261 23:00:00", std::nullopt},
      {&kDe, "22.12.2026 23:00:00 extra", std::nullopt},
      {&kEn, "", std::nullopt},
      {&kEn, "garbage", std::nullopt},
  };
  for (const auto& [culture, text, expected] : cases) {
    EXPECT_EQ(culture->parse_date_time(text), expected) << culture->name() << " '" << text << "'";
  }
}

TEST(Culture, WallClockArithmetic) {
  const DateTime moment{2026, 12, 31, 23, 59, 30};
  // 1440 minutes are one day, so the time of day stays while day, month and year all roll over.
  EXPECT_EQ(engine::add_seconds(moment, 1440 * 60), (DateTime{2027, 1, 1, 23, 59, 30}));
  EXPECT_EQ(engine::add_seconds(moment, 30), (DateTime{2027, 1, 1, 0, 0, 0}));
  // The result is the second moment minus the first, so it is negative when the second is earlier.
  // 90061 s is one day, one hour, one minute and one second.
  EXPECT_EQ(engine::seconds_between(moment, engine::add_seconds(moment, -90061)), -90061);
  EXPECT_TRUE(engine::is_valid(engine::local_now()));
}

// Where glibc's locale data is installed, our separators must agree with it.
TEST(Culture, SeparatorsAgreeWithSystemLocales) {
  int checked = 0;
  for (const Culture& culture : {kEn, kDe}) {
    const std::string name = culture == kEn ? "en_US.UTF-8" : "de_DE.UTF-8";
    // Makes a separate locale object and leaves the process's own locale alone; null means the
    // locale is not installed.
    locale_t locale = newlocale(LC_NUMERIC_MASK, name.c_str(), nullptr);
    if (!locale) continue;
    // The returned text belongs to the locale object, so it has to be compared before
    // freelocale().
    EXPECT_EQ(nl_langinfo_l(THOUSEP, locale), culture.group_separator()) << name;
    EXPECT_EQ(nl_langinfo_l(RADIXCHAR, locale), culture.decimal_separator()) << name;
    freelocale(locale);
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no en_US or de_DE locale installed; the tables above stand alone";
}

}  // namespace
