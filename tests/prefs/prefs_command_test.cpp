/*
 * Runs the preferences command inside the test process and checks its exit code, output and error
 * text. The run helper passes the fixture's scratch folder to app::run_prefs_command, and the
 * prefs.db in it carries values from one call to the next within a test. Several tests also open a
 * PrefsStore on that file, to plant content the command itself refuses or to act as the running
 * game. Code 0 is success, 1 is a request that could not be met, and 2 is bad usage, a bad type or
 * a bad value.
 */
#include "app/prefs_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "tests/support/fault_calls.h"
#include "tests/support/scratch_dir.h"

namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

struct PrefsCommandTest : ::testing::Test {
  PrefsCommandTest() { engine::set_log_quiet(true); }
  ~PrefsCommandTest() override { engine::set_log_quiet(false); }
  Outcome run(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    // The streams are new for each call, so an Outcome holds the text of one command only.
    const int code = app::run_prefs_command(args, dir.path.string(), out, err);
    return {code, out.str(), err.str()};
  }
  test_support::ScratchDir dir{"parvello-prefs"};
};

TEST_F(PrefsCommandTest, GetPrintsStoredValueOrTheGamesDefault) {
  // Nothing has been stored yet, so 200 is the game's default for the key. The next line shows
  // that a leading "prefs" word is optional.
  EXPECT_EQ(run({"get", "coins"}).out, "200\n");
  EXPECT_EQ(run({"prefs", "get", "coins"}).out, "200\n");
  EXPECT_EQ(run({"get", "Vehicle2dropLevel"}).out, "-0.025\n");
  EXPECT_EQ(run({"get", "levelStar12"}).out, "0\n");
  EXPECT_EQ(run({"get", "SavedDate"}).code, 0);

  // Keys are case-sensitive, so "Coins" has neither a stored value nor a default. The message goes
  // to err and out stays empty, so a script that captures the output cannot take it for a value.
  const Outcome unknown = run({"get", "Coins"});
  EXPECT_EQ(unknown.code, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("Coins"), std::string::npos);
  EXPECT_EQ(run({"get", "XAIX"}).code, 1);

  EXPECT_EQ(run({"set", "coins", "int", "1250"}).code, 0);
  EXPECT_EQ(run({"set", "Vehicle1dropLevel", "float", "0.125"}).code, 0);
  EXPECT_EQ(run({"set", "SavedDate", "string", "12/22/2026 10:05:00 PM"}).code, 0);
  EXPECT_EQ(run({"set", "myKey", "string", ""}).code, 0);
  EXPECT_EQ(run({"get", "coins"}).out, "1250\n");
  EXPECT_EQ(run({"get", "Vehicle1dropLevel"}).out, "0.125\n");
  EXPECT_EQ(run({"get", "SavedDate"}).out, "12/22/2026 10:05:00 PM\n");
  // A stored empty string is a value: it prints a bare newline, where an unknown key prints
  // nothing at all.
  EXPECT_EQ(run({"get", "myKey"}).out, "\n");

  engine::PrefsStore store(dir / "prefs.db");
  EXPECT_EQ(store.get_int("coins"), 1250);
}

TEST_F(PrefsCommandTest, BadUsageTypesAndValuesExitWithTwo) {
  // The number 2147483648 is one more than a 32-bit int can hold. Parsing is strict: a leading
  // space, a decimal comma and a fraction given as an int are refused, not trimmed or rounded.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"frobnicate"},
      {"get"},
      {"get", "a", "b"},
      {"set", "coins", "int"},
      {"set", "coins", "bool", "1"},
      {"set", "coins", "int", "12.5"},
      {"set", "coins", "int", "2147483648"},
      {"set", "coins", "int", " 5"},
      {"set", "coins", "int", ""},
      {"set", "coins", "float", "1.5"},  // the game reads coins as an int
      {"set", "x", "float", "1,5"},
      {"set", "x", "float", "nan"},
      {"set", "", "int", "1"},
      {"set", "key\xff", "string", "x"},          // not UTF-8: the export could not write it
      {"set", "note", "string", "caf\xc3"},       // a sequence cut short
      {"set", "note", "string", "\xed\xa0\x80"},  // a surrogate
  };
  for (const auto& args : bad) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    const Outcome r = run(args);
    EXPECT_EQ(r.code, 2) << joined;
    EXPECT_FALSE(r.err.empty()) << joined;
  }
  EXPECT_EQ(run({"list"}).out, "");  // nothing was stored by the failures
}

