// The desktop's opener is started for real here, with a PATH that decides what it finds: a
// stand-in that records its argument, or nothing at all.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/platform/window.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct PathOverride {
  // The value is copied because setenv may invalidate the pointer getenv returned.
  explicit PathOverride(const std::string& value) : saved(getenv("PATH") ? getenv("PATH") : "") {
    setenv("PATH", value.c_str(), 1);
  }
  ~PathOverride() { setenv("PATH", saved.c_str(), 1); }
  std::string saved;
};

TEST(OpenUrl, AnOpenerThatCannotBeStartedIsAFailureAndTheLinkIsOneArgument) {
  const test_support::ScratchDir scratch("parvello-open-url");
  const fs::path& dir = scratch.path;
  {
    PathOverride path((dir / "nothing-here").string());
    EXPECT_FALSE(engine::open_url("https://example.com/"));
  }
  const fs::path seen = dir / "seen";
  // The script writes its argument count, a bar and the first argument. The link below holds ? and
  // &, which a shell would interpret if the link went through one unquoted.
  std::ofstream(dir / "xdg-open") << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << seen.string() << "\"\n";
  chmod((dir / "xdg-open").c_str(), 0755);
  {
    PathOverride path(dir.string() + ":/usr/bin:/bin");
    EXPECT_TRUE(engine::open_url("https://example.com/a?b=c&d=e"));
  }
  // The opener runs as its own process, so its file may appear after the call returns; this waits
  // up to 200 x 10 ms. The shell creates the file before printf fills it, hence the extra pause.
  for (int i = 0; i < 200 && !fs::exists(seen); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(seen);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1|https://example.com/a?b=c&d=e");
}

}  // namespace
