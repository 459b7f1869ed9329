#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/data_location.h"
#include "app/options.h"
#include "app/page_probe.h"
#include "app/prefs_command.h"
#include "app/runtime.h"
#include "app/scenario/steps.h"
#include "app/stop_signal.h"
#include "app/validate_command.h"
#include "engine/core/culture.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/platform_culture.h"
#include "engine/core/utf8.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/window.h"
#include "engine/prefs/data_dir.h"

namespace {

// Exit codes let a calling script tell the cases apart: 0 when the scenario passed, 1 when it ran
// and failed, 2 when the file could not be read or the report carries an "errors" entry. That
// entry is tested first, so it wins over the pass flag.
int run_scenario_file(app::Runtime& runtime, const std::string& path) {
  std::string why;
  const std::optional<std::string> text = engine::read_regular_file(path, engine::kMaxTextFileBytes, &why);
  if (!text) {
    std::cerr << "parvello: cannot read scenario '" << engine::escape_invalid_utf8(path) << "': " << why << "\n";
    return 2;
  }
  app::StepRegistry steps;
  app::add_all_steps(steps);
  app::ScenarioResult result = app::run_scenario(*text, engine::escape_invalid_utf8(path), steps, runtime);
  // Texts read back from the screen go into the report as they are; a bad byte is replaced, never
  // allowed to end the run before its report is written.
  std::cout << result.report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  if (result.report.contains("errors")) return 2;
  return result.passed ? 0 : 1;
}

// What the frame loop owns between frames (in the browser the loop outlives play()'s locals).
struct PlayLoop {
  explicit PlayLoop(const app::Options& o) : options(o), runtime(o) {}
  app::Options options;
  app::Runtime runtime;
  double game_time = 0.0;
  bool screenshot_requested = false;
  int exit_code = 0;

