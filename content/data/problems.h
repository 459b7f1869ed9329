#pragma once
// A problem found while reading a data file: which file, where inside it (a JSON pointer such as
// "/chain/2/size_m") and what was expected. The validator prints one line per problem; a loader that
// found any refuses the file.
#include <string>
#include <vector>

namespace content {

struct Problem {
  std::string file;     // relative to the data folder: "levels/level_07.json"
  std::string path;     // JSON pointer inside the file; "" for the whole file
  std::string message;  // what was expected (and what was found)

  std::string line() const;  // "levels/level_07.json: /chain/2/size_m: expected ..."
};

using Problems = std::vector<Problem>;

std::vector<std::string> problem_lines(const Problems& problems);

}  // namespace content
