/*
 * Runs one job on its own thread; the outcome members need no lock because wait() reads them only
 * after the join.
 */
#include "engine/prefs/background_write.h"

#include <utility>

namespace engine {

BackgroundWrite::~BackgroundWrite() {
  std::string ignored;
  wait(&ignored);
}

void BackgroundWrite::start(Job job) {
  // Set before the thread exists, so running() is already true when start() returns from launching
  // a long job.
  running_.store(true, std::memory_order_release);
  ok_ = true;
  error_.clear();
  thread_ = std::thread([this, job = std::move(job)] {
    ok_ = job(&error_);
    running_.store(false, std::memory_order_release);
  });
}

bool BackgroundWrite::wait(std::string* error) {
  if (!thread_.joinable()) return true;
  thread_.join();
  if (ok_) return true;
  *error = std::move(error_);
  ok_ = true;
  return false;
}

}  // namespace engine
