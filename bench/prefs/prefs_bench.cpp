// The preferences store against the floor of the disk: one durable SQLite commit of one row.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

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
    worst = std::max(worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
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

// A frame's worth of preference work: one unflushed write and the store's tick. The auto-save every
// second lands in some frames; max_us is the worst frame.
void UnflushedWriteAndTickPerFrame(benchmark::State& state) {
  BenchDir dir;
  engine::PrefsStore store(dir.path / "prefs.db");
  int value = 0;
  double worst = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    store.set_float("XAIX", static_cast<float>(++value));
    store.tick(0.25);  // an auto-save every fourth frame: many saves in a short run
    worst = std::max(worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["max_us"] = worst;
}
BENCHMARK(UnflushedWriteAndTickPerFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
