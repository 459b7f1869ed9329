#include "game/settings/reset_progress.h"

#include <string>
#include <vector>

#include "engine/prefs/prefs_store.h"
#include "game/ghost/ghost_run.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"

namespace game {

int reset_progress(engine::PrefsStore& store) {
  std::vector<std::string> doomed;
  for (const engine::PrefEntry& e : store.entries()) {
    if (pref_keys::is_progress_key(e.key)) doomed.push_back(e.key);
  }
  for (const std::string& key : doomed) store.delete_key(key);
  store.flush();
  // Else a store the reset left empty would be taken for a damaged one and restored at the next start.
  store.retire_backups();
  delete_all_ghosts(ghost_dir(store));
  SaveData::Vehicle_index = 0;
  SaveData::_current_level_selected = 0;
  return static_cast<int>(doomed.size());
}

}  // namespace game
