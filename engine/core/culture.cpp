/*
 * Turns numbers and dates into text and back under one of three built-in layouts, or through an
 * installed backend. A Culture picks its numbers side and its dates side separately: a side with a
 * backend name goes to the backend, and a backend culture's unnamed side falls through to the
 * invariant layout. Date arithmetic runs on a count of seconds since 1970 with no time zone. The
 * current culture is built from the environment on first use, so a backend has to be installed
 * before that to have a say in it.
 */
#include "engine/core/culture.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace engine {
namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
long long days_from_civil(int y, int m, int d) {
  // Years are counted from March, so the leap day comes last and month lengths follow one formula.
  // January 1970 counts as month 10 of 1969.
  y -= m <= 2;
  // Rounds down for negative years too, which keeps yoe in 0..399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 is the day number of 1970-01-01 counted from
  // 0000-03-01. For that date era is 4 and doe 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + doe - 719468;
}

void civil_from_days(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // Takes out the leap days passed so far before dividing by 365. For doe 135080 this is (135080 -
  // 92 + 3 - 0) / 365 = 369.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next calendar year, undoing the March shift: day 0 gives
  // 369 + 1600 + 1 = 1970.
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// The month indexes the table, so it must already be known to be 1..12.
int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

long long to_seconds(const DateTime& t) {
  return days_from_civil(t.year, t.month, t.day) * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

DateTime from_seconds(long long s) {
  long long days = s / 86400;
  long long rest = s % 86400;
  // Division truncates towards zero, so a moment before 1970 borrows a day: -1 becomes day -1 with
  // 86399 seconds left, 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  DateTime t;
  civil_from_days(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

// Keeps just the last two digits of a value that must not be negative: 7 gives "07".
std::string two_digits(int v) { return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Reads 1..max_digits decimal digits from the front of `text`.
std::optional<int> take_number(std::string_view& text, int max_digits) {
  int value = 0;
  int digits = 0;
  while (!text.empty() && text.front() >= '0' && text.front() <= '9' && digits < max_digits) {
    value = value * 10 + (text.front() - '0');
    text.remove_prefix(1);
    ++digits;
  }
  // A digit left over means the number was too long, so "123" read with max_digits 2 fails instead
  // of splitting into 12 and 3. The digits read are gone from `text` even on failure.
  if (digits == 0 || (!text.empty() && text.front() >= '0' && text.front() <= '9')) return std::nullopt;
  return value;
}

// Leaves `text` untouched when the character does not match, so callers can use it to probe for an
// optional part.
bool take_char(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// Folds ASCII letters in `a` alone; `b` has to be given in upper case.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

// Shortest round-trip digits in the style of the runtime's default number text.
template <class T>
std::string format_real(T value, int max_plain_exponent, const std::string& decimal) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  char buf[64];
  // The scientific form is made first because its exponent decides between the two layouts.
  const auto sci = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view s(buf, static_cast<std::size_t>(sci.ptr - buf));
  const std::size_t e = s.find('e');
  int exponent = 0;
  // from_chars takes a minus sign but not a plus, so the plus is stepped over.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exponent);
  std::string out;
  // With a limit of 7, 1234567 (exponent 6) stays plain and 10000000 becomes "1E+07"; 0.0001 stays
  // plain and 0.00001 becomes "1E-05".
  if (exponent < -4 || exponent >= max_plain_exponent) {
    for (char c : s.substr(0, e)) {
      if (c == '.') {
        out += decimal;
      } else {
        out += c;
      }
    }
    out += exponent < 0 ? "E-" : "E+";
    out += two_digits(std::abs(exponent) % 100);
    // The exponent has at least two digits; a hundreds digit goes in front of them, so 1e100 ends
    // in "E+100".
    if (std::abs(exponent) >= 100) out.insert(out.size() - 2, 1, static_cast<char>('0' + std::abs(exponent) / 100));
    return out;
  }
  const auto fixed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  for (const char* p = buf; p != fixed.ptr; ++p) {
    if (*p == '.') {
      out += decimal;
    } else {
      out += *p;
    }
  }
  return out;
}

// Holds a borrowed pointer, null until a backend is installed. Returning a reference lets the
// setter assign through it.
const CultureBackend*& installed_backend() {
  static const CultureBackend* backend = nullptr;
  return backend;
}

Culture built_in_culture(std::string_view name) {
  // Cuts the encoding and modifier off a POSIX name: "de_DE.UTF-8" becomes "de_DE". The match
  // after that is case-sensitive, and a bare "de" ends up invariant.
  name = name.substr(0, name.find_first_of(".@"));
  if (name.size() == 5 && (name[2] == '_' || name[2] == '-')) {
    const std::string_view language = name.substr(0, 2);
    const std::string_view country = name.substr(3, 2);
    if (language == "en" && country == "US") return Culture::en_us();
    if (language == "de" && country == "DE") return Culture::de_de();
  }
  return Culture::invariant();
}

// The POSIX order: LC_ALL, then the category's own variable, then LANG.
std::string_view locale_for(const char* category) {
  for (const char* variable : {"LC_ALL", category, "LANG"}) {
    // A variable that is set but empty counts as unset. The view points into the environment's own
    // memory.
    if (const char* value = std::getenv(variable); value && *value) return value;
  }
  return "";
}

}  // namespace

void set_culture_backend(const CultureBackend* backend) { installed_backend() = backend; }

bool is_valid(const DateTime& t) {
  // The month is tested before days_in_month runs, since that function indexes a table with it.
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= days_in_month(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
         t.second >= 0 && t.second <= 59;
}

DateTime local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0. It may report a leap second as 60, which is_valid
  // would reject, so that is held at 59.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
}

// Going through seconds carries into days, months and years: one second after 2024-02-28 23:59:59
// is 2024-02-29 00:00:00.
DateTime add_seconds(const DateTime& moment, long long seconds) { return from_seconds(to_seconds(moment) + seconds); }

// Negative when `to` is the earlier moment.
long long seconds_between(const DateTime& from, const DateTime& to) { return to_seconds(to) - to_seconds(from); }

Culture Culture::from_locale_name(std::string_view name) { return from_locale_names(name, name); }

Culture Culture::from_locale_names(std::string_view numbers, std::string_view dates) {
  if (const CultureBackend* backend = installed_backend()) {
    std::string n = backend->canonical_name(numbers), d = backend->canonical_name(dates);
    // A side the backend does not know ("C", say) is written the invariant way.
    if (!n.empty() || !d.empty()) return Culture(backend, std::move(n), std::move(d));
    return invariant();
  }
  // Without a backend one id covers both sides, and the numbers name picks it.
  return built_in_culture(numbers);
}

Culture Culture::from_environment() { return from_locale_names(locale_for("LC_NUMERIC"), locale_for("LC_TIME")); }

// For a backend culture the view points into this object's own string, so it must not outlive the
// Culture.
std::string_view Culture::name() const {
  switch (id_) {
    case Id::en_US: return "en-US";
    case Id::de_DE: return "de-DE";
    case Id::backend: return numbers_.empty() ? "invariant" : std::string_view(numbers_);
    case Id::invariant: break;
  }
  return "invariant";
}

std::string_view Culture::dates_name() const {
  if (id_ != Id::backend) return name();
  return dates_.empty() ? "invariant" : std::string_view(dates_);
}

Culture Culture::with_latin_digits() const {
  if (id_ != Id::backend) return *this;
  // A Unicode locale extension of its own is left as it is: it may already choose the digits.
  const auto latin = [](const std::string& name) {
    // An empty name stays empty, because that is what marks the side as invariant; "de-DE" becomes
    // "de-DE-u-nu-latn".
    return name.empty() || name.find("-u-") != std::string::npos ? name : name + "-u-nu-latn";
  };
  return Culture(backend_, latin(numbers_), latin(dates_));
}

// Shows the minus sign, grouping and decimal mark at once; for en-US it is "-1,234,567,890 0.5".
std::string Culture::number_sample() const { return format_grouped(-1234567890) + " " + format_float(0.5f); }

bool Culture::backend_numbers() const { return id_ == Id::backend && !numbers_.empty(); }
bool Culture::backend_dates() const { return id_ == Id::backend && !dates_.empty(); }

Culture Culture::built_in_dates() const { return built_in_culture(dates_); }

std::string Culture::group_separator() const {
  if (backend_numbers()) return backend_->group_separator(numbers_);
  return id_ == Id::de_DE ? "." : ",";
}

std::string Culture::decimal_separator() const {
  if (backend_numbers()) return backend_->decimal_separator(numbers_);
  return id_ == Id::de_DE ? "," : ".";
}

std::string Culture::format_grouped(long long value) const {
  if (backend_numbers()) return backend_->format_grouped(numbers_, value);
  const std::string digits = format_plain(value);
  const std::size_t start = value < 0 ? 1 : 0;
  std::string out(digits.substr(0, start));
  const std::size_t count = digits.size() - start;
  for (std::size_t i = 0; i < count; ++i) {
    // A separator goes in wherever a multiple of three digits remains: with 7 digits that is
    // before i = 1 and i = 4, giving "1,234,567".
    if (i > 0 && (count - i) % 3 == 0) out += group_separator();
    out += digits[start + i];
  }
  return out;
}

std::string Culture::format_plain(long long value) { return std::to_string(value); }

// The built-in path accepts blanks around the number, one sign, and either no separators or fully
// correct grouping. Under de-DE "1.234" is 1234; under en-US the dot makes it fail.
std::optional<long long> Culture::parse_integer(std::string_view text) const {
  if (backend_numbers()) return backend_->parse_integer(numbers_, text);
  text = trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::string digits;
  const char separator = group_separator()[0];
  const bool grouped = text.find(separator) != std::string_view::npos;
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      ++run;
    } else if (c == separator) {
      // The first group holds 1..3 digits, every later one exactly 3.
      if (run == 0 || run > 3 || (digits.size() > run && run != 3)) return std::nullopt;
      run = 0;
    } else {
      return std::nullopt;
    }
  }
  // The last group must be complete too, so "12,34" is refused.
  if (grouped && run != 3) return std::nullopt;
  // The minus is put back before conversion so the lowest long long still fits; a plus is dropped
  // because from_chars does not accept it.
  if (negative) digits.insert(digits.begin(), '-');
  long long value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A value too large for long long fails here.
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::string Culture::format_float(float value) const { return format_real(value, 7, decimal_separator()); }

std::string Culture::format_double(double value) const { return format_real(value, 15, decimal_separator()); }

std::string Culture::format_date_time(const DateTime& t) const {
  if (backend_dates()) return backend_->format_date_time(dates_, t);
  const std::string year = std::to_string(t.year);
  // The size test keeps the unsigned subtraction from wrapping for years of five digits or more.
  const std::string padded_year = std::string(year.size() < 4 ? 4 - year.size() : 0, '0') + year;
  const std::string mm_ss = two_digits(t.minute) + ":" + two_digits(t.second);
  switch (id_) {
    case Id::en_US: {
      // Hours 0 and 12 are both written as 12, and 13 as 1.
      const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
      return std::to_string(t.month) + "/" + std::to_string(t.day) + "/" + padded_year + " " + std::to_string(hour12) +
             ":" + mm_ss + (t.hour < 12 ? " AM" : " PM");
    }
    case Id::de_DE:
      return two_digits(t.day) + "." + two_digits(t.month) + "." + padded_year + " " + two_digits(t.hour) + ":" + mm_ss;
    case Id::invariant:
    case Id::backend:  // with its dates on the invariant side
      break;
  }
  return two_digits(t.month) + "/" + two_digits(t.day) + "/" + padded_year + " " + two_digits(t.hour) + ":" + mm_ss;
}

std::optional<DateTime> Culture::parse_date_time(std::string_view text) const {
  if (backend_dates()) {
    if (auto moment = backend_->parse_date_time(dates_, text); moment && is_valid(*moment)) return moment;
    const Culture older = built_in_dates();
    // Text the backend cannot read gets a second try in the built-in layout of the same locale.
    // That culture has no backend, so the recursion ends after one step.
    return older.id_ == Id::invariant ? std::nullopt : older.parse_date_time(text);
  }
  text = trim(text);
  const char date_separator = id_ == Id::de_DE ? '.' : '/';
  DateTime t;
  std::optional<int> first = take_number(text, 2);
  if (!first || !take_char(text, date_separator)) return std::nullopt;
  std::optional<int> second = take_number(text, 2);
  if (!second || !take_char(text, date_separator)) return std::nullopt;
  // The year is taken as written: "24" means year 24.
  std::optional<int> year = take_number(text, 4);
  if (!year) return std::nullopt;
  t.year = *year;
  t.month = id_ == Id::de_DE ? *second : *first;
  t.day = id_ == Id::de_DE ? *first : *second;

  text = trim(text);
  if (!text.empty()) {
    std::optional<int> hour = take_number(text, 2);
    std::optional<int> minute;
    // Once anything follows the date, hour and minute are both required.
    if (!hour || !take_char(text, ':') || !(minute = take_number(text, 2))) return std::nullopt;
    std::optional<int> seconds = 0;
    // Seconds may be left out, but a second colon must be followed by digits.
    if (take_char(text, ':') && !(seconds = take_number(text, 2))) return std::nullopt;
    text = trim(text);
    if (id_ == Id::en_US) {
      const bool am = iequals(text, "AM");
      // The en-US layout insists on AM or PM and an hour of 1..12. The conversion below turns 12
      // AM into 0, 12 PM into 12 and 1 PM into 13.
      if ((!am && !iequals(text, "PM")) || *hour < 1 || *hour > 12) return std::nullopt;
      text = {};
      *hour = *hour % 12 + (am ? 0 : 12);
    }
    if (!text.empty()) return std::nullopt;
    t.hour = *hour;
    t.minute = *minute;
    t.second = *seconds;
  }
  // Catches what the digit counts let through, such as 30 February or minute 75.
  if (!is_valid(t)) return std::nullopt;
  return t;
}

namespace {

Culture& current() {
  static Culture culture = Culture::from_environment();
  return culture;
}

}  // namespace

const Culture& current_culture() { return current(); }
// Assigns in place, so references handed out by current_culture see the new culture.
void set_current_culture(const Culture& culture) { current() = culture; }

}  // namespace engine
