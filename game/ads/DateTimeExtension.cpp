#include "game/ads/DateTimeExtension.h"

#include "engine/prefs/prefs_store.h"

namespace game::DateTimeExtension {

void SaveDate(engine::PrefsStore& prefs, const engine::DateTime& _date, const std::string& Key) {
  prefs.set_string(Key, engine::current_culture().format_date_time(_date));
}

std::optional<engine::DateTime> ReadSavedDate(const engine::PrefsStore& prefs, const std::string& key) {
  if (!prefs.has_key(key)) return std::nullopt;
  const std::string text = prefs.get_string(key);
  std::optional<engine::DateTime> moment = engine::current_culture().parse_date_time(text);
  if (!moment) moment = engine::Culture::invariant().parse_date_time(text);
  if (moment && !engine::is_valid(*moment)) moment.reset();
  return moment;
}

engine::DateTime GetSavedDate(engine::PrefsStore& prefs, const std::string& key, const engine::DateTime& now) {
  if (!prefs.has_key(key)) return now;
  if (std::optional<engine::DateTime> moment = ReadSavedDate(prefs, key)) return *moment;
  SaveDate(prefs, now, key);
  return now;
}

}  // namespace game::DateTimeExtension
