/*
 * Checks how a remembered window placement is fitted to the displays present now, and how it is
 * written to and read from its file. Fitting is tested as a pure calculation on made-up display
 * areas, so no window is opened. The file tests work in scratch folders and expect an unusable
 * file to read as no placement, which fitting answers with the default size. One test puts a FIFO
 * in the file's place and so needs a POSIX system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/window_placement.h"
#include "tests/support/scratch_dir.h"

namespace {

using engine::DisplayArea;
using engine::WindowPlacement;

TEST(WindowPlacement, FitsTheDisplaysThereAreNow) {
  const std::vector<DisplayArea> laptop{{{0, 0}, {1366, 740}}};
  // An area is its top-left corner and then its size; the second display begins where the first
  // one ends, at x = 1920.
  const std::vector<DisplayArea> two{{{0, 0}, {1920, 1050}}, {{1920, 0}, {2560, 1400}}};
  const std::vector<DisplayArea> small{{{0, 0}, {1024, 570}}};
  struct Case {
    const char* what;
    std::optional<WindowPlacement> remembered;
    std::vector<DisplayArea> displays;
    glm::ivec2 want_size;
    std::optional<glm::ivec2> want_position;
  };
  // On the small display nine tenths of the height is 513, and 16:9 at that height gives 912, so
  // the default keeps its shape. A remembered size is instead cut to the area on each axis:
  // 1600x900 becomes 1366x740. A window over the right edge is moved back to 1366 - 1000 = 366,
  // but one with its top above the screen or on a missing display loses its position.
  const Case cases[] = {
      {"first run, the default fits", std::nullopt, laptop, {1280, 720}, std::nullopt},
      {"first run on a small display: nine tenths of it", std::nullopt, small, {912, 513}, std::nullopt},
      {"remembered on the second display",
       WindowPlacement{{1600, 900}, glm::ivec2(2100, 200)},
       two,
       {1600, 900},
       glm::ivec2(2100, 200)},
      {"the second display is gone",
       WindowPlacement{{1600, 900}, glm::ivec2(2100, 200)},
       laptop,
       {1366, 740},
       std::nullopt},
      {"bigger than the display",
       WindowPlacement{{3000, 2000}, glm::ivec2(0, 0)},
       laptop,
       {1366, 740},
       glm::ivec2(0, 0)},
      {"hanging off the right edge",
       WindowPlacement{{1000, 600}, glm::ivec2(1200, 100)},
       laptop,
       {1000, 600},
       glm::ivec2(366, 100)},
      {"title bar above the screen",
       WindowPlacement{{1000, 600}, glm::ivec2(100, -30)},
       laptop,
       {1000, 600},
       std::nullopt},
      {"below the minimum size", WindowPlacement{{400, 300}, std::nullopt}, laptop, engine::kMinWindowSize,
       std::nullopt},
      {"no display known", std::nullopt, {}, {1280, 720}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowPlacement p = engine::fit_window_placement(c.remembered, {1280, 720}, c.displays);
    EXPECT_EQ(p.size, c.want_size);
    EXPECT_EQ(p.position, c.want_position);
  }
  // Full screen passes through the fitting unchanged.
  WindowPlacement full{{1200, 700}, glm::ivec2(10, 10), true};
  EXPECT_TRUE(engine::fit_window_placement(full, {1280, 720}, laptop).fullscreen);
}

TEST(WindowPlacement, ReadsBackWhatWasWrittenAndIgnoresBadFiles) {
  const test_support::ScratchDir scratch("parvello-placement");
  const std::filesystem::path& dir = scratch.path;
  const auto file = dir / "settings" / "window.json";
  // The settings folder does not exist yet, so writing has to create it. The negative x stands for
  // a display to the left of the main one and must survive the round trip.
  ASSERT_TRUE(engine::write_window_placement(file, {{1500, 800}, glm::ivec2(-1800, 40), true}));
  const auto back = engine::read_window_placement(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size, glm::ivec2(1500, 800));
  EXPECT_EQ(back->position, glm::ivec2(-1800, 40));
  EXPECT_TRUE(back->fullscreen);

  std::ofstream(file) << R"({"width": 1000, "height": 600})";  // an older file: size only
  ASSERT_TRUE(engine::read_window_placement(file));
  EXPECT_FALSE(engine::read_window_placement(file)->position);
  EXPECT_FALSE(engine::read_window_placement(file)->fullscreen);
  // Four ways to be unusable: broken JSON, a size far too small, a list where an object belongs,
  // and a width too big for an int.
  for (const char* bad : {R"({"width": 5, "height": "x")", R"({"width": 100, "height": 100})", "[1, 2]",
                          R"({"width": 1e12, "height": 600})"}) {
    std::ofstream(file) << bad;
    EXPECT_FALSE(engine::read_window_placement(file)) << bad;
  }
}

TEST(WindowPlacement, AFolderOrFifoInPlaceOfTheFileOpensTheDefaultWindow) {
  const test_support::ScratchDir scratch("parvello-placement");
  const auto file = scratch.path / "window.json";
  engine::set_log_quiet(true);
  struct Case {
    const char* what;
    bool (*make)(const std::filesystem::path&);
  };
  const Case cases[] = {
      {"a folder", [](const std::filesystem::path& f) { return std::filesystem::create_directory(f); }},
      {"a FIFO", [](const std::filesystem::path& f) { return mkfifo(f.c_str(), 0600) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears away what the previous case made, since a FIFO cannot be created where the folder
    // still stands.
    std::filesystem::remove_all(file);
    ASSERT_TRUE(c.make(file));
    engine::clear_recent_log();
    alarm(10);  // a read that waits for a writer on the FIFO ends the test here
    EXPECT_FALSE(engine::read_window_placement(file));
    // Cancels the timer, which would otherwise end the whole test process later on.
    alarm(0);
    int lines = 0;
    for (const engine::LogLine& line : engine::recent_log_lines())
      lines += line.text.find("window.json") != std::string::npos;
    // Exactly one line: the problem is reported, but not twice.
    EXPECT_EQ(lines, 1);
  }
  engine::set_log_quiet(false);
}

}  // namespace
