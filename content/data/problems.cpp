/*
 * Turns problems into printable lines, one per problem, in the order found.
 */
#include "content/data/problems.h"

namespace content {

std::string Problem::line() const {
  std::string out = file;
  out += ": ";
  // An empty path prints as "/", so the place is never blank.
  out += path.empty() ? std::string("/") : path;
  out += ": ";
  out += message;
  return out;
}

std::vector<std::string> problem_lines(const Problems& problems) {
  std::vector<std::string> lines;
  lines.reserve(problems.size());
  for (const Problem& p : problems) lines.push_back(p.line());
  return lines;
}

}  // namespace content