TEST_F(PrefsCommandTest, ListShowsEveryEntryOnOneLine) {
  run({"set", "coins", "int", "5"});
  run({"set", "note", "string", "two\nlines"});
  run({"set", "DISTANCE", "float", "-2.5"});
  // Entries are sorted by key bytes, so "DISTANCE" comes before "coins". The newline inside the
  // note is written as a backslash and an n, which keeps the entry on one line.
  EXPECT_EQ(run({"list"}).out, "DISTANCE\tfloat\t-2.5\ncoins\tint\t5\nnote\tstring\ttwo\\nlines\n");
  EXPECT_EQ(run({"delete", "note"}).code, 0);
  // The key is already gone, which is code 1 and not bad usage.
  EXPECT_EQ(run({"delete", "note"}).code, 1);
  EXPECT_EQ(run({"list"}).out, "DISTANCE\tfloat\t-2.5\ncoins\tint\t5\n");
  {
    // Keys only an edited file can hold.
    engine::PrefsStore store(dir / "prefs.db");
    store.clear();
    // The length 5 is needed because the key contains a NUL: without it the string would end after
    // "a", the newline and "b".
    store.set_int(std::string("a\nb\0c", 5), 1);
    store.set_string("k", "\xff\x01");
  }
  // Bytes without a short escape appear as \x and two hex digits, so the NUL becomes \x00 and 0xff
  // becomes \xff.
  EXPECT_EQ(run({"list"}).out, "a\\nb\\x00c\tint\t1\nk\tstring\t\\xff\\x01\n");
}

TEST_F(PrefsCommandTest, ExportThenImportRestoresTheSave) {
  run({"set", "coins", "int", "900"});
  const std::string file = (dir / "save.json").string();
  EXPECT_EQ(run({"export", file}).code, 0);
  run({"set", "coins", "int", "1"});
  run({"set", "extra", "int", "1"});
  EXPECT_EQ(run({"import", file}).code, 0);
  // Import replaces the whole store and does not merge: coins is back at 900 and "extra", set
  // after the export, is gone.
  EXPECT_EQ(run({"list"}).out, "coins\tint\t900\n");
  std::ofstream(dir / "bad.json") << "{";
  EXPECT_EQ(run({"import", (dir / "bad.json").string()}).code, 1);
  EXPECT_EQ(run({"import", (dir / "none.json").string()}).code, 1);
  EXPECT_EQ(run({"import", dir.path.string()}).code, 1);  // a folder
  // /dev/zero has no end, so an import that simply read to the end of the file would never return.
  EXPECT_EQ(run({"import", "/dev/zero"}).code, 1);
  EXPECT_EQ(run({"list"}).out, "coins\tint\t900\n");
}

TEST_F(PrefsCommandTest, ImportChecksGameKeysAsSetDoes) {
  run({"set", "coins", "int", "900"});
  const std::string file = (dir / "in.json").string();
  // Each entry is well-formed but gives a game key the wrong type. The store's getters return the
  // fallback on a type mismatch, so accepting one would look to the game like a lost value.
  for (const char* entry : {R"({"key": "coins", "type": "string", "value": "lots"})",
                            R"({"key": "Vehicle1dropLevel", "type": "int", "value": 1})",
                            R"({"key": "SavedDate", "type": "float", "value": 1.5})"}) {
    SCOPED_TRACE(entry);
    std::ofstream(file) << R"({"format": "parvello-prefs", "version": 1, "entries": [)" << entry << "]}";
    const Outcome r = run({"import", file});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("in the game"), std::string::npos) << r.err;
  }
  EXPECT_EQ(run({"get", "coins"}).out, "900\n");
}

TEST_F(PrefsCommandTest, ExportOfTextThatIsNotUtf8StillWritesTheBackup) {
  {
    engine::PrefsStore store(dir / "prefs.db");
    // The text is planted through the store because the set command refuses strings that are not
    // UTF-8.
    store.set_string("note", "bad \xff byte");
    store.set_int("coins", 900);
  }
  const std::string file = (dir / "save.json").string();
  const Outcome r = run({"export", file});
  EXPECT_EQ(r.code, 0) << r.err;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    // The search text ends in a dot, so it matches a leftover named by adding to "save.json." but
    // not the export itself.
    EXPECT_EQ(entry.path().filename().string().find("save.json."), std::string::npos) << entry.path();
  }
  EXPECT_EQ(run({"import", file}).code, 0);
  EXPECT_EQ(run({"get", "coins"}).out, "900\n");
  // The byte 0xff comes back as EF BF BD, the UTF-8 form of the replacement character U+FFFD; the
  // text around it is kept.
  EXPECT_EQ(run({"get", "note"}).out, "bad \xef\xbf\xbd byte\n");
}

