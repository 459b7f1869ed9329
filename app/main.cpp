#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runtime.h"
#include "app/scenario/steps.h"
#include "engine/core/log.h"

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;  // set by SIGINT/SIGTERM; the loop ends cleanly

void on_stop_signal(int signal_number) { g_stop_signal = signal_number; }

int run_scenario_file(app::Runtime& runtime, const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "parvello: cannot read scenario '" << path << "'\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  app::StepRegistry steps;
  app::add_all_steps(steps);
  app::ScenarioResult result = app::run_scenario(text.str(), path, steps, runtime);
  std::cout << result.report.dump(2) << "\n";
  if (result.report.contains("errors")) return 2;
  return result.passed ? 0 : 1;
}

int play(const app::Options& options) {
  app::Runtime runtime(options);
  if (!options.scenario.empty()) return run_scenario_file(runtime, options.scenario);
  if (runtime.engine().scene_count() == 0) {
    std::cout << "The menu does not exist yet: nothing to play. Exiting.\n";
    return 0;
  }
  const float dt = runtime.fixed_frame_seconds();
  double game_time = 0.0;
  while (runtime.running() && g_stop_signal == 0) {
    runtime.step(dt);
    game_time += dt;
    if (options.run_for_s > 0.0f && game_time >= options.run_for_s) break;
  }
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
    case app::Command::validate:
      std::cerr << "parvello: this command is not available yet\n";
      return 2;
    case app::Command::play:
      break;
  }
  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);
  return play(options);
}
