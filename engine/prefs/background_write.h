#pragma once
// One write at a time on a thread of its own, so the frame that starts it does not wait for the disk
// (private to engine/prefs). The owner starts a job, may ask whether it still runs, and collects its
// outcome with wait(), which also ends the thread; the destructor waits too.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace engine {

class BackgroundWrite {
 public:
  // Returns true on success, or false with a reason in *error.
  using Job = std::function<bool(std::string* error)>;

  BackgroundWrite() = default;
  ~BackgroundWrite();
  BackgroundWrite(const BackgroundWrite&) = delete;
  BackgroundWrite& operator=(const BackgroundWrite&) = delete;

  // Only when idle(): a started job must be collected with wait() first.
  void start(Job job);
  bool idle() const { return !thread_.joinable(); }
  bool running() const { return running_.load(std::memory_order_acquire); }
  // Blocks until the job has ended. False (and its error) when it failed; true when it succeeded
  // or none was started.
  bool wait(std::string* error);

 private:
  std::thread thread_;
  std::atomic<bool> running_{false};
  bool ok_ = true;
  std::string error_;
};

}  // namespace engine
