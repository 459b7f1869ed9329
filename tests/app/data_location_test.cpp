/*
 * Checks how the game data folder is found from the folder of the executable. A scratch tree
 * imitates a source checkout with its build folders beside two installed layouts, and the lookup
 * is run from several places in it. A folder named explicitly is tested last, with one that exists
 * and one that does not.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "app/data_location.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

struct Tree {
  Tree() {
    root = scratch.path;
    for (const char* data : {"src/data", "usr/share/parvello/data", "opt/share/games/parvello/data"}) {
      fs::create_directories(root / data);
      std::ofstream(root / data / "vehicles.json") << "{}";
    }
    // None of these folders gets data of its own. "bare/bin" also has no share folder beside it,
    // which makes it the broken installation.
    for (const char* bin : {"build/app", "build/tests/app", "build/app2", "usr/bin", "opt/games", "bare/bin"}) {
      fs::create_directories(root / bin);
    }
  }
  test_support::ScratchDir scratch{"parvello-data"};
  fs::path root;
};

TEST(GameData, FoundThroughTheBuildTreeOrTheInstalledLayoutOnly) {
  const Tree t;
  // A layout holds the build folders, the source data they use, and a path relative to an
  // installed executable: "usr/bin" with "../share/parvello/data" leads to
  // "usr/share/parvello/data".
  const app::DataLayout bin_share{
      {t.root / "build/app", t.root / "build/tests"}, t.root / "src/data", "../share/parvello/data"};
  const app::DataLayout games{{t.root / "build/app"}, t.root / "src/data", "../share/games/parvello/data"};
  struct Case {
    const char* what;
    const char* exe_dir;
    const app::DataLayout* layout;
    const char* found;  // below the root; nullptr: an error
  };
  // "build/app2" begins with the text "build/app", so comparing paths as plain strings would
  // wrongly accept it.
  const Case cases[] = {
      {"the built game", "build/app", &bin_share, "src/data"},
      {"a test binary of the build", "build/tests/app", &bin_share, "src/data"},
      {"a folder that only starts like the build's", "build/app2", &bin_share, nullptr},
      {"installed in bin/", "usr/bin", &bin_share, "usr/share/parvello/data"},
      {"installed in games/", "opt/games", &games, "opt/share/games/parvello/data"},
      {"installed without its data: never the source tree", "bare/bin", &bin_share, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const app::DataSearch found = app::locate_game_data(t.root / c.exe_dir, "", *c.layout);
    if (c.found) {
      EXPECT_EQ(found.dir, fs::weakly_canonical(t.root / c.found));
      EXPECT_TRUE(found.error.empty());
    } else {
      EXPECT_TRUE(found.dir.empty()) << found.dir;
      EXPECT_NE(found.error.find("data folder is missing"), std::string::npos) << found.error;
    }
  }
  // The explicit folder is enough even from "bare/bin", where the search above fails.
  EXPECT_EQ(app::locate_game_data(t.root / "bare/bin", (t.root / "src/data").string(), bin_share).dir,
            fs::weakly_canonical(t.root / "src/data"));
  // "usr/bin" finds its data when nothing is named, so an error here shows that a wrong explicit
  // folder does not fall back to the search.
  const app::DataSearch wrong = app::locate_game_data(t.root / "usr/bin", (t.root / "nowhere").string(), bin_share);
  EXPECT_TRUE(wrong.dir.empty());
  EXPECT_NE(wrong.error.find("PARVELLO_DATA"), std::string::npos) << wrong.error;
}

}  // namespace