TEST_F(PrefsCommandTest, AStoreThatIsNotAFileIsRefusedWithoutWaiting) {
  // A plain open of a FIFO for reading blocks until a writer appears, so a command that did not
  // check the file type would hang here.
  ASSERT_EQ(mkfifo((dir / "prefs.db").c_str(), 0600), 0);
  const std::vector<std::vector<std::string>> commands = {
      {"list"}, {"get", "coins"}, {"export", (dir / "e.json").string()}, {"set", "coins", "int", "5"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    const Outcome r = run(args);
    EXPECT_EQ(r.code, 1);
    // Even "get coins" prints nothing, although the key has a default: a store that cannot be read
    // is not treated as one without the key.
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(r.err.empty());
  }
}

TEST_F(PrefsCommandTest, WhileTheGameRunsSetIsRefused) {
  engine::PrefsStore game(dir / "prefs.db");
  game.set_int("coins", 300);
  // The flush puts 300 in the file, where the command can read it while this store stays open as
  // the writer.
  game.flush();
  EXPECT_EQ(run({"get", "coins"}).out, "300\n");
  const Outcome r = run({"set", "coins", "int", "5"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("not saved"), std::string::npos);
  EXPECT_EQ(game.get_int("coins"), 300);
}

TEST_F(PrefsCommandTest, ExportWritesOnlyANewFileOrOverARegularOne) {
  namespace fs = std::filesystem;
  run({"set", "coins", "int", "900"});
  const fs::path real = dir / "real.json";
  std::ofstream(real) << "old";
  // One link leads to an existing file and the other to a missing one. Export follows the first
  // and refuses the second, so nowhere.json must not appear.
  fs::create_symlink(real, dir / "link.json");
  fs::create_symlink(dir / "nowhere.json", dir / "dangling.json");
  ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.json");
  // As root a rename replaced even a device; a copy of /dev/full stands in for it.
  const bool device = geteuid() == 0 && mknod((dir / "full").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;

  struct Case {
    const char* name;
    int code;
  };
  const Case cases[] = {{"new.json", 0},  {"real.json", 0},   {"link.json", 0}, {"dangling.json", 1},
                        {"fifo.json", 1}, {"folder.json", 1}, {"full", 1}};
  for (const Case& c : cases) {
    // Making a device node takes root and can fail even then, so this row runs only if the node
    // exists.
    if (std::string(c.name) == "full" && !device) continue;
    SCOPED_TRACE(c.name);
    const Outcome r = run({"export", (dir / c.name).string()});
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.err.empty(), c.code == 0) << r.err;
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link.json"));  // the link stays; its file holds the export
  // The file held "old" before, which is no valid import, so success here proves that the export
  // went through the link or over the file.
  EXPECT_EQ(run({"import", (dir / "real.json").string()}).code, 0);
  EXPECT_EQ(run({"import", (dir / "new.json").string()}).code, 0);
  EXPECT_FALSE(fs::exists(dir / "nowhere.json"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.json"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.json"));
  if (device) {
    EXPECT_TRUE(fs::is_character_file(dir / "full"));
  }
  // Refused exports are counted along with successful ones: neither kind may leave a temporary
  // file.
  int leftovers = 0;
  for (const auto& entry : fs::directory_iterator(dir.path))
    leftovers += entry.path().string().find(".tmp") != std::string::npos;
  EXPECT_EQ(leftovers, 0);
}

TEST_F(PrefsCommandTest, SetSavesWhereTheFileSystemCannotLock) {
  // The fault state is shared by the process, so it is set back to 0 right after the one command
  // that needs it. A lock that cannot work at all is not the same as one held by the game, and the
  // save goes ahead.
  fault_calls::state().flock_errno = ENOLCK;
  const Outcome r = run({"set", "coins", "int", "5"});
  fault_calls::state().flock_errno = 0;
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(run({"get", "coins"}).out, "5\n");
}

}  // namespace
