#pragma once
// Scenario scripts: one step per line, words separated by spaces, "quoted text" with \n and \"
// escapes, # starts a comment. The whole script is checked before anything runs, so a malformed
// one is refused with its line number and what was expected. Running prints a JSON report.
//
//   load MainMenu                  wait 2.5              frames 10
//   set pref coins int 500         expect pref coins 500
//   expect log "Interstitial"      press escape          hold up 1.5
//
// Each module adds its own steps in app/scenario/<module>_steps.cpp (see steps.h).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

class Runtime;

// Splits a line into words; returns nullopt (and sets error) on an unterminated quote.
std::optional<std::vector<std::string>> split_words(const std::string& line, std::string& error);

struct StepContext {
  Runtime& runtime;
  engine::Engine& eng;
  nlohmann::json& seen;  // values the step observed, copied into the report
  std::string error;     // why the step failed

  void run_frames(int count);
  void run_seconds(float seconds);  // game seconds at the fixed frame time (unscaled)
  bool fail(std::string why) {
    error = std::move(why);
    return false;
  }
};

using StepFn = std::function<bool(StepContext&, const std::vector<std::string>& args)>;

struct StepInfo {
  std::string usage;  // e.g. "expect pref KEY VALUE"
  int min_args = 0;
  int max_args = 0;  // -1: any number
  StepFn run;
};

class StepRegistry {
 public:
  // name is one word ("wait") or two ("expect pref"); the two-word form wins when both match.
  void add(const std::string& name, StepInfo info) { steps_[name] = std::move(info); }
  // Finds the step for a line's words; `consumed` says how many words named it.
  const StepInfo* find(const std::vector<std::string>& words, std::size_t& consumed) const;
  std::vector<std::string> usages() const;

 private:
  std::map<std::string, StepInfo> steps_;
};

struct ScenarioResult {
  bool passed = false;
  nlohmann::json report;
};

ScenarioResult run_scenario(const std::string& script_text, const std::string& script_name, const StepRegistry& steps,
                            Runtime& runtime);

}  // namespace app
