/*
 * Works out the folders for settings, logs and progress, creates them, and moves files that used
 * to sit in the data folder. Each path comes from an absolute environment variable or else from a
 * folder below the home directory, unless an override replaces all three. player_dirs() only
 * computes paths, while prepare_player_dirs() and resolve_data_dir() touch the disk. A folder or
 * move that fails is logged, not returned.
 */
#include "engine/prefs/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kAppFolder = "parvello";
// Files older versions kept in the data folder, and which folder holds them now.
constexpr const char* kMovedToConfig[] = {"window.json"};
constexpr const char* kMovedToState[] = {"analytics.jsonl", "analytics.1.jsonl"};

// An unset, empty or relative value gives null, so the caller falls through to its next choice.
const char* absolute_env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? value : nullptr;
}

std::filesystem::path home_dir() {
  if (const char* home = absolute_env("HOME")) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  // No usable home at all: a folder of the system's temporary space rather than the current folder.
  std::error_code ec;
  return std::filesystem::temp_directory_path(ec) / ("parvello-" + std::to_string(::getuid()));
}

std::filesystem::path xdg_dir(const char* variable, const std::filesystem::path& below_home) {
  if (const char* value = absolute_env(variable)) return std::filesystem::path(value) / kAppFolder;
  return home_dir() / below_home / kAppFolder;
}

void create(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) log_warning("prefs: cannot create the folder " + dir.string() + " (" + ec.message() + ")");
}

void move_once(const std::filesystem::path& from_dir, const std::filesystem::path& to_dir, const char* name) {
  const std::filesystem::path from = from_dir / name, to = to_dir / name;
  std::error_code ec;
  // With an override the folders are the same, so from equals to and nothing moves. An existing
  // target also stops the move, so later runs leave it alone.
  if (from == to || !std::filesystem::is_regular_file(from, ec) || std::filesystem::exists(to, ec)) return;
  std::filesystem::rename(from, to, ec);
  if (ec) {
    // Another file system: copy, and remove the old file only once the copy is whole.
    ec.clear();
    if (!std::filesystem::copy_file(from, to, ec) || ec) {
      log_warning("prefs: cannot move " + from.string() + " to " + to.string() + " (" + ec.message() + ")");
      // A partial copy left here would pass the exists() check on the next run and block the move
      // for good.
      std::filesystem::remove(to, ec);
      return;
    }
    std::filesystem::remove(from, ec);
  }
  log_info("prefs: moved " + from.string() + " to " + to.string());
}

}  // namespace

PlayerDirs player_dirs(std::string_view override_dir) {
  if (!override_dir.empty()) {
    const std::filesystem::path dir(override_dir);
    return {dir, dir, dir};
  }
  return {xdg_dir("XDG_CONFIG_HOME", ".config"), xdg_dir("XDG_STATE_HOME", ".local/state"),
          xdg_dir("XDG_DATA_HOME", ".local/share")};
}

void prepare_player_dirs(const PlayerDirs& dirs) {
  create(dirs.data);
  create(dirs.config);
  create(dirs.state);
  // The moves come after the folders are created, because neither a rename nor a copy creates the
  // target's folder.
  for (const char* name : kMovedToConfig) move_once(dirs.data, dirs.config, name);
  for (const char* name : kMovedToState) move_once(dirs.data, dirs.state, name);
}

std::filesystem::path resolve_data_dir(std::string_view override_dir) {
  std::filesystem::path dir = player_dirs(override_dir).data;
  create(dir);
  return dir;
}

std::filesystem::path prefs_file(const std::filesystem::path& data_dir) { return data_dir / "prefs.db"; }

}  // namespace engine
