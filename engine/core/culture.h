#pragma once
// Culture formats: how numbers and moments are written for the player and read back. Three cultures
// are built in (invariant, en-US, de-DE, in fixed forms); every other one, and the cultures chosen
// from the environment, come from the installed culture backend (engine/core/icu_culture.h on the
// desktop; another platform installs its own). Numbers and dates are chosen apart, in the POSIX
// order: LC_ALL, else LC_NUMERIC (numbers) or LC_TIME (dates), else LANG; "fr_FR.UTF-8" -> fr-FR,
// anything unknown -> invariant. Parsing never throws: a text that does not fit gives std::nullopt.
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// What a platform's culture library supplies, for culture names it has canonicalised itself.
class CultureBackend {
 public:
  virtual ~CultureBackend() = default;
  // The canonical name ("fr-FR") of a POSIX locale name or language tag, or empty when unknown
  // (and for "C" and "POSIX").
  virtual std::string canonical_name(std::string_view locale) const = 0;
  // The grouped form ("n0") and its reading back (the plain form is read too).
  virtual std::string format_grouped(const std::string& culture, long long value) const = 0;
  virtual std::optional<long long> parse_integer(const std::string& culture, std::string_view text) const = 0;
  virtual std::string decimal_separator(const std::string& culture) const = 0;
  virtual std::string group_separator(const std::string& culture) const = 0;
  // The general form: the short date with a four-digit year, one space, the time to the second.
  virtual std::string format_date_time(const std::string& culture, const DateTime& moment) const = 0;
  virtual std::optional<DateTime> parse_date_time(const std::string& culture, std::string_view text) const = 0;
};

// The backend the cultures from names and the environment use (nullptr: the built-in ones only).
// Set once at start-up, before the current culture is first read; the backend outlives the process.
void set_culture_backend(const CultureBackend* backend);

class Culture {
 public:
  enum class Id { invariant, en_US, de_DE, backend };

  static Culture invariant() { return Culture(Id::invariant); }
  static Culture en_us() { return Culture(Id::en_US); }
  static Culture de_de() { return Culture(Id::de_DE); }
  // "en_US.UTF-8", "de_DE@euro", "en-US", "C", ... ; unknown names give the invariant culture.
  static Culture from_locale_name(std::string_view name);
  // Numbers after one locale, dates after another.
  static Culture from_locale_names(std::string_view numbers, std::string_view dates);
  static Culture from_environment();

  Id id() const { return id_; }
  std::string_view name() const;  // "invariant", "en-US", "de-DE", or the numbers' culture ("fr-FR")
  std::string_view dates_name() const;
  std::string group_separator() const;  // UTF-8: "\u202F" in fr-FR
  std::string decimal_separator() const;

  // The grouped form ("n0"): 1,250 (en-US, invariant), 1.250 (de-DE), 1\u202F250 (fr-FR).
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
  // invariant "12/22/2026 22:05:00" built in; a backend culture's own short date and time (fr-FR
  // "22/12/2026 22:05:00"). Parsing also takes single-digit fields and a date alone, and a backend
  // culture also reads the built-in form of its name and the joined form ("12/22/2026, 10:05:00
  // PM") as older versions saved them.
  std::string format_date_time(const DateTime& moment) const;
  std::optional<DateTime> parse_date_time(std::string_view text) const;

  // The same culture writing 0-9 in place of its own digits (my-MM's, bn-BD's); the built-in
  // cultures already do.
  Culture with_latin_digits() const;
  // Numbers as this culture writes them: every digit, separator and sign its numbers use.
  std::string number_sample() const;

  bool operator==(const Culture&) const = default;

 private:
  explicit Culture(Id id) : id_(id) {}
  Culture(const CultureBackend* backend, std::string numbers, std::string dates)
      : id_(Id::backend), backend_(backend), numbers_(std::move(numbers)), dates_(std::move(dates)) {}
  // The built-in culture that writes dates the way this one did before backends (old saves).
  Culture built_in_dates() const;
  bool backend_numbers() const;  // false: the numbers are written the invariant way
  bool backend_dates() const;

  Id id_;
  const CultureBackend* backend_ = nullptr;
  std::string numbers_, dates_;  // backend culture names; empty: that side is invariant
};

// The process's culture (from the environment until set).
const Culture& current_culture();
void set_current_culture(const Culture& culture);

}  // namespace engine
