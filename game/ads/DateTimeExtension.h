#pragma once
// Stores and restores a local moment in the preferences store as text. The text is written in the
// current culture's general date-time form under the key, and culture-neutral under
// pref_keys::neutral_moment(key). Reading prefers the neutral copy; without a readable one the text
// is read with the current culture first and then with every other culture's form the game writes.
#include <optional>
#include <string>

#include "engine/core/culture.h"

namespace engine {
class PrefsStore;
}

namespace game::DateTimeExtension {

void SaveDate(engine::PrefsStore& prefs, const engine::DateTime& _date, const std::string& Key);
// The stored moment; nothing when the key is missing or its text cannot be read.
std::optional<engine::DateTime> ReadSavedDate(const engine::PrefsStore& prefs, const std::string& key);
// The stored moment, or `now` when the key is missing. An unreadable text also counts as `now`
// and is rewritten, so the next read finds a sound value.
engine::DateTime GetSavedDate(engine::PrefsStore& prefs, const std::string& key, const engine::DateTime& now);

}  // namespace game::DateTimeExtension
