/*
 * Turns each event into one line of JSON, echoes it to the console and appends it to a file that
 * is rotated by size. ensure_open() opens the file on first use and again after a rotation. The
 * first failure sets failed_ for the object's lifetime, after which events are still echoed but no
 * longer written.
 */
#include "services/analytics/file_analytics.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "services/analytics/console_echo.h"

namespace services {

namespace {
std::string utc_now() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}
}  // namespace

FileAnalytics::FileAnalytics(std::filesystem::path folder, std::uintmax_t rotate_bytes)
    : folder_(std::move(folder)), rotate_bytes_(rotate_bytes) {}

FileAnalytics::~FileAnalytics() { close(); }

void FileAnalytics::close() {
  if (out_.is_open()) {
    out_.flush();
    out_.close();
  }
}

void FileAnalytics::fail(const std::string& why) {
  if (!failed_) engine::log_warning("analytics: " + why + "; events are not recorded");
  failed_ = true;
  close();
}

bool FileAnalytics::ensure_open() {
  if (failed_) return false;
  if (out_.is_open()) return true;
  std::error_code ec;
  // The error is not checked here, because a missing folder makes the open below fail and that is
  // reported.
  std::filesystem::create_directories(folder_, ec);
  const std::filesystem::path path = file_path();
  out_.open(path, std::ios::app | std::ios::binary);
  if (!out_) {
    fail("cannot write " + path.string());
    return false;
  }
  // Counting starts from the existing size, so bytes from earlier runs count towards rotation.
  const auto size = std::filesystem::file_size(path, ec);
  size_ = ec ? 0 : size;
  return true;
}

void FileAnalytics::rotate_if_needed() {
  // Tested before writing, so a file can pass the limit by part of a line: with a limit of 100, a
  // 40-byte line at size 90 gives 130, and the next event rotates.
  if (size_ < rotate_bytes_) return;
  close();
  std::error_code ec;
  std::filesystem::rename(file_path(), rotated_path(), ec);
  if (ec) {
    fail("cannot rotate " + file_path().string() + ": " + ec.message());
    return;
  }
  size_ = 0;
}

void FileAnalytics::custom_event(std::string_view name, const std::vector<AnalyticsParam>& params) {
  nlohmann::json line;
  line["event"] = std::string(name);
  nlohmann::json& p = line["params"] = nlohmann::json::object();
  for (const AnalyticsParam& param : params) {
    // Parameters are keyed by name, so a repeated name keeps only its last value.
    std::visit([&](const auto& v) { p[param.name] = v; }, param.value);
  }
  line["time"] = utc_now();
  // Invalid UTF-8 in a text parameter is replaced rather than thrown: a bad name never stops the game.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  echo_to_console(std::string_view(text).substr(0, text.size() - 1));
  if (failed_) return;

  if (!ensure_open()) return;
  rotate_if_needed();
  // Rotation closes the file, so it is opened anew here; this also stops the write if the rename
  // failed.
  if (!ensure_open()) return;
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushing each event brings write errors out now, before the event is counted.
  out_.flush();
  if (!out_) {
    fail("cannot write " + file_path().string());
    return;
  }
  size_ += text.size();
  ++events_written_;
}

}  // namespace services
