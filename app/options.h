#pragma once
// The command line: `parvello [options]`, `parvello prefs ...`, `parvello validate [DATA_DIR]`.
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Command { play, prefs, validate, help, version };
enum class LogLevelOption { debug, info, warning, error };

struct Options {
  Command command = Command::play;
  bool headless = false;
  bool demo = false;  // headless demo: plays the menu and a level by itself, then exits
  bool autopilot = false;
  bool skip_splash = false;
  std::string data_dir;  // empty: the XDG folders; else settings, logs and progress all go here
  std::optional<int> level;
  std::optional<int> vehicle;
  std::string scenario;
  std::string screenshot;
  float screenshot_after_s = 1.0f;
  float run_for_s = 0.0f;    // headless: stop after this much game time (0: until done)
  std::string ads = "fill";  // fill | nofill | slow | flaky
  LogLevelOption log_level = LogLevelOption::info;
  std::vector<std::string> rest;  // arguments of prefs / validate
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

// Options take their value as the next word or after '=' (`--level 3`, `--level=3`). An error is one
// line naming the option at fault.
ParseResult parse_options(const std::vector<std::string>& args);
std::string usage_text();
std::string version_text();

}  // namespace app
