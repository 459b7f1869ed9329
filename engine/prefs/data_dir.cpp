#include "engine/prefs/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

std::filesystem::path home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

std::filesystem::path default_data_dir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules say a relative value is to be ignored.
  if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "parvello";
  return home_dir() / ".local" / "share" / "parvello";
}

}  // namespace

std::filesystem::path resolve_data_dir(std::string_view override_dir) {
  std::filesystem::path dir = override_dir.empty() ? default_data_dir() : std::filesystem::path(override_dir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) log_warning("prefs: cannot create the data folder " + dir.string() + " (" + ec.message() + ")");
  return dir;
}

std::filesystem::path prefs_file(const std::filesystem::path& data_dir) { return data_dir / "prefs.db"; }

}  // namespace engine
