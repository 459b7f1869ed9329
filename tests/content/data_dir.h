#pragma once
// The shipped data folder, and scratch copies of it that a test may break.
#include <filesystem>
#include <string>

#include <unistd.h>

#include "content/data/loaded.h"
#include "tests/support/scratch_dir.h"

namespace content_test {

inline std::string shipped_data() { return content::default_data_dir(); }

// A copy of the shipped data in a fresh temporary folder, removed when the object goes.
class DataCopy {
 public:
  explicit DataCopy(const std::string& tag) : scratch_("parvello-content-" + tag), dir_(scratch_.path / "data") {
    std::filesystem::copy(shipped_data(), dir_, std::filesystem::copy_options::recursive);
  }
  DataCopy(const DataCopy&) = delete;
  DataCopy& operator=(const DataCopy&) = delete;
  std::string dir() const { return dir_.string(); }
  std::string path(const std::string& relative) const { return (dir_ / relative).string(); }

 private:
  test_support::ScratchDir scratch_;
  std::filesystem::path dir_;
};

}  // namespace content_test
