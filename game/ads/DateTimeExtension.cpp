/*
 * Keeps a date and time in the preferences as two texts, one in the player's culture and one in a
 * fixed neutral layout. SaveDate writes the pair; ReadSavedDate tries the neutral text first and
 * falls back to guessing the culture of the other. GetSavedDate builds on both, substituting the
 * caller's moment when nothing usable is stored.
 */
#include "game/ads/DateTimeExtension.h"

#include <charconv>
#include <cstdio>

#include "engine/prefs/prefs_store.h"
#include "game/progress/pref_keys.h"

namespace game::DateTimeExtension {
namespace {

// "2026-12-23T12:00:00": the same in every culture.
std::string format_neutral(const engine::DateTime& moment) {
  char text[32];
  // Zero padding gives the 19 characters parse_neutral insists on; a five-digit year would make 20
  // and be refused on reading.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", moment.year, moment.month, moment.day, moment.hour,
                moment.minute, moment.second);
  return text;
}

std::optional<engine::DateTime> parse_neutral(std::string_view text) {
  // The length is tested first, so the fixed indexes here and in the field reads below stay in
  // range.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  auto field = [&](std::size_t at, std::size_t length, int& out) {
    const char* begin = text.data() + at;
    const auto r = std::from_chars(begin, begin + length, out);
    // The number must fill its field, so "1x" fails. from_chars accepts a minus, so without the
    // sign test "-5" would pass as two digits.
    return r.ec == std::errc() && r.ptr == begin + length && text[at] != '-' && text[at] != '+';
  };
  engine::DateTime moment;
  if (!field(0, 4, moment.year) || !field(5, 2, moment.month) || !field(8, 2, moment.day) ||
      !field(11, 2, moment.hour) || !field(14, 2, moment.minute) || !field(17, 2, moment.second) ||
      !engine::is_valid(moment)) {
    return std::nullopt;
  }
  return moment;
}

// A text saved before the neutral copy existed may come from another culture than today's: the
// forms of every culture the game writes are tried before the text counts as unreadable (the
// same names from the culture backend, then the built-in forms).
std::optional<engine::DateTime> read_text(const engine::PrefsStore& prefs, const std::string& key) {
  if (!prefs.has_key(key)) return std::nullopt;
  const std::string text = prefs.get_string(key);
  const engine::Culture cultures[] = {engine::current_culture(),
                                      engine::Culture::from_locale_name("en-US"),
                                      engine::Culture::from_locale_name("de-DE"),
                                      engine::Culture::invariant(),
                                      engine::Culture::en_us(),
                                      engine::Culture::de_de()};
  // Order matters: a text that several cultures can read takes the meaning of the first one that
  // yields a valid date.
  for (const engine::Culture& culture : cultures) {
    std::optional<engine::DateTime> moment = culture.parse_date_time(text);
    if (moment && engine::is_valid(*moment)) return moment;
  }
  return std::nullopt;
}

}  // namespace

void SaveDate(engine::PrefsStore& prefs, const engine::DateTime& _date, const std::string& Key) {
  prefs.set_string(Key, engine::current_culture().format_date_time(_date));
  // Both keys must change together, since a stale neutral copy would win over a newer culture
  // text.
  prefs.set_string(pref_keys::neutral_moment(Key), format_neutral(_date));
}

std::optional<engine::DateTime> ReadSavedDate(const engine::PrefsStore& prefs, const std::string& key) {
  if (auto moment = parse_neutral(prefs.get_string(pref_keys::neutral_moment(key)))) return moment;
  return read_text(prefs, key);
}

engine::DateTime GetSavedDate(engine::PrefsStore& prefs, const std::string& key, const engine::DateTime& now) {
  // Nothing is written here, so until a SaveDate each call returns its own now.
  if (!prefs.has_key(key) && !prefs.has_key(pref_keys::neutral_moment(key))) return now;
  if (std::optional<engine::DateTime> moment = ReadSavedDate(prefs, key)) return *moment;
  SaveDate(prefs, now, key);
  return now;
}

}  // namespace game::DateTimeExtension
