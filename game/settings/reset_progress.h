#pragma once
// "Reset progress": forgets levels, stars, coins, vehicles, parts, the first-run state and the best
// runs, and keeps every setting (see pref_keys::is_progress_key for what is kept). The store is
// flushed at once, as SaveData's own writes are.
namespace engine {
class PrefsStore;
}

namespace game {

// Returns the number of preferences keys deleted.
int reset_progress(engine::PrefsStore& store);

}  // namespace game