  // One frame; false when the run is over (exit_code says how it ended).
  bool step() {
    if (!runtime.running() || app::stop_signal() != 0) return false;
    engine::Window* window = runtime.window();
    const float dt = window ? window->frame_seconds() : runtime.fixed_frame_seconds();
    runtime.step(dt);
    game_time += window ? runtime.engine().time().unscaled_delta : dt;
    if (!options.screenshot.empty()) {
      if (!screenshot_requested && game_time >= options.screenshot_after_s) {
        window->request_screenshot(options.screenshot);
        screenshot_requested = true;
      } else if (screenshot_requested && !window->screenshot_pending()) {
        if (!window->last_screenshot_ok()) {
          std::cerr << "parvello: could not write " << options.screenshot << "\n";
          exit_code = 1;
          return false;
        }
        std::cout << "wrote " << options.screenshot << "\n";
        return false;
      }
    }
    return !(options.run_for_s > 0.0f && game_time >= options.run_for_s);
  }
};

// Windowed runs step with the real frame time; headless ones with the fixed frame time, so a
// headless run is reproducible.
int play_in(std::shared_ptr<PlayLoop> loop) {
  const app::Options& options = loop->options;
  app::Runtime& runtime = loop->runtime;
  runtime.register_game_scenes();
  if (options.autopilot) return app::run_autopilot_command(runtime, options.level.value_or(1), std::cout);
  if (!runtime.start()) {
    std::cerr << "parvello: nothing to start\n";
    return 1;
  }
  if (!options.scenario.empty()) return run_scenario_file(runtime, options.scenario);
  app::expose_to_page(runtime);
  engine::run_frame_loop([loop] { return loop->step(); },
                         [loop] { return loop->runtime.engine().time().target_frame_rate; });
  return loop->exit_code;
}

// The headless demo: the autopilot plays a few levels in a data folder of its own, so the player's
// progress is never touched, and says what happened.
int demo(app::Options options) {
  options.headless = true;
  std::error_code ec;
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path(ec) / ("parvello-demo-" + std::to_string(::getpid()));
  if (options.data_dir.empty()) options.data_dir = scratch.string();
  std::cout << "Headless demo: the autopilot drives levels 1 to 3 (no window, no sound).\n";
  for (int level = 1; level <= 3 && app::stop_signal() == 0; ++level) {
    app::Runtime runtime(options);
    runtime.register_game_scenes();
    app::run_autopilot_command(runtime, level, std::cout);
  }
  std::filesystem::remove_all(scratch, ec);
  std::cout << "Demo over. Run the game on a desktop to play it yourself.\n";
  return 0;
}

// Without a display a run that would not end by itself (a plain start from a launcher, over ssh, in a
// container) plays the demo instead of an invisible game.
int play(const app::Options& options) {
  const bool ends_by_itself = options.run_for_s > 0.0f || !options.scenario.empty() || options.autopilot;
  auto loop = std::make_shared<PlayLoop>(options);
  // A run that asks for a picture it cannot take fails before any scene can touch the progress.
  if (!options.screenshot.empty() && loop->runtime.headless()) {
    std::cerr << "parvello: --screenshot needs a window: " << loop->runtime.window_error() << "\n";
    return 1;
  }
  if (options.headless || !loop->runtime.headless() || ends_by_itself) return play_in(std::move(loop));
  loop.reset();
  std::cout << "No display found: playing the headless demo (no window, no sound).\n";
  return demo(options);
}

engine::LogLevel log_level_of(app::LogLevelOption level) {
  switch (level) {
    case app::LogLevelOption::debug: return engine::LogLevel::debug;
    case app::LogLevelOption::info: return engine::LogLevel::info;
    case app::LogLevelOption::warning: return engine::LogLevel::warning;
    case app::LogLevelOption::error: return engine::LogLevel::error;
  }
  // Reached only by a value outside the enumeration; the switch has no default, so a compiler can
  // warn when a new level is not handled.
  return engine::LogLevel::info;
}

std::filesystem::path game_data_or_report() {
  app::DataSearch found = app::search_game_data();
  if (found.dir.empty()) std::cerr << "parvello: " << found.error << "\n";
  return found.dir;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::parse_options(args);
  if (!parsed.options) {
    std::cerr << "parvello: " << parsed.error << " (parvello --help lists the options)\n";
    return 2;
  }
  const app::Options& options = *parsed.options;
  engine::set_log_level(log_level_of(options.log_level));
  engine::set_culture_backend(engine::platform_culture_backend());
  engine::set_current_culture(engine::Culture::from_environment());
  switch (options.command) {
    case app::Command::help: std::cout << app::usage_text(); return 0;
    case app::Command::version: std::cout << app::version_text() << "\n"; return 0;
    case app::Command::prefs:
      return app::run_prefs_command(options.rest, engine::resolve_data_dir(options.data_dir).string());
    case app::Command::validate:
      if (options.rest.size() > 1) {
        std::cerr << "parvello: validate takes at most one folder\n";
        return 2;
      }
      if (!options.rest.empty()) return app::run_validate_command(options.rest[0]);
      if (const auto data = game_data_or_report(); !data.empty()) return app::run_validate_command(data.string());
      return 1;
    case app::Command::play: break;
  }
  const std::filesystem::path game_data = game_data_or_report();
  if (game_data.empty()) return 1;
  const engine::PlayerDirs dirs = engine::player_dirs(options.data_dir);
  engine::prepare_player_dirs(dirs);
  if (!engine::set_log_file(dirs.state / "parvello.log")) {
    engine::log_warning("cannot write the log file in " + dirs.state.string());
  }
  const engine::Culture& culture = engine::current_culture();
  engine::log_debug("game data " + game_data.string() + "; settings " + dirs.config.string() + ", logs " +
                    dirs.state.string() + ", progress " + dirs.data.string() + "; numbers " +
                    std::string(culture.name()) + ", dates " + std::string(culture.dates_name()));
  app::catch_stop_signals();
  if (options.demo) return demo(options);
  return play(options);
}
