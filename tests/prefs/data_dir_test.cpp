/*
 * Checks which config, state and data folders follow from HOME and the XDG variables, and how
 * files from the old single folder are sorted into them. The tests set the real environment of the
 * process and work in scratch folders. The path rules are tested first through player_dirs() and
 * resolve_data_dir(), then prepare_player_dirs() is run twice on the same folders to show that a
 * second run loses nothing.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "engine/prefs/data_dir.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// An empty value removes the variable, so a table row leaves nothing behind from the row before
// it.
void set_or_unset(const char* name, const std::string& value) {
  if (value.empty()) {
    unsetenv(name);
  } else {
    setenv(name, value.c_str(), 1);
  }
}

TEST(PlayerDirs, XdgRulesWithRelativeValuesIgnored) {
  test_support::ScratchDir dir{"parvello-dirs"};
  const std::string home = dir.path.string();
  struct Case {
    const char* what;
    std::string home, config, state, data;  // the environment; empty: unset
    fs::path want_config, want_state, want_data;
  };
  // An absolute XDG value replaces the default base and "parvello" is added to it: home + "/c"
  // gives home/c/parvello. A relative one such as "c" counts as unset and gives
  // home/.config/parvello.
  const Case cases[] = {
      {"defaults under home", home, "", "", "", dir / ".config/parvello", dir / ".local/state/parvello",
       dir / ".local/share/parvello"},
      {"each XDG folder", home, home + "/c", home + "/s", home + "/d", dir / "c/parvello", dir / "s/parvello",
       dir / "d/parvello"},
      {"relative XDG values", home, "c", "./s", "d/x", dir / ".config/parvello", dir / ".local/state/parvello",
       dir / ".local/share/parvello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_or_unset("HOME", c.home);
    set_or_unset("XDG_CONFIG_HOME", c.config);
    set_or_unset("XDG_STATE_HOME", c.state);
    set_or_unset("XDG_DATA_HOME", c.data);
    // The empty argument means that no folder was asked for, so the environment decides.
    const engine::PlayerDirs dirs = engine::player_dirs("");
    EXPECT_EQ(dirs.config, c.want_config);
    EXPECT_EQ(dirs.state, c.want_state);
    EXPECT_EQ(dirs.data, c.want_data);
  }

  // A relative HOME (and relative XDG values) must not put the save under the current folder.
  setenv("HOME", "relative-home", 1);
  setenv("XDG_DATA_HOME", "relative-data", 1);
  // With HOME unusable too, the exact fallback is not pinned down, only that it is absolute and
  // has no part of the relative values in it.
  for (const fs::path& p : {engine::player_dirs("").data, engine::resolve_data_dir("")}) {
    EXPECT_TRUE(p.is_absolute()) << p;
    EXPECT_EQ(p.string().find("relative-"), std::string::npos) << p;
  }

  // A folder given by the caller overrides the environment and serves all three purposes, with no
  // "parvello" added.
  const engine::PlayerDirs given = engine::player_dirs((dir / "given").string());
  EXPECT_EQ(given.config, dir / "given");
  EXPECT_EQ(given.state, dir / "given");
  EXPECT_EQ(given.data, dir / "given");
  EXPECT_EQ(engine::resolve_data_dir((dir / "given").string()), dir / "given");
  EXPECT_TRUE(fs::is_directory(dir / "given"));
}

// A file that is missing reads as empty text, so it fails a comparison with real content and
// raises no error of its own.
std::string read_all(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PlayerDirs, OldFilesMoveOnceAndNeverOverwriteNewOnes) {
  test_support::ScratchDir dir{"parvello-dirs"};
  const engine::PlayerDirs dirs{dir / "config", dir / "state", dir / "data"};
  // Only the data folder exists beforehand; the config and state folders have to be made before
  // files can move there.
  fs::create_directories(dirs.data);
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // move.
  std::ofstream(dirs.data / "window.json") << "old window";
  std::ofstream(dirs.data / "analytics.jsonl") << "old events";
  std::ofstream(dirs.data / "prefs.db") << "progress";

  engine::prepare_player_dirs(dirs);
  EXPECT_EQ(read_all(dirs.config / "window.json"), "old window");
  EXPECT_EQ(read_all(dirs.state / "analytics.jsonl"), "old events");
  EXPECT_FALSE(fs::exists(dirs.data / "window.json"));
  EXPECT_FALSE(fs::exists(dirs.data / "analytics.jsonl"));
  // The save itself belongs in the data folder and must stay there.
  EXPECT_EQ(read_all(dirs.data / "prefs.db"), "progress");

  // An old file that shows up again (an older copy of the game ran) does not replace the new one.
  std::ofstream(dirs.data / "window.json") << "older still";
  engine::prepare_player_dirs(dirs);
  EXPECT_EQ(read_all(dirs.config / "window.json"), "old window");
  EXPECT_EQ(read_all(dirs.data / "window.json"), "older still");
}

}  // namespace
