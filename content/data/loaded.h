#pragma once
// What a loader hands back: the value when the file was sound, and every problem it found. A file
// with any problem gives no value, so the caller refuses it as a whole (a level that would load
// half-built is worse than one that is refused with a message).
#include <optional>
#include <string>

#include "content/data/problems.h"

namespace content {

template <class T>
struct Loaded {
  std::optional<T> value;
  Problems problems;

  bool ok() const { return value.has_value() && problems.empty(); }
};

// The data folder: $PARVELLO_DATA when set, else the folder the build was configured with.
std::string default_data_dir();
std::string join_path(const std::string& dir, const std::string& relative);

}  // namespace content
