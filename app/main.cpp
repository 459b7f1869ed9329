#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/autopilot.h"
#include "app/data_location.h"
#include "app/options.h"
#include "app/prefs_command.h"
#include "app/runtime.h"
#include "app/scenario/steps.h"
#include "app/validate_command.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/platform/window.h"
#include "engine/prefs/data_dir.h"

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;  // set by SIGINT/SIGTERM; the loop ends cleanly

void on_stop_signal(int signal_number) { g_stop_signal = signal_number; }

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

// Windowed runs step with the real frame time; headless ones with the fixed frame time, so a
// headless run is reproducible.
int play(const app::Options& options) {
  app::Runtime runtime(options);
  runtime.register_game_scenes();
  if (options.autopilot) return app::run_autopilot_command(runtime, options.level.value_or(1), std::cout);
  if (!runtime.start()) {
    std::cerr << "parvello: nothing to start\n";
    return 1;
  }
  if (!options.scenario.empty()) return run_scenario_file(runtime, options.scenario);
  engine::Window* window = runtime.window();
  if (!options.screenshot.empty() && !window) {
    std::cerr << "parvello: --screenshot needs a window, and none could be opened\n";
    return 1;
  }
  double game_time = 0.0;
  bool screenshot_requested = false;
  while (runtime.running() && g_stop_signal == 0) {
    const auto frame_start = std::chrono::steady_clock::now();
    const float dt = window ? window->frame_seconds() : runtime.fixed_frame_seconds();
    runtime.step(dt);
    if (window) {
      // Vsync normally holds the loop to the display; where it is off or not honoured (virtual
      // displays, some drivers) the loop would spin a core, so it waits out the target frame time.
      const int fps = std::max(1, runtime.engine().time().target_frame_rate);
      const auto budget = std::chrono::microseconds(1000000 / fps);
      const auto spent = std::chrono::steady_clock::now() - frame_start;
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    game_time += window ? runtime.engine().time().unscaled_delta : dt;
    if (!options.screenshot.empty()) {
      if (!screenshot_requested && game_time >= options.screenshot_after_s) {
        window->request_screenshot(options.screenshot);
        screenshot_requested = true;
      } else if (screenshot_requested && !window->screenshot_pending()) {
        if (!window->last_screenshot_ok()) {
          std::cerr << "parvello: could not write " << options.screenshot << "\n";
          return 1;
        }
        std::cout << "wrote " << options.screenshot << "\n";
        return 0;
      }
    }
    if (options.run_for_s > 0.0f && game_time >= options.run_for_s) break;
  }
  return 0;
}

// The headless demo: the autopilot plays a few levels in a data folder of its own, so the player's
// progress is never touched, and says what happened.
int demo(app::Options options) {
  std::error_code ec;
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path(ec) / ("parvello-demo-" + std::to_string(::getpid()));
  if (options.data_dir.empty()) options.data_dir = scratch.string();
  std::cout << "Headless demo: the autopilot drives levels 1 to 3 (no window, no sound).\n";
  for (int level = 1; level <= 3 && g_stop_signal == 0; ++level) {
    app::Runtime runtime(options);
    runtime.register_game_scenes();
    app::run_autopilot_command(runtime, level, std::cout);
  }
  std::filesystem::remove_all(scratch, ec);
  std::cout << "Demo over. Run the game on a desktop to play it yourself.\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::parse_options(args);
  if (!parsed.options) {
    std::cerr << "parvello: " << parsed.error << "\n\n" << app::usage_text();
    return 2;
  }
  const app::Options& options = *parsed.options;
  switch (options.command) {
    case app::Command::help:
      std::cout << app::usage_text();
      return 0;
    case app::Command::version:
      std::cout << app::version_text() << "\n";
      return 0;
    case app::Command::prefs:
      return app::run_prefs_command(options.rest, engine::resolve_data_dir(options.data_dir).string());
    case app::Command::validate:
      if (options.rest.size() > 1) {
        std::cerr << "parvello: validate takes at most one folder\n\n" << app::usage_text();
        return 2;
      }
      return app::run_validate_command(options.rest.empty() ? app::find_game_data().string() : options.rest[0]);
    case app::Command::play:
      break;
  }
  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);
  if (options.demo) return demo(options);
  return play(options);
}
