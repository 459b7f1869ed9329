#pragma once
// The store's one save thread, alive as long as the store (private to engine/prefs). Jobs run one at
// a time, in the order they were posted, so a newer value is never written before an older one.
//
// Rules (checked in debug builds):
// - post(), wait() and busy() belong to the thread that created the worker (the main thread).
// - A job runs on the worker's thread only. What a job touches, the owner touches only after wait()
//   has returned; the rest goes through the job's own copies or a lock.
// - The thread starts with the first job, so a store that never writes has none; the destructor
//   runs what is queued and then ends it.
// The browser build has no threads: a job runs inside post().
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class SaveWorker {
 public:
  using Job = std::function<void()>;

  SaveWorker();
  ~SaveWorker();
  SaveWorker(const SaveWorker&) = delete;
  SaveWorker& operator=(const SaveWorker&) = delete;

  void post(Job job);
  // Returns once every job posted so far has run.
  void wait();
  // A job is queued or running.
  bool busy() const;
  // For a job's own checks: true on the worker's thread (in the browser, inside post()).
  bool on_worker_thread() const;

 private:
  void run();
  bool on_owner_thread() const { return std::this_thread::get_id() == owner_; }

  const std::thread::id owner_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> queue_;
  // Each build uses its own: the thread's state on the desktop, the inline run in the browser.
  [[maybe_unused]] bool running_ = false;
  [[maybe_unused]] bool stop_ = false;
  [[maybe_unused]] bool in_job_ = false;
  std::thread::id worker_id_;  // set by the worker itself, read only by its jobs
  std::thread thread_;
};

}  // namespace engine
