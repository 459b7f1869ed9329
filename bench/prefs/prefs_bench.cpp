// The preferences store against the floor of the disk: one durable SQLite commit of one row.
// Every row reports the same counters (max_us, p99_us: the worst iteration and the one 1 % exceed),
// so the CSV and JSON reports have one column set.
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

// Times each iteration's measured part and reports the worst and the 99th percentile.
class Spread {
 public:
  void start() { start_ = std::chrono::steady_clock::now(); }
  double stop() {
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    us_.push_back(spent * 1e6);
    return spent;
  }
  void report(benchmark::State& state) {
    std::sort(us_.begin(), us_.end());
    state.counters["max_us"] = us_.empty() ? 0.0 : us_.back();
    state.counters["p99_us"] = us_.empty() ? 0.0 : us_[us_.size() * 99 / 100];
  }

 private:
  std::chrono::steady_clock::time_point start_;
  std::vector<double> us_;
};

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

std::unique_ptr<BusyDisk> busy_disk_if(benchmark::State& state, const fs::path& dir) {
  state.SetLabel(state.range(0) ? "busy disk" : "idle disk");
  return state.range(0) ? std::make_unique<BusyDisk>(dir) : nullptr;
}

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
  Spread spread;
  for (auto _ : state) {
    spread.start();
    sqlite3_bind_int(stmt, 1, ++value);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
    spread.stop();
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  spread.report(state);
}
BENCHMARK(RawSqliteWalFullCommit)->UseRealTime()->Unit(benchmark::kMicrosecond);

// flush(): the write made durable before the call returns (what a progress setter cost the frame
// when it flushed on the main thread). Argument 1: with a busy disk.
void SetAndFlushOneInt(benchmark::State& state) {
  BenchDir dir;
  const auto busy = busy_disk_if(state, dir.path);
  engine::PrefsStore store(dir.path / "prefs.db");
  int value = 0;
  Spread spread;
  for (auto _ : state) {
    spread.start();
    store.set_int("coins", ++value);
    store.flush();
    spread.stop();
  }
  spread.report(state);
}
BENCHMARK(SetAndFlushOneInt)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// What a progress setter costs the frame now: the write and commit(), which hands the durable
// commit to the save thread. The commit then finishes within the rest of the frame (a millisecond
// here, not timed; the frame waits for it only where the save thread is still behind). Argument 1:
// with a busy disk.
void SetAndCommitOneIntPerFrame(benchmark::State& state) {
  BenchDir dir;
  const auto busy = busy_disk_if(state, dir.path);
  engine::PrefsStore store(dir.path / "prefs.db");
  int value = 0;
  Spread spread;
  for (auto _ : state) {
    spread.start();
    store.set_int("coins", ++value);
    store.commit();
    state.SetIterationTime(spread.stop());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    store.wait_until_saved();
  }
  spread.report(state);
}
BENCHMARK(SetAndCommitOneIntPerFrame)->Arg(0)->Arg(1)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
  Spread spread;
  for (auto _ : state) {
    spread.start();
    auto store = std::make_unique<engine::PrefsStore>(file);
    long long sum = 0;
    for (const std::string& key : keys) sum += store->get_int(key) + static_cast<long long>(store->get_float(key));
    benchmark::DoNotOptimize(sum);
    spread.stop();
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  spread.report(state);
}
BENCHMARK(OpenAndRead200Keys)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A frame's worth of preference work: one unflushed write and the store's tick, then a millisecond
// for the rest of the frame (not timed). The auto-save lands in every tenth frame; max_us is the worst
// frame and p99_us the frame that 1 % exceed. Argument 1: with a busy disk.
void UnflushedWriteAndTickPerFrame(benchmark::State& state) {
  BenchDir dir;
  const auto busy = busy_disk_if(state, dir.path);
  engine::PrefsStore store(dir.path / "prefs.db");
  int value = 0;
  Spread spread;
  for (auto _ : state) {
    spread.start();
    store.set_float("XAIX", static_cast<float>(++value));
    store.tick(0.1);
    state.SetIterationTime(spread.stop());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  spread.report(state);
}
BENCHMARK(UnflushedWriteAndTickPerFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
