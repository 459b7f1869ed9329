/*
 * Runs FileAnalytics against scratch folders and reads back the JSON lines it leaves on disk. Each
 * test feeds events to a writer, ends it by scope or close() before parsing the file, then
 * compares lines, counters and file sizes. The unwritable-folder test works through the
 * process-wide recent log instead, so it clears the log before each writer is built.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "services/analytics/file_analytics.h"
#include "tests/support/scratch_dir.h"

namespace services {
namespace {

namespace fs = std::filesystem;

using TempDir = test_support::ScratchDir;

std::vector<nlohmann::json> read_lines(const fs::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  // parse throws on a malformed or blank line, so a half-written event fails the test here; a
  // missing file gives an empty vector.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(FileAnalytics, EachEventIsOneJsonLine) {
  TempDir dir{"parvello-analytics"};
  {
    FileAnalytics a(dir.path / "sub");
    a.custom_event("level_start", {{"level_index", 3}});
    a.custom_event("level_complete", {{"level_index", 3}, {"vehicle", std::string("van \"7\"\n")}});
    a.custom_event("no_params");
  }
  auto lines = read_lines(dir.path / "sub" / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "level_start");
  EXPECT_EQ(lines[0]["params"]["level_index"], 3);
  EXPECT_EQ(lines[1]["params"]["vehicle"], "van \"7\"\n");
  EXPECT_TRUE(lines[2]["params"].is_object());
  EXPECT_TRUE(lines[0]["time"].is_string());

  // The first writer is gone by now, so a second one on the same folder must add to its three
  // lines: 3 + 1 = 4.
  FileAnalytics again(dir.path / "sub");
  again.custom_event("level_start", {{"level_index", 4}});
  again.close();
  EXPECT_EQ(read_lines(dir.path / "sub" / "analytics.jsonl").size(), 4u) << "appends across runs";
}

TEST(FileAnalytics, RotatesPastTheSizeLimit) {
  TempDir dir{"parvello-analytics"};
  FileAnalytics a(dir.path, 400);
  for (int i = 0; i < 20; ++i) a.custom_event("level_start", {{"level_index", i}});
  a.close();
  ASSERT_TRUE(fs::exists(a.rotated_path()));
  // A file may pass the 400-byte limit, but by no more than 200 bytes.
  EXPECT_LE(fs::file_size(a.file_path()), 400u + 200u);
  auto current = read_lines(a.file_path());
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current.back()["params"]["level_index"], 19);
  // The count covers both files, so rotation must not reset it.
  EXPECT_EQ(a.events_written(), 20);
}

int analytics_warnings() {
  int warnings = 0;
  for (const auto& line : engine::recent_log_lines()) {
    if (line.text.find("analytics:") != std::string::npos) ++warnings;
  }
  return warnings;
}

// A folder the game may not write into: read-only (not for root, who writes anyway), or a path
// taken by a plain file.
TEST(FileAnalytics, AnUnwritableFolderIsLoggedOnceAndNeverStopsTheGame) {
  for (bool read_only : {true, false}) {
    SCOPED_TRACE(read_only ? "read-only folder" : "folder path is a file");
    if (read_only && geteuid() == 0) continue;
    TempDir dir{"parvello-analytics"};
    fs::path folder = dir.path;
    if (read_only) {
      fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    } else {
      folder = dir.path / "taken";
      // The temporary stream closes at the end of this statement, so the plain file exists before
      // the writer is built.
      std::ofstream(folder) << "not a folder";
    }
    engine::clear_recent_log();
    FileAnalytics a(folder);
    for (int i = 0; i < 5; ++i) a.custom_event("level_start", {{"level_index", i}});
    EXPECT_TRUE(a.failed());
    EXPECT_EQ(a.events_written(), 0);
    // Five failed events still give one warning.
    EXPECT_EQ(analytics_warnings(), 1);
  }
}

}  // namespace
}  // namespace services
