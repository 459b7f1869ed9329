#pragma once
// Where the game's own data (data/: city, levels, vehicles, settings) is found, so the binary runs
// from any working directory: $PARVELLO_DATA when set; else, for the binary in the build tree, the
// source tree's data; else, for an installed binary, the installed layout seen from the binary's
// folder (bin/../share/parvello/data, or games/../share/games/parvello/data). An installed binary
// never reads the build tree, so a broken installation fails clearly instead of half-working.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct DataLayout {
  // Where the build tree's binaries live (the game's folder, the tests' and benchmarks' folders and
  // those below them).
  std::vector<std::filesystem::path> build_bin_dirs;
  std::filesystem::path source_data;         // the data that binary reads
  std::filesystem::path installed_from_bin;  // the data's place relative to an installed binary
};

// The layout this binary was built and installed with.
DataLayout built_layout();

struct DataSearch {
  std::filesystem::path dir;  // empty when nothing was found
  std::string error;          // why, naming the folder looked at
};

// `env_value` is $PARVELLO_DATA (empty: not set); `exe_dir` the running binary's folder.
DataSearch locate_game_data(const std::filesystem::path& exe_dir, std::string_view env_value, const DataLayout& layout);
// The same for this process.
DataSearch search_game_data();
// The found folder, or an empty path.
std::filesystem::path find_game_data();

// The game's 64 px icon beside the data folder `game_data` (installed, or in the source tree), or
// an empty path.
std::filesystem::path find_window_icon(const std::filesystem::path& game_data);

}  // namespace app
