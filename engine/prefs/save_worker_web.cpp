#include <cassert>
#include <utility>

#include "engine/prefs/save_worker.h"

// The browser build has no threads: a job runs to its end inside post(), and the worker is never busy.
namespace engine {

SaveWorker::SaveWorker() : owner_(std::this_thread::get_id()) {}

SaveWorker::~SaveWorker() = default;

void SaveWorker::post(Job job) {
  assert(!in_job_ && "a save job posts no other job");
  in_job_ = true;
  job();
  in_job_ = false;
}

void SaveWorker::wait() {}

bool SaveWorker::busy() const { return false; }

bool SaveWorker::on_worker_thread() const { return in_job_; }

void SaveWorker::run() {}

}  // namespace engine
