/*
 * Answers culture questions in the browser by passing strings to one JavaScript function, which
 * picks the Intl operation by name and returns its answer as allocated UTF-8 text. The intl
 * wrapper copies that text and frees it, so the class methods deal only in std::string. An empty
 * string is the shared sign of failure or of no answer, and thrown errors become one too. Integer
 * parsing is done in C++ and leans on the group separator and the grouped formatter to check its
 * input.
 */
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/platform_culture.h"

namespace engine {
namespace {

// Every answer comes back as a string the page allocates and the game frees.
// The formatter would break the JavaScript inside.
// clang-format off
EM_JS(char*, intl_call, (const char* what, const char* culture, const char* arg), {
  var name = UTF8ToString(what), tag = UTF8ToString(culture), text = UTF8ToString(arg);
  var out = function (s) {
    // The extra byte holds the terminating null that stringToUTF8 writes.
    var size = lengthBytesUTF8(s) + 1;
    var p = _malloc(size);
    stringToUTF8(s, p, size);
    return p;
  };
  var numbers = function () { return new Intl.NumberFormat(tag, { maximumFractionDigits: 0, useGrouping: true }); };
  var part = function (type) {
    // The sample has enough digits to be grouped even where four-digit numbers are not, and a
    // fraction to bring out the decimal mark. A culture lacking the part yields an empty string.
    var found = new Intl.NumberFormat(tag).formatToParts(1234567.5).filter(function (p) { return p.type === type; });
    return found.length ? found[0].value : String();
  };
  var dateFormat = function () { return new Intl.DateTimeFormat(tag, { year: "numeric", month: "numeric", day: "numeric" }); };
  var timeFormat = function () { return new Intl.DateTimeFormat(tag, { hour: "numeric", minute: "2-digit", second: "2-digit" }); };
  var at = function (f) {
    // Starts from a fixed date because the Date constructor maps years 0 to 99 onto 1900 to 1999;
    // setFullYear takes the year as given, and sets month and day together so neither rolls over.
    var d = new Date(2000, 0, 1, 0, 0, 0);
    d.setFullYear(f[0], f[1] - 1, f[2]);
    d.setHours(f[3], f[4], f[5]);
    return d;
  };
  try {
    if (name === "canonical") {
      if (text === String() || text === "C" || text === "POSIX") return out(String());
      // For example "pt_BR.UTF-8" becomes "pt_BR", then "pt-BR".
      var tagged = text.split(".")[0].split("@")[0].replace(/_/g, "-");
      var canonical = Intl.getCanonicalLocales(tagged)[0];
      return out(Intl.NumberFormat.supportedLocalesOf([canonical]).length ? canonical : String());
    }
    if (name === "group") return out(part("group"));
    if (name === "decimal") return out(part("decimal"));
    if (name === "grouped") return out(numbers().format(Number(text)));
    if (name === "date_time") {
      var f = text.split(" ").map(Number);
      var d = at(f);
      return out(dateFormat().format(d) + " " + timeFormat().format(d));
    }
    if (name === "parse_date_time") {
      // The fields in the order this culture writes them, read from the text's runs of digits.
      var order = dateFormat().formatToParts(at([2006, 11, 22, 0, 0, 0])).concat(
          timeFormat().formatToParts(at([2006, 11, 22, 13, 4, 5])))
          .map(function (p) { return p.type; })
          .filter(function (t) { return ["year", "month", "day", "hour", "minute", "second"].indexOf(t) >= 0; });
      var digits = text.match(/[0-9]+/g) || [];
      // Three runs of digits are a date alone, six a date with time; other counts are refused.
      if (digits.length !== 3 && digits.length !== 6) return out(String());
      var v = { hour: 0, minute: 0, second: 0 };
      // Pairs each run with the field at the same place: in en-US the order begins month, day,
      // year, so "11/22/2006" gives month 11, day 22, year 2006.
      for (var i = 0; i < digits.length; ++i) v[order[i]] = Number(digits[i]);
      if (digits.length === 6) {
        var marks = timeFormat().formatToParts(at([2006, 11, 22, 13, 4, 5])).filter(function (p) { return p.type === "dayPeriod"; });
        // Formatting a sample at 13:04:05 reveals the afternoon mark, and one at 01:04:05 the
        // morning mark. No mark means a 24-hour clock, and the hour stands as read.
        if (marks.length) {
          var pm = marks[0].value;
          var am = timeFormat().formatToParts(at([2006, 11, 22, 1, 4, 5])).filter(function (p) { return p.type === "dayPeriod"; })[0].value;
          if (v.hour < 1 || v.hour > 12) return out(String());
          // The remainder sends 12 to 0 first, so 12 pm gives 12, 1 pm gives 13 and 12 am gives 0.
          if (text.indexOf(pm) >= 0) v.hour = v.hour % 12 + 12;
          else if (text.indexOf(am) >= 0) v.hour = v.hour % 12;
          else return out(String());
        }
      }
      return out([v.year, v.month, v.day, v.hour, v.minute, v.second].join(" "));
    }
  } catch (e) {
    // Intl throws on a malformed tag, for instance; callers see that as an empty answer.
    return out(String());
  }
  return out(String());
});
// clang-format on

std::string intl(const char* what, const std::string& culture, const std::string& arg = {}) {
  // The buffer came from the page's malloc, so it must be copied before the free below and
  // released exactly once.
  char* text = intl_call(what, culture.c_str(), arg.c_str());
  std::string result = text;
  std::free(text);
  return result;
}

// The browser's own cultures, through its Intl API (no culture library in the download).
class IntlCultureBackend : public CultureBackend {
 public:
  std::string canonical_name(std::string_view locale) const override {
    return intl("canonical", "", std::string(locale));
  }

