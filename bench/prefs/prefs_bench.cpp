// The preferences store against the floor of the disk: one durable SQLite commit of one row.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace {

namespace fs = std::filesystem;

struct BenchDir {
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "parvello-prefs-bench-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

void RawSqliteWalFullCommit(benchmark::State& state) {
  BenchDir dir;
  sqlite3* db = nullptr;
  sqlite3_open((dir.path / "raw.db").c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; "
               "CREATE TABLE t(key TEXT PRIMARY KEY, value) WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
  sqlite3_wal_autocheckpoint(db, 0);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t VALUES('coins', ?1)", -1, &stmt, nullptr);
  int value = 0;
  for (auto _ : state) {
    sqlite3_bind_int(stmt, 1, ++value);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}
BENCHMARK(RawSqliteWalFullCommit)->UseRealTime()->Unit(benchmark::kMicrosecond);

void SetAndFlushOneInt(benchmark::State& state) {
  BenchDir dir;
  engine::PrefsStore store(dir.path / "prefs.db");
  int value = 0;
  double worst = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    store.set_int("coins", ++value);
    store.flush();
    worst =
        std::max(worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["max_us"] = worst;
}
BENCHMARK(SetAndFlushOneInt)->UseRealTime()->Unit(benchmark::kMicrosecond);

void OpenAndRead200Keys(benchmark::State& state) {
  BenchDir dir;
  const fs::path file = dir.path / "prefs.db";
  {
    engine::PrefsStore store(file);
    for (int i = 0; i < 200; ++i) {
      const std::string key = "key" + std::to_string(i);
      if (i % 3 == 0) store.set_int(key, i);
      else if (i % 3 == 1) store.set_float(key, static_cast<float>(i) * 0.5f);
      else store.set_string(key, "value " + std::to_string(i));
    }
  }
  { engine::PrefsStore warm(file); }  // the open that takes the backup of the new file
  std::vector<std::string> keys;
  for (int i = 0; i < 200; ++i) keys.push_back("key" + std::to_string(i));
  for (auto _ : state) {
    auto store = std::make_unique<engine::PrefsStore>(file);
    long long sum = 0;
    for (const std::string& key : keys) sum += store->get_int(key) + static_cast<long long>(store->get_float(key));
    benchmark::DoNotOptimize(sum);
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(OpenAndRead200Keys)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Keeps the disk busy while it lives: another writer syncing 8 MB at a time in the same folder.
class BusyDisk {
 public:
  explicit BusyDisk(const fs::path& dir) : file_(dir / "busy.bin") {
    writer_ = std::thread([this] {
      const std::vector<char> block(8 << 20, 'x');
      while (!stop_.load()) {
        FILE* f = std::fopen(file_.c_str(), "wb");
        if (!f) return;
        std::fwrite(block.data(), 1, block.size(), f);
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
      }
    });
  }
  ~BusyDisk() {
    stop_ = true;
    writer_.join();
  }

 private:
  fs::path file_;
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

// A frame's worth of preference work: one unflushed write and the store's tick, then a millisecond
// for the rest of the frame (not timed). The auto-save lands in every tenth frame; max_us is the worst
// frame and p99_us the frame that 1 % exceed. Argument 1: with a busy disk.
void UnflushedWriteAndTickPerFrame(benchmark::State& state) {
  BenchDir dir;
  std::unique_ptr<BusyDisk> busy;
  if (state.range(0)) busy = std::make_unique<BusyDisk>(dir.path);
  engine::PrefsStore store(dir.path / "prefs.db");
  int value = 0;
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    store.set_float("XAIX", static_cast<float>(++value));
    store.tick(0.1);
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(spent);
    us.push_back(spent * 1e6);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::sort(us.begin(), us.end());
  state.counters["max_us"] = us.back();
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.SetLabel(busy ? "busy disk" : "idle disk");
}
BENCHMARK(UnflushedWriteAndTickPerFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
