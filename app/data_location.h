#pragma once
// Where the game's own data (data/: city, levels, vehicles, settings) is found, so the binary runs
// from any working directory: $PARVELLO_DATA, then the installed share folder next to the binary
// (../share/parvello/data), then the source tree it was built from.
#include <filesystem>

namespace app {

std::filesystem::path find_game_data();

}  // namespace app
