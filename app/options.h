#pragma once
// The command line: `parvello [options]`, `parvello prefs ...`, `parvello validate [DATA_DIR]`.
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Command { play, prefs, validate, help, version };

struct Options {
  Command command = Command::play;
  bool headless = false;
  bool demo = false;         // headless demo: plays the menu and a level by itself, then exits
  bool autopilot = false;
  bool skip_splash = false;
  std::string data_dir;      // empty: the XDG data folder
  std::optional<int> level;
  std::optional<int> vehicle;
  std::string scenario;
  std::string screenshot;
  float screenshot_after_s = 1.0f;
  float run_for_s = 0.0f;    // headless: stop after this much game time (0: until done)
  std::string ads = "fill";  // fill | nofill | slow | flaky
  std::vector<std::string> rest;  // arguments of prefs / validate
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

ParseResult parse_options(const std::vector<std::string>& args);
std::string usage_text();
std::string version_text();

}  // namespace app
