/*
 * Keeps one process-wide log state, built on first use, and offers each line to stderr, an
 * optional file and a bounded list in memory. The threshold guards stderr and the file, quiet
 * silences stderr alone, and the list takes every line whatever its level.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <memory>

namespace engine {
namespace {

constexpr std::size_t kRecentLines = 4096;

struct LogState {
  LogLevel threshold = LogLevel::info;
  bool quiet = false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
  std::deque<LogLine> recent;
};

LogState& state() {
  static LogState s;
  return s;
}

const char* level_name(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return "debug";
    case LogLevel::info: return "info";
    case LogLevel::warning: return "warning";
    case LogLevel::error: return "error";
  }
  return "?";
}

}  // namespace

void set_log_level(LogLevel level) { state().threshold = level; }
void set_log_quiet(bool quiet) { state().quiet = quiet; }

bool set_log_file(const std::filesystem::path& file) {
  state().file.reset(file.empty() ? nullptr : std::fopen(file.c_str(), "w"));
  return file.empty() || state().file != nullptr;
}

void log(LogLevel level, std::string_view text) {
  LogState& s = state();
  if (!s.quiet && level >= s.threshold) {
    // The explicit length is needed because a string_view need not end in a null byte.
    std::fprintf(stderr, "[%s] %.*s\n", level_name(level), static_cast<int>(text.size()), text.data());
  }
  if (s.file && level >= s.threshold) {
    std::fprintf(s.file.get(), "[%s] %.*s\n", level_name(level), static_cast<int>(text.size()), text.data());
    // Flushing each line keeps it out of the stdio buffer, where a crash would lose it.
    std::fflush(s.file.get());
  }
  s.recent.push_back({level, std::string(text)});
  // One line enters per call, so dropping one is enough to hold the limit.
  if (s.recent.size() > kRecentLines) s.recent.pop_front();
}

const std::deque<LogLine>& recent_log_lines() { return state().recent; }

bool log_contains(std::string_view fragment) {
  for (const LogLine& line : state().recent) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void clear_recent_log() { state().recent.clear(); }

}  // namespace engine
