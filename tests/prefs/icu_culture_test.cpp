/*
 * Checks the ICU culture backend against exact expected text: grouped integers, dates with times,
 * reading both back, and the choice of culture from the POSIX locale variables. The fixture
 * installs the backend and clears those variables before each test, because both belong to the
 * whole process. Tests then build Culture values by locale name or from the environment and
 * compare strings down to the kind of no-break space. The last test compares ICU's separators with
 * glibc's where a locale is installed.
 */
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include "engine/core/culture.h"
#include "engine/core/icu_culture.h"

namespace {

using engine::Culture;
using engine::DateTime;

class IcuCulture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::set_culture_backend(&engine::icu_culture_backend());
    // from_environment would otherwise follow the shell that started the tests, or values that an
    // earlier test left behind with setenv.
    for (const char* v : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"}) unsetenv(v);
  }
  void TearDown() override { engine::set_culture_backend(nullptr); }
};

TEST_F(IcuCulture, EachCultureGroupsAndDatesInItsOwnWay) {
  struct Case {
    const char* locale;
    const char* name;
    const char* grouped;  // 1234567
    const char* date;     // 2026-12-22 21:05:09: the short date, one space, the time to the second
    const char* early;    // 2026-01-05 09:05:09
  };
  const Case cases[] = {
      {"fr_FR.UTF-8", "fr-FR", "1\u202F234\u202F567", "22/12/2026 21:05:09", "05/01/2026 09:05:09"},
      {"de_DE.UTF-8", "de-DE", "1.234.567", "22.12.2026 21:05:09", "05.01.2026 09:05:09"},
      {"en_US.UTF-8", "en-US", "1,234,567", "12/22/2026 9:05:09 PM", "1/5/2026 9:05:09 AM"},
      {"de_CH.UTF-8", "de-CH", "1\u2019234\u2019567", "22.12.2026 21:05:09", "05.01.2026 09:05:09"},
      {"hi_IN.UTF-8", "hi-IN", "12,34,567", "22/12/2026 9:05:09 pm", "5/1/2026 9:05:09 am"},
      {"sv_SE.UTF-8", "sv-SE", "1\u00A0234\u00A0567", "2026-12-22 21:05:09", "2026-01-05 09:05:09"},
      {"ar_EG.UTF-8", "ar-EG", "\u0661\u066C\u0662\u0663\u0664\u066C\u0665\u0666\u0667", nullptr, nullptr},
      // A region without data: its language.
      {"en_ZZ.UTF-8", "en", "1,234,567", "12/22/2026 9:05:09 PM", "1/5/2026 9:05:09 AM"},
  };
  const DateTime moment{2026, 12, 22, 21, 5, 9};
  const DateTime early{2026, 1, 5, 9, 5, 9};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const Culture culture = Culture::from_locale_name(c.locale);
    EXPECT_EQ(culture.name(), c.name);
    // Group sizes come from the locale, not from a fixed three: hi-IN keeps the last three digits
    // together and then groups by two, so 1234567 becomes 12,34,567.
    EXPECT_EQ(culture.format_grouped(1234567), c.grouped);
    EXPECT_EQ(culture.parse_integer(c.grouped), 1234567);
    // The sign is checked by a round trip because its form differs between cultures; Swedish data,
    // for one, writes U+2212 and not the ASCII hyphen.
    EXPECT_EQ(culture.parse_integer(culture.format_grouped(-42)), -42);
    EXPECT_EQ(culture.parse_integer("1234567"), 1234567);  // the plain form reads too
    // The ar-EG row has no expected date text, so its dates are covered by the round trips below
    // alone.
    if (c.date) {
      EXPECT_EQ(culture.format_date_time(moment), c.date);
      EXPECT_EQ(culture.format_date_time(early), c.early);
    }
    EXPECT_EQ(culture.parse_date_time(culture.format_date_time(moment)), moment);
    EXPECT_EQ(culture.parse_date_time(culture.format_date_time(early)), early);
  }
  EXPECT_EQ(Culture::from_locale_name("fr_FR.UTF-8").group_separator(), "\u202F");
  EXPECT_EQ(Culture::from_locale_name("fr_FR.UTF-8").format_float(2.5f), "2,5");
}

