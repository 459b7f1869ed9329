/*
 * Finds the data folder, joins paths below it and logs the values a loader left out.
 */
#include "content/data/loaded.h"

#include <cstdlib>

#include "engine/core/log.h"

namespace content {

std::string default_data_dir() {
  // An empty variable counts as unset, so the configured folder or "data" is used instead.
  if (const char* env = std::getenv("PARVELLO_DATA"); env && *env) return env;
#ifdef PARVELLO_DEFAULT_DATA_DIR
  return PARVELLO_DEFAULT_DATA_DIR;
#else
  return "data";
#endif
}

std::string join_path(const std::string& dir, const std::string& relative) {
  if (dir.empty()) return relative;
  if (dir.back() == '/') return dir + relative;
  return dir + "/" + relative;
}

void log_dropped(const Problems& dropped) {
  for (const Problem& p : dropped) engine::log_warning(p.line() + "; the value is left out");
}

}  // namespace content
