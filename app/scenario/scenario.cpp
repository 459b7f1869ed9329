/*
 * Reads a scenario script and plays it against a Runtime, producing a JSON report. The script is
 * first parsed as a whole: lines are split into words, matched to a step in the registry and
 * checked for argument count, and one bad line keeps the script from running at all. The steps
 * then run in order through a StepContext, which advances the game in fixed frames, until one
 * fails or a stop signal arrives.
 */
#include "app/scenario/scenario.h"

#include <csignal>
#include <sstream>

#include "app/runtime.h"
#include "app/stop_signal.h"
#include "engine/core/engine.h"
#include "engine/core/utf8.h"

namespace app {

// Blank lines and comments give an empty list, while nullopt means an unclosed quote, with the
// reason in error.
std::optional<std::vector<std::string>> split_words(const std::string& line, std::string& error) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Starts a comment only where a word would begin; in a#b it is part of the word.
    if (c == '#') break;
    std::string word;
    // Quotes allow spaces and empty words. The closing quote ends the word, so "a b"c gives two: a
    // b, and c.
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\' && i < line.size()) {
          char e = line[i++];
          // Characters other than n and t stand for themselves, which is how a quote or a
          // backslash gets into the text.
          word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
          word += q;
        }
      }
      if (!closed) {
        error = "a closing \" for the text that starts at column " + std::to_string(line.find('"') + 1);
        return std::nullopt;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

// Tries the two-word name first, so "expect scene Menu" finds "expect scene" with consumed = 2 and
// leaves Menu as the argument. On nullptr consumed is unchanged.
const StepInfo* StepRegistry::find(const std::vector<std::string>& words, std::size_t& consumed) const {
  if (words.size() >= 2) {
    auto it = steps_.find(words[0] + " " + words[1]);
    if (it != steps_.end()) {
      consumed = 2;
      return &it->second;
    }
  }
  if (!words.empty()) {
    auto it = steps_.find(words[0]);
    if (it != steps_.end()) {
      consumed = 1;
      return &it->second;
    }
  }
  return nullptr;
}

std::vector<std::string> StepRegistry::usages() const {
  std::vector<std::string> out;
  for (const auto& [name, info] : steps_) out.push_back(info.usage);
  return out;
}

void StepContext::run_frames(int count) {
  // Ends early once a quit is requested, so fewer than count frames may run.
  for (int i = 0; i < count && runtime.running(); ++i) runtime.step(runtime.fixed_frame_seconds());
}

void StepContext::run_seconds(float seconds) {
  const float dt = runtime.fixed_frame_seconds();
  // Rounds to the nearest frame: 0.5 s is 30 frames. 0.001 s rounds to 0 and is raised to 1, so
  // that a positive time has some effect.
  int frames = static_cast<int>(seconds / dt + 0.5f);
  run_frames(frames < 1 && seconds > 0.0f ? 1 : frames);
}

namespace {

struct ParsedStep {
  int line = 0;
  std::string text;
  // Points into the registry's own storage, so the registry must stay alive and keep this entry
  // while the scenario runs.
  const StepInfo* info = nullptr;
  std::vector<std::string> args;
};

}  // namespace

ScenarioResult run_scenario(const std::string& script_text, const std::string& script_name, const StepRegistry& steps,
                            Runtime& runtime) {
  ScenarioResult result;
  nlohmann::json& report = result.report;
  report["scenario"] = script_name;

  std::vector<ParsedStep> parsed;
  std::vector<std::string> problems;
  std::istringstream in(script_text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The report is JSON, which holds UTF-8 only; such a line is refused, not carried into it.
    if (!engine::is_valid_utf8(line)) {
      problems.push_back(script_name + ":" + std::to_string(number) + ": expected UTF-8 text");
      continue;
    }
    std::string error;
    auto words = split_words(line, error);
    if (!words) {
      problems.push_back(script_name + ":" + std::to_string(number) + ": expected " + error);
      continue;
    }
    if (words->empty()) continue;
    std::size_t consumed = 0;
    const StepInfo* info = steps.find(*words, consumed);
    if (!info) {
      problems.push_back(script_name + ":" + std::to_string(number) + ": unknown step '" + (*words)[0] +
                         "'; expected one of the steps listed by an empty scenario's report");
      continue;
    }
    std::vector<std::string> args(words->begin() + static_cast<long>(consumed), words->end());
    const int n = static_cast<int>(args.size());
    // A negative max_args means no upper limit.
    if (n < info->min_args || (info->max_args >= 0 && n > info->max_args)) {
      problems.push_back(script_name + ":" + std::to_string(number) + ": expected '" + info->usage + "'");
      continue;
    }
    parsed.push_back({number, line, info, std::move(args)});
  }
  // Reports the bad lines together, before the game has advanced a frame.
  if (!problems.empty()) {
    report["passed"] = false;
    report["errors"] = problems;
    return result;
  }
  // A script without steps serves as a help request: it lists the usages and passes.
  if (parsed.empty()) report["steps_available"] = steps.usages();

  bool all_passed = true;
  nlohmann::json step_reports = nlohmann::json::array();
  for (const ParsedStep& step : parsed) {
    nlohmann::json seen = nlohmann::json::object();
    StepContext ctx{runtime, runtime.engine(), seen, {}};
    bool ok = false;
    // An exception counts as a failure of that step, so the report is still completed.
    try {
      ok = step.info->run(ctx, step.args);
    } catch (const std::exception& e) {
      ctx.error = std::string("step raised an error: ") + e.what();
    }
    nlohmann::json r;
    r["line"] = step.line;
    // Trims trailing blanks and the carriage return of a Windows line ending; leading blanks stay.
    r["step"] = step.text.substr(0, step.text.find_last_not_of(" \t\r") + 1);
    r["passed"] = ok;
    if (!seen.empty()) r["seen"] = seen;
    if (!ok) r["error"] = ctx.error;
    step_reports.push_back(r);
    if (const int signal = stop_signal(); signal != 0) {
      // The step may have passed on the frames it got; the scenario as a whole did not run.
      report["stopped"] = std::string("by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM");
      all_passed = false;
      break;
    }
    if (!ok) {
      all_passed = false;
      break;  // later steps depend on earlier ones
    }
  }
  report["steps"] = step_reports;
  report["passed"] = all_passed;
  report["frames"] = runtime.engine().time().frame_count;
  result.passed = all_passed;
  return result;
}

}  // namespace app
