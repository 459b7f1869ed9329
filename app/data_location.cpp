#include "app/data_location.h"

#include <cstdlib>
#include <system_error>

namespace app {
namespace {

bool looks_like_data(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "vehicles.json", ec);
}

std::filesystem::path executable_dir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : exe.parent_path();
}

}  // namespace

std::filesystem::path find_game_data() {
  if (const char* env = std::getenv("PARVELLO_DATA"); env && *env) return env;
  const auto exe = executable_dir();
  if (!exe.empty()) {
    const auto installed = exe / ".." / "share" / "parvello" / "data";
    if (looks_like_data(installed)) return std::filesystem::weakly_canonical(installed);
  }
  return PARVELLO_SOURCE_DATA_DIR;
}

}  // namespace app
