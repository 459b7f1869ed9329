/*
 * Decides which folder holds the game's data and explains a failure in words the player can act
 * on. The search picks exactly one candidate, from the environment value, the build tree or the
 * installed layout, and checks only that one, so a bad choice ends in an error and not in a quiet
 * fallback to the next. The decision works on values passed in, while thin wrappers feed it the
 * running process's own environment, binary path and compiled-in layout.
 */
#include "app/data_location.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace app {
namespace {

bool looks_like_data(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "vehicles.json", ec);
}

std::filesystem::path canonical_or_self(const std::filesystem::path& p) {
  std::error_code ec;
  // Unlike canonical(), this accepts a path whose last parts don't exist, so a missing folder can
  // still be compared.
  auto c = std::filesystem::weakly_canonical(p, ec);
  return ec ? p : c;
}

std::filesystem::path executable_dir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : exe.parent_path();
}

DataSearch found_or_error(const std::filesystem::path& dir, const std::string& what) {
  if (looks_like_data(dir)) return {canonical_or_self(dir), {}};
  return {{},
          "the game's data folder is missing: " + what + " " + dir.string() +
              " holds no vehicles.json (reinstall the game, or set PARVELLO_DATA)"};
}

}  // namespace

DataLayout built_layout() {
#ifdef PARVELLO_SOURCE_DATA_DIR
  return {{PARVELLO_BUILD_APP_DIR, PARVELLO_BUILD_TESTS_DIR, PARVELLO_BUILD_BENCH_DIR},
          PARVELLO_SOURCE_DATA_DIR,
          PARVELLO_INSTALLED_DATA_DIR};
#else
  // A packaged build knows only the installed layout.
  return {{}, {}, PARVELLO_INSTALLED_DATA_DIR};
#endif
}

DataSearch locate_game_data(const std::filesystem::path& exe_dir, std::string_view env_value,
                            const DataLayout& layout) {
  // A set variable wins outright: if its folder has no vehicles.json, the search stops here with
  // an error.
  if (!env_value.empty()) return found_or_error(std::filesystem::path(env_value), "PARVELLO_DATA");
  if (exe_dir.empty()) return {{}, "the game's data folder is missing: cannot tell where the binary is"};
  const std::filesystem::path exe = canonical_or_self(exe_dir);
  const bool in_build_tree =
      std::any_of(layout.build_bin_dirs.begin(), layout.build_bin_dirs.end(), [&](const auto& dir) {
        const std::filesystem::path build = canonical_or_self(dir);
        // With build folder /b/app, a binary in /b/app/x gives "x" and one in /b/app itself gives
        // ".", both inside; /b/tests gives "../tests", which is outside.
        const auto rel = exe.lexically_relative(build);
        return !build.empty() && !rel.empty() && *rel.begin() != "..";
      });
  if (in_build_tree) return found_or_error(layout.source_data, "the source tree's");
  return found_or_error(exe_dir / layout.installed_from_bin, "the installed");
}

DataSearch search_game_data() {
  const char* env = std::getenv("PARVELLO_DATA");
  return locate_game_data(executable_dir(), env ? env : "", built_layout());
}

std::filesystem::path find_game_data() { return search_game_data().dir; }

std::filesystem::path find_window_icon(const std::filesystem::path& game_data) {
  if (game_data.empty()) return {};
  for (const std::filesystem::path& icon :
       {game_data / PARVELLO_INSTALLED_ICON_FROM_DATA, game_data / "../packaging/icons/parvello-64.png"}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(icon, ec)) return icon.lexically_normal();
  }
  return {};
}

}  // namespace app
