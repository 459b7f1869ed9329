#pragma once
// The player's folders, where the XDG base directory rules put them: settings in $XDG_CONFIG_HOME,
// logs in $XDG_STATE_HOME, progress in $XDG_DATA_HOME (each /parvello). A relative value of one of
// these, or of $HOME, is ignored, as the rules say, so a save never lands under the current folder.
#include <filesystem>
#include <string_view>

namespace engine {

struct PlayerDirs {
  std::filesystem::path config;  // window.json
  std::filesystem::path state;   // parvello.log, analytics.jsonl
  std::filesystem::path data;    // prefs.db, best runs
};

// `override_dir` (from --data-dir) holds all three when not empty. Nothing is created.
PlayerDirs player_dirs(std::string_view override_dir);

// Creates the three folders and moves, once, the files older versions kept in the data folder
// (window.json, the analytics logs) to their new places; a file already in its new place is kept
// and the old one left alone. A folder that cannot be created is logged.
void prepare_player_dirs(const PlayerDirs& dirs);

// The data folder of player_dirs(), created when missing. A folder that cannot be created is logged
// and still returned: the preferences store then runs in memory.
std::filesystem::path resolve_data_dir(std::string_view override_dir);

// <data dir>/prefs.db
std::filesystem::path prefs_file(const std::filesystem::path& data_dir);

}  // namespace engine
