#pragma once
// The process log: one sink for the whole program (like stderr), with levels. Tests and the scenario
// runner read the recent lines back to check what was said.
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { debug, info, warning, error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Sets the lowest level written to stderr (lines below it are still kept for tests).
void set_log_level(LogLevel level);
void set_log_quiet(bool quiet);
// Also writes the lines at or above the level to `file` (emptied first); false when it cannot be
// opened. An empty path closes it.
bool set_log_file(const std::filesystem::path& file);

void log(LogLevel level, std::string_view text);
inline void log_debug(std::string_view text) { log(LogLevel::debug, text); }
inline void log_info(std::string_view text) { log(LogLevel::info, text); }
inline void log_warning(std::string_view text) { log(LogLevel::warning, text); }
inline void log_error(std::string_view text) { log(LogLevel::error, text); }

// The most recent lines, oldest first (bounded so a long run does not grow without end).
const std::deque<LogLine>& recent_log_lines();
bool log_contains(std::string_view fragment);
void clear_recent_log();

}  // namespace engine
