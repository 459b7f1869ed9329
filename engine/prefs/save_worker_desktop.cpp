/*
 * Owner and worker thread meet in queue_, running_ and stop_, all guarded by mutex_. post() queues
 * a job, and run() takes the front one and calls it with the mutex released, so posting never
 * waits for a job to finish. idle_ wakes wait() once the queue has drained.
 */
#include <cassert>
#include <utility>

#include "engine/prefs/save_worker.h"

namespace engine {

SaveWorker::SaveWorker() : owner_(std::this_thread::get_id()) {}

SaveWorker::~SaveWorker() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void SaveWorker::post(Job job) {
  assert(on_owner_thread() && "only the store's own thread posts save jobs");
  {
    std::lock_guard<std::mutex> hold(mutex_);
    queue_.push_back(std::move(job));
  }
  // The first job is queued before the thread exists, so run() finds it at its first check and
  // needs no notify.
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { run(); });
  } else {
    wake_.notify_one();
  }
}

void SaveWorker::wait() {
  assert(on_owner_thread() && "only the store's own thread waits for its saves");
  std::unique_lock<std::mutex> hold(mutex_);
  idle_.wait(hold, [this] { return queue_.empty() && !running_; });
}

bool SaveWorker::busy() const {
  assert(on_owner_thread());
  std::lock_guard<std::mutex> hold(mutex_);
  return running_ || !queue_.empty();
}

bool SaveWorker::on_worker_thread() const { return std::this_thread::get_id() == worker_id_; }

void SaveWorker::run() {
  std::unique_lock<std::mutex> hold(mutex_);
  worker_id_ = std::this_thread::get_id();
  while (true) {
    wake_.wait(hold, [this] { return stop_ || !queue_.empty(); });
    // What is queued still runs at the end: the last save of a closing store is one of them.
    if (queue_.empty()) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    // Set before the mutex is released: the queue may already be empty while the job runs, and
    // wait() must not return then.
    running_ = true;
    hold.unlock();
    job();
    hold.lock();
    running_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace engine
