#pragma once
// What every robustness test of a reader shares: a scratch folder, a record of the input of a
// failing case (kept on disk so it can be replayed), and a watchdog that names the case that hangs.
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/fuzz/mutator.h"
#include "tests/support/scratch_dir.h"

namespace fuzz {

struct ScratchDir : test_support::ScratchDir {
  explicit ScratchDir(const std::string& tag) : test_support::ScratchDir("parvello-fuzz-" + tag) {}
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// Keeps a failing input under $TMPDIR/parvello-fuzz-failures and says how to get it again.
inline std::string keep_failing_input(const std::string& reader, int case_number, const std::string& bytes) {
  const auto dir = std::filesystem::temp_directory_path() / "parvello-fuzz-failures";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const auto file = dir / (reader + "-" + std::to_string(case_number) + ".bin");
  write_file(file.string(), bytes);
  return "case " + std::to_string(case_number) + " of " + reader + " (PARVELLO_FUZZ_SEED=" + std::to_string(seed()) +
         "), input kept in " + file.string();
}

// Aborts the test program, naming the case, when one case runs for longer than any input should
// take to read (a hang, not a slow machine: the limit is minutes).
class Watchdog {
 public:
  explicit Watchdog(std::string reader) : reader_(std::move(reader)), thread_([this] { watch(); }) {}
  ~Watchdog() {
    done_ = true;
    thread_.join();
  }
  void at_case(int n) { case_.store(n); }

 private:
  void watch() {
    using namespace std::chrono;
    int last = -1;
    auto since = steady_clock::now();
    while (!done_) {
      std::this_thread::sleep_for(milliseconds(100));
      const int now_case = case_.load();
      if (now_case != last) {
        last = now_case;
        since = steady_clock::now();
      } else if (steady_clock::now() - since > minutes(2)) {
        std::fprintf(stderr, "fuzz: case %d of %s has not finished after two minutes (PARVELLO_FUZZ_SEED=%llu)\n",
                     now_case, reader_.c_str(), static_cast<unsigned long long>(seed()));
        std::abort();
      }
    }
  }

  std::string reader_;
  std::atomic<int> case_{-1};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace fuzz
