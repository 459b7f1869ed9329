#pragma once
// Desktop analytics: each event becomes one JSON line appended to <folder>/analytics.jsonl:
//   {"event":"level_start","params":{"level_index":3},"time":"2024-05-01T10:00:00Z"}
// Past rotate_bytes the file is renamed to analytics.1.jsonl (replacing the older one) and a new
// file begins. A folder or file that cannot be written is logged once; events are then dropped and
// the game goes on. close() (and the destructor) flushes and closes the file.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "services/analytics/analytics.h"

namespace services {

class FileAnalytics : public Analytics {
 public:
  static constexpr std::uintmax_t kRotateBytes = 1024 * 1024;

  explicit FileAnalytics(std::filesystem::path folder, std::uintmax_t rotate_bytes = kRotateBytes);
  ~FileAnalytics() override;

  void custom_event(std::string_view name, const std::vector<AnalyticsParam>& params = {}) override;
  void close();

  std::filesystem::path file_path() const { return folder_ / "analytics.jsonl"; }
  std::filesystem::path rotated_path() const { return folder_ / "analytics.1.jsonl"; }
  int events_written() const { return events_written_; }
  bool failed() const { return failed_; }

 private:
  bool ensure_open();
  void rotate_if_needed();
  void fail(const std::string& why);

  std::filesystem::path folder_;
  std::uintmax_t rotate_bytes_;
  std::ofstream out_;
  std::uintmax_t size_ = 0;
  int events_written_ = 0;
  bool failed_ = false;
};

// Keeps events in memory: for headless runs without a data folder and for tests.
class MemoryAnalytics : public Analytics {
 public:
  struct Event {
    std::string name;
    std::vector<AnalyticsParam> params;
  };
  void custom_event(std::string_view name, const std::vector<AnalyticsParam>& params = {}) override {
    events.push_back({std::string(name), params});
  }
  std::vector<Event> events;
};

}  // namespace services
