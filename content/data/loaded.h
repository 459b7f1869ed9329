#pragma once
// What a loader hands back: the value when the file was sound, and every problem it found. A file
// with any problem gives no value, so the caller refuses it as a whole (a level that would load
// half-built is worse than one that is refused with a message). A value the game can do without (a
// link) is only left out: the file still loads, and `dropped` says what went and why.
#include <optional>
#include <string>

#include "content/data/problems.h"

namespace content {

template <class T>
struct Loaded {
  std::optional<T> value;
  Problems problems;
  Problems dropped;  // values left out of a file that loaded; validate counts them as problems

  bool ok() const { return value.has_value() && problems.empty(); }
};

// The data folder: $PARVELLO_DATA when set, else the folder the build was configured with.
std::string default_data_dir();
std::string join_path(const std::string& dir, const std::string& relative);
// One warning line per value left out.
void log_dropped(const Problems& dropped);

}  // namespace content
