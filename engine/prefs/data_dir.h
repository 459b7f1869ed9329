#pragma once
#include <filesystem>
#include <string_view>

namespace engine {

// The folder for the player's data, created when missing: `override_dir` (from --data-dir) when not
// empty, else $XDG_DATA_HOME/parvello (when absolute), else ~/.local/share/parvello. A folder that
// cannot be created is logged and still returned: the preferences store then runs in memory.
std::filesystem::path resolve_data_dir(std::string_view override_dir);

// <data dir>/prefs.db
std::filesystem::path prefs_file(const std::filesystem::path& data_dir);

}  // namespace engine
