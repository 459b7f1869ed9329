/*
 * Runs the data check on the given or default folder and turns its list of problems into printed
 * lines and an exit status.
 */
#include "app/validate_command.h"

#include <cstdio>

#include "content/data/loaded.h"
#include "content/data/validate.h"

namespace app {

int run_validate_command(const std::string& data_dir) {
  const std::string dir = data_dir.empty() ? content::default_data_dir() : data_dir;
  const std::vector<std::string> lines = content::validate(dir);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  if (lines.empty()) {
    std::printf("%s: all data files are sound\n", dir.c_str());
    return 0;
  }
  // The count goes to stderr, so stdout carries only the problem lines.
  std::fprintf(stderr, "%zu problem(s) in %s\n", lines.size(), dir.c_str());
  return 1;
}

}  // namespace app