TEST_F(IcuCulture, BadTextIsNoAnswerAndOldSavesStillRead) {
  const Culture fr = Culture::from_locale_name("fr_FR.UTF-8");
  const Culture en = Culture::from_locale_name("en_US.UTF-8");
  // In French "12,5" is a decimal number, so it has no integer reading. The long run of nines is
  // past the 64-bit range and must give nullopt, not a wrapped or clamped number.
  for (const char* bad : {"", "12,5", "1 2 3x", "garbage", "99999999999999999999999"}) {
    EXPECT_EQ(fr.parse_integer(bad), std::nullopt) << bad;
  }
  // Day 32 and hour 25 have the right shape but are out of range, and the last text is a valid
  // moment with a tail that must not be ignored.
  for (const char* bad : {"", "garbage", "32/12/2026 10:00:00", "22/12/2026 25:00:00", "22/12/2026 10:00:00 extra"}) {
    EXPECT_EQ(fr.parse_date_time(bad), std::nullopt) << bad;
  }
  // A date without a time reads as midnight.
  EXPECT_EQ(fr.parse_date_time("22/12/2026"), (DateTime{2026, 12, 22, 0, 0, 0}));
  // The forms the game saved before: built in, before cultures came from the system, and then
  // ICU's own joined pattern.
  const Culture de = Culture::from_locale_name("de_DE.UTF-8");
  const DateTime moment{2026, 12, 22, 21, 5, 9};
  struct Old {
    const Culture* culture;
    const char* text;
  };
  for (const Old& old : {Old{&en, "12/22/2026 9:05:09 PM"}, Old{&en, "12/22/2026, 9:05:09\u202FPM"},
                         Old{&de, "22.12.2026 21:05:09"}, Old{&de, "22.12.2026, 21:05:09"}}) {
    EXPECT_EQ(old.culture->parse_date_time(old.text), moment) << old.text;
  }
  EXPECT_EQ(en.parse_date_time("12/22/2026 10:05:00 PM"), (DateTime{2026, 12, 22, 22, 5, 0}));
}

TEST_F(IcuCulture, NumbersAndDatesFollowThePosixOrder) {
  struct Case {
    const char *all, *numeric, *time, *lang;
    const char *numbers, *dates;
  };
  // LC_ALL beats the category's own variable, which beats LANG. In the third row LC_NUMERIC is
  // empty, so numbers fall through to LANG and give fr-FR, while LC_TIME still gives de-DE for
  // dates.
  const Case cases[] = {
      {"de_DE.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "de-DE", "de-DE"},
      {"", "fr_FR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "fr-FR", "de-DE"},
      {"", "", "de_DE.UTF-8", "fr_FR.UTF-8", "fr-FR", "de-DE"},
      {"", "", "", "fr_FR.UTF-8", "fr-FR", "fr-FR"},
      {"", "C", "", "fr_FR.UTF-8", "invariant", "fr-FR"},
      {"", "", "", "", "invariant", "invariant"},
      {"C.UTF-8", "", "", "fr_FR.UTF-8", "invariant", "invariant"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.all) + "|" + c.numeric + "|" + c.time + "|" + c.lang);
    const std::pair<const char*, const char*> env[] = {
        {"LC_ALL", c.all}, {"LC_NUMERIC", c.numeric}, {"LC_TIME", c.time}, {"LANG", c.lang}};
    // Values stay set from one row to the next, so an empty entry has to unset its variable.
    for (const auto& [name, value] : env) {
      if (*value) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    }
    const Culture culture = Culture::from_environment();
    EXPECT_EQ(culture.name(), c.numbers);
    EXPECT_EQ(culture.dates_name(), c.dates);
  }
  // The invariant side writes the built-in invariant forms.
  unsetenv("LC_ALL");
  // LC_TIME is still unset from the last row, so dates follow LANG while numbers follow
  // LC_NUMERIC.
  setenv("LC_NUMERIC", "C", 1);
  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(Culture::from_environment().format_grouped(1250), "1,250");
  EXPECT_EQ(Culture::from_environment().format_date_time({2026, 12, 22, 22, 5, 0}), "22/12/2026 22:05:00");
}

// Where glibc's locale data is installed (scripts/deps.sh generates these), ICU's separators must
// agree with it.
TEST_F(IcuCulture, SeparatorsAgreeWithSystemLocales) {
  int checked = 0;
  for (const char* name : {"en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    // newlocale returns null for a locale that is not installed, and that name is passed over. The
    // process locale stays as it was, since the values are read from this handle.
    locale_t locale = newlocale(LC_NUMERIC_MASK, name, nullptr);
    if (!locale) continue;
    const Culture culture = Culture::from_locale_name(name);
    EXPECT_EQ(nl_langinfo_l(THOUSEP, locale), culture.group_separator()) << name;
    EXPECT_EQ(nl_langinfo_l(RADIXCHAR, locale), culture.decimal_separator()) << name;
    // The strings from nl_langinfo_l may die with the locale, so the comparisons come first.
    freelocale(locale);
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no en_US, de_DE or fr_FR locale installed (scripts/deps.sh makes them)";
}

}  // namespace
