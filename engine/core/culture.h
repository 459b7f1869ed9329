#pragma once
// Culture formats: how numbers and moments are written for the player and read back, in the three
// cultures the game knows (invariant, en-US, de-DE). The current culture is chosen once from the
// environment (LC_ALL, else LANG: "de_DE.UTF-8" -> de-DE; anything unknown -> invariant) and used for
// both numbers and dates. Parsing never throws: a text that does not fit gives std::nullopt.
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A local wall-clock moment to the second, without a time zone.
struct DateTime {
  int year = 1;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
  auto operator<=>(const DateTime&) const = default;
};

bool is_valid(const DateTime& moment);
DateTime local_now();
// Calendar arithmetic on the wall clock (no daylight-saving jumps).
DateTime add_seconds(const DateTime& moment, long long seconds);
long long seconds_between(const DateTime& from, const DateTime& to);  // to - from

class Culture {
 public:
  enum class Id { invariant, en_US, de_DE };

  static Culture invariant() { return Culture(Id::invariant); }
  static Culture en_us() { return Culture(Id::en_US); }
  static Culture de_de() { return Culture(Id::de_DE); }
  // "en_US.UTF-8", "de_DE@euro", "en-US", "C", ... ; unknown names give the invariant culture.
  static Culture from_locale_name(std::string_view name);
  static Culture from_environment();

  Id id() const { return id_; }
  std::string_view name() const;  // "invariant", "en-US", "de-DE"
  char group_separator() const;
  char decimal_separator() const;

  // The grouped form ("n0"): 1,250 (en-US, invariant) or 1.250 (de-DE).
  std::string format_grouped(long long value) const;
  // The plain form: decimal digits only, the same in every culture.
  static std::string format_plain(long long value);
  // Reads the plain or grouped form (surrounding spaces allowed; groups of three digits).
  std::optional<long long> parse_integer(std::string_view text) const;

  // The shortest text that reads back as the same number, with this culture's decimal separator;
  // exponent form (1E+07, 1E-05) outside the plain range, "NaN", "Infinity", "-Infinity".
  std::string format_float(float value) const;
  std::string format_double(double value) const;

  // The general date-time form: en-US "12/22/2026 10:05:00 PM", de-DE "22.12.2026 22:05:00",
  // invariant "12/22/2026 22:05:00". Parsing also takes single-digit fields and a date alone.
  std::string format_date_time(const DateTime& moment) const;
  std::optional<DateTime> parse_date_time(std::string_view text) const;

  bool operator==(const Culture&) const = default;

 private:
  explicit Culture(Id id) : id_(id) {}
  Id id_;
};

// The process's culture (from the environment until set).
const Culture& current_culture();
void set_current_culture(const Culture& culture);

}  // namespace engine
