#include "engine/prefs/background_write.h"

#include <utility>

// The browser build has no threads: a job runs to its end inside start(), and wait() hands over
// its outcome.
namespace engine {

BackgroundWrite::~BackgroundWrite() = default;

void BackgroundWrite::start(Job job) { ok_ = job(&error_); }

bool BackgroundWrite::wait(std::string* error) {
  if (ok_) return true;
  *error = std::move(error_);
  ok_ = true;
  return false;
}

}  // namespace engine