  std::string format_grouped(const std::string& culture, long long value) const override {
    return intl("grouped", culture, std::to_string(value));
  }

  std::optional<long long> parse_integer(const std::string& culture, std::string_view text) const override {
    // Plain digits, or exactly the culture's own grouped form of the number (its grouping may not
    // be in threes: 12,34,567 in hi-IN).
    std::size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    const std::string_view body = text.substr(begin, end - begin);
    const bool negative = !body.empty() && body.front() == '-';
    const std::string group = group_separator(culture);
    std::string digits;
    for (std::size_t k = negative ? 1 : 0; k < body.size();) {
      // Separators are skipped wherever they stand; their placement is judged at the end by
      // formatting the value again. In en-US "1,23" collects 123, whose grouped form "123" differs
      // from the input, so it is refused.
      if (!group.empty() && body.substr(k, group.size()) == group) {
        k += group.size();
      } else if (body[k] >= '0' && body[k] <= '9') {
        digits += body[k++];
      } else {
        return std::nullopt;
      }
    }
    // Eighteen digits always fit a long long, so std::stoll cannot overflow and throw.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    const long long value = negative ? -std::stoll(digits) : std::stoll(digits);
    // Plain means no separator was skipped: the digits and an optional minus account for the whole
    // body.
    const bool plain = digits.size() + (negative ? 1 : 0) == body.size();
    if (!plain && format_grouped(culture, value) != body) return std::nullopt;
    return value;
  }

  std::string decimal_separator(const std::string& culture) const override { return intl("decimal", culture); }
  std::string group_separator(const std::string& culture) const override { return intl("group", culture); }

  std::string format_date_time(const std::string& culture, const DateTime& m) const override {
    return intl("date_time", culture,
                std::to_string(m.year) + " " + std::to_string(m.month) + " " + std::to_string(m.day) + " " +
                    std::to_string(m.hour) + " " + std::to_string(m.minute) + " " + std::to_string(m.second));
  }

  std::optional<DateTime> parse_date_time(const std::string& culture, std::string_view text) const override {
    const std::string fields = intl("parse_date_time", culture, std::string(text));
    DateTime m;
    // The script does not check field ranges, so a month of 13 gets this far and is_valid has to
    // judge it.
    if (fields.empty() ||
        std::sscanf(fields.c_str(), "%d %d %d %d %d %d", &m.year, &m.month, &m.day, &m.hour, &m.minute, &m.second) !=
            6 ||
        !is_valid(m)) {
      return std::nullopt;
    }
    return m;
  }
};

}  // namespace

const CultureBackend* platform_culture_backend() {
  static const IntlCultureBackend backend;
  return &backend;
}

}  // namespace engine
