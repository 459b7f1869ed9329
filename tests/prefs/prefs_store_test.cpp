/*
 * Drives PrefsStore through normal use and through faults: killed processes, damaged or emptied
 * files, full disks, missing locks and a file swapped under a running store. Values live in memory
 * and reach an SQLite file by flush, by a timed save that tick starts on another thread, on loss
 * of focus or on close. The tests therefore read the file back through a separate connection or a
 * reopened store. The recent log and the injected faults are shared by the process, so tests clear
 * them before counting messages or going on.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/prefs_store.h"
#include "tests/support/fault_calls.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;

// A line counts once however often it contains the fragment. The count covers the log since it was
// last cleared, so tests with several phases clear it in between.
int count_log_lines(std::string_view fragment) {
  int n = 0;
  for (const engine::LogLine& line : engine::recent_log_lines()) {
    if (line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

// The files whose names start with `prefix`, without the log and index that go with a database.
std::vector<fs::path> files_starting_with(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
    // rfind with position 0 can match only at the start of the name, which makes this a prefix
    // test.
    if (name.rfind(prefix, 0) == 0 && !companion) found.push_back(entry.path());
  }
  return found;
}

// The timed save commits on a thread of its own; what it wrote is on disk once it has ended.
void wait_for_timed_save(const PrefsStore& store) {
  while (store.saving()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Reads one value through a separate connection, as another process would see the file.
std::optional<std::string> stored_text(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  // Stays empty when the file, the table or the row is missing, so a caller cannot tell these
  // apart. The read-only open also keeps a check from creating the file it looks for.
  std::optional<std::string> value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      // SQLite converts the column to text, so numbers compare as "150" or "4.5". The pointer is
      // valid only until the statement is finalized, so the text is copied here.
      if (sqlite3_step(stmt) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    // The statement must be finalized before the close, or SQLite refuses to close the connection.
    // Both calls accept null, and a failed open can still leave a handle to close.
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller opens it.
void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs `child` in a forked process; returns its exit status (or -signal).
template <class F>
int in_child(F&& child) {
  // The child works on a copy of the parent's memory. A failed expectation there would not reach
  // the parent, so children report through their exit status.
  const pid_t pid = fork();
  if (pid == 0) {
    child();
    // _exit skips the exit handlers and does not write out stdio buffers copied from the parent a
    // second time.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Log lines from an earlier test would upset the exact counts below, so the log is cleared before
// the store is first opened.
struct PrefsStoreTest : ::testing::Test {
  PrefsStoreTest() {
    engine::set_log_quiet(true);
    engine::clear_recent_log();
  }
  ~PrefsStoreTest() override { engine::set_log_quiet(false); }
  test_support::ScratchDir dir{"parvello-prefs"};
  // Built from dir.path, so it has to stay declared after dir.
  fs::path file = engine::prefs_file(dir.path);
};

TEST(PrefsStoreMemory, TypesDefaultsWrongTypeAndCase) {
  // Without a path the store has no file at all; the flush and tick at the end check that saving
  // is then harmless.
  PrefsStore store;
  store.set_int("coins", 350);
  store.set_float("dropLevel", -0.025f);
  store.set_string("SavedDate", "12/22/2026 10:05:00 PM");
  store.set_int("vehicle4", 1);

  struct Case {
    const char* key;
    int as_int;
    float as_float;
    const char* as_string;
  };
  // Fallbacks are 7, 0.5 and "none": any value other than the stored one or these is a fault.
  const Case cases[] = {
      {"coins", 350, 0.5f, "none"},
      {"dropLevel", 7, -0.025f, "none"},
      {"SavedDate", 7, 0.5f, "12/22/2026 10:05:00 PM"},
      {"Coins", 7, 0.5f, "none"},     // keys are case-sensitive
      {"Vehicle4", 7, 0.5f, "none"},  // the ownership and customisation prefixes differ by case
      {"vehicle4", 1, 0.5f, "none"},
      {"missing", 7, 0.5f, "none"},
      {"", 7, 0.5f, "none"},
  };
  // Each key is read as all three types. No value is converted: coins holds the int 350, yet
  // reading it as a float gives the fallback 0.5 and not 350.0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.get_int(c.key, 7), c.as_int);
    EXPECT_EQ(store.get_float(c.key, 0.5f), c.as_float);
    EXPECT_EQ(store.get_string(c.key, "none"), c.as_string);
  }
  EXPECT_TRUE(store.has_key("coins"));
  EXPECT_FALSE(store.has_key("COINS"));

  store.set_string("coins", "many");  // a key takes the type of its last write
  EXPECT_EQ(store.get_int("coins", 7), 7);
  EXPECT_EQ(store.get_string("coins"), "many");

  store.delete_key("coins");
  EXPECT_FALSE(store.has_key("coins"));
  EXPECT_EQ(store.get_int("coins", 200), 200);

  const auto entries = store.entries();
  // Four keys were set and one was deleted. The capital S of "SavedDate" sorts before the
  // lower-case d and v of the other two.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "SavedDate");  // sorted by key, upper case first
  EXPECT_FALSE(store.saves_to_disk());
  store.flush();
  store.tick(5.0);
}

TEST_F(PrefsStoreTest, ValuesSurviveReopenExactly) {
  {
    PrefsStore store(file);
    EXPECT_TRUE(store.saves_to_disk());
    store.set_int("min", std::numeric_limits<int>::min());
    store.set_int("max", std::numeric_limits<int>::max());
    store.set_float("dropLevel", -0.025f);
    // The smallest positive float is the first to be lost if the stored form has too few digits or
    // rounds to zero.
    store.set_float("tiny", std::numeric_limits<float>::denorm_min());
    store.set_string("empty", "");
    store.set_string("text", "Grüße, 12/22/2026\n\"quoted\"");
    store.set_int("gone", 1);
    store.flush();
    // The key is already in the file after the flush, so the close has to remove it there and not
    // just leave it unwritten.
    store.delete_key("gone");
  }
  PrefsStore store(file);
  EXPECT_EQ(store.get_int("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(store.get_int("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(store.get_float("dropLevel"), -0.025f);
  EXPECT_EQ(store.get_float("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_TRUE(store.has_key("empty"));
  // The fallback "x" tells a stored empty string from a missing key.
  EXPECT_EQ(store.get_string("empty", "x"), "");
  EXPECT_EQ(store.get_string("text"), "Grüße, 12/22/2026\n\"quoted\"");
  EXPECT_FALSE(store.has_key("gone"));
  EXPECT_EQ(count_log_lines("prefs:"), 0);
}

TEST_F(PrefsStoreTest, FlushedAndTickedWritesSurviveAKilledProcess) {
  const int status = in_child([&] {
    PrefsStore store(file);
    store.set_int("coins", 1234);
    store.flush();
    store.set_int("levelStar3", 2);  // unflushed, saved by the store about a second later
    // Seventy frames of 1/60 s make about 1.17 s, enough to pass the automatic save interval once.
    for (int frame = 0; frame < 70; ++frame) store.tick(1.0 / 60.0);
    wait_for_timed_save(store);
    // SIGKILL cannot be caught and no destructor runs, so the save on close cannot cover for a
    // flush or timed save that did nothing.
    raise(SIGKILL);
  });
  ASSERT_EQ(status, -SIGKILL);
  PrefsStore store(file);
  EXPECT_EQ(store.get_int("coins"), 1234);
  EXPECT_EQ(store.get_int("levelStar3"), 2);
}

TEST_F(PrefsStoreTest, UnflushedWritesAreSavedByTickAndOnClose) {
  {
    PrefsStore store(file);
    store.set_int("siren", 1);
    // Time adds up over calls: 0.5 s is too early, and the 0.6 s below brings it to 1.1 s and
    // starts the save.
    store.tick(0.5);
    EXPECT_FALSE(stored_text(file, "siren"));
    store.tick(0.6);
    wait_for_timed_save(store);
    EXPECT_EQ(stored_text(file, "siren"), "1");

    store.set_float("DISTANCE", 4.5f);
    // The file is read directly afterwards with no wait, so this save must be complete when the
    // call returns.
    store.on_focus_lost();
    EXPECT_EQ(stored_text(file, "DISTANCE"), "4.5");

    store.set_int("share", 1);  // neither flushed nor ticked: the close saves it
  }
  EXPECT_EQ(stored_text(file, "share"), "1");
}

TEST_F(PrefsStoreTest, WritesDuringATimedSaveAreSavedByTheNextSaveOrFlush) {
  PrefsStore store(file);
  store.set_int("coins", 100);
  store.set_int("levelStar1", 3);
  store.tick(PrefsStore::kAutoSaveSeconds);  // the timed save starts on its thread
  // A change, a delete and a new key arrive while the save may still be running. Its completion
  // must not mark them as saved, or the next save would skip them.
  store.set_int("coins", 150);
  store.delete_key("levelStar1");
  store.set_int("levelStar2", 2);
  wait_for_timed_save(store);
  store.tick(0.0);
  store.tick(PrefsStore::kAutoSaveSeconds);
  wait_for_timed_save(store);
  EXPECT_EQ(stored_text(file, "coins"), "150");
  EXPECT_FALSE(stored_text(file, "levelStar1"));
  EXPECT_EQ(stored_text(file, "levelStar2"), "2");

  store.set_int("coins", 175);
  store.tick(PrefsStore::kAutoSaveSeconds);
  // If flush did not wait, the timed save still carrying 175 could commit after it and put the
  // older value back.
  store.set_int("coins", 200);
  store.flush();  // waits for the timed save, then commits the newer value
  EXPECT_FALSE(store.saving());
  EXPECT_EQ(stored_text(file, "coins"), "200");
  EXPECT_EQ(count_log_lines("prefs:"), 0);
}

TEST_F(PrefsStoreTest, LongSessionsCheckpointWithoutLosingWrites) {
  {
    PrefsStore store(file);
    for (int i = 0; i < 3000; ++i) {
      store.set_int("levelStar" + std::to_string(i % 40), i);
      store.tick(PrefsStore::kAutoSaveSeconds);
    }
  }
  // Measured after the close, when 3000 saves of 40 small values must still fit in 1 MiB.
  EXPECT_LT(fs::file_size(file), 1u << 20);  // the log went into the file: no growth without end
  PrefsStore store(file);
  // The last forty rounds are 2960 to 2999, and 2960 is a multiple of 40, so key number k was last
  // written with 2960 + k.
  for (int level = 0; level < 40; ++level) EXPECT_EQ(store.get_int("levelStar" + std::to_string(level)), 2960 + level);
}

TEST_F(PrefsStoreTest, CorruptFileIsMovedAsideAndStoreStartsEmpty) {
  const std::string garbage(5000, '\x5a');
  write_file(file, garbage);
  {
    PrefsStore store(file);
    EXPECT_TRUE(store.saves_to_disk());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(store.get_int("coins", 200), 200);
    store.set_int("coins", 50);
  }
  // The two counts together show that the store logged one line and that it was this one.
  EXPECT_EQ(count_log_lines("prefs:"), 1);
  EXPECT_EQ(count_log_lines("not a readable preferences file"), 1);
  const auto aside = files_starting_with(dir.path, "prefs.db.bad-");
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream in(aside[0], std::ios::binary);
  // The damaged file is kept byte for byte under its new name, so nothing in it is lost by
  // starting again.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
  PrefsStore store(file);
  EXPECT_EQ(store.get_int("coins"), 50);
}

TEST_F(PrefsStoreTest, ForeignDatabaseIsMovedAside) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // This is a sound SQLite file with someone else's table, so the damage check alone would accept
  // it. It has to be moved aside, not written into.
  sqlite3_exec(db, "CREATE TABLE users(name TEXT); INSERT INTO users VALUES('x');", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  PrefsStore store(file);
  EXPECT_TRUE(store.entries().empty());
  EXPECT_EQ(count_log_lines("belongs to another program"), 1);
  EXPECT_EQ(files_starting_with(dir.path, "prefs.db.bad-").size(), 1u);
}

TEST_F(PrefsStoreTest, DamagedFileIsReplacedByNewestGoodBackup) {
  for (int session = 1; session <= 5; ++session) {
    PrefsStore store(file);
    store.set_int("coins", session * 100);
  }
  // Five sessions offer more copies than are kept: the third backup exists and a fourth is not
  // made.
  EXPECT_TRUE(fs::exists(dir / "prefs.db.backup3"));
  EXPECT_FALSE(fs::exists(dir / "prefs.db.backup4"));
  {
    // The backup of the fifth open holds what the fourth session saved.
    PrefsStore store(file);
    // This open backs up the fifth session's 500, so the restore further down gives 500 and not
    // 400.
    EXPECT_EQ(store.get_int("coins"), 500);
  }
  // Damage the table's page; the file header stays intact.
  {
    // Opening for both reading and writing keeps the rest of the file; output alone would cut it
    // to nothing.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096);
    f << std::string(4096, '\x7f');
  }
  engine::clear_recent_log();
  PrefsStore store(file);
  EXPECT_EQ(store.get_int("coins"), 500);
  // The damage and the restore are reported together in a single line.
  EXPECT_EQ(count_log_lines("prefs:"), 1);
  EXPECT_EQ(count_log_lines("restored"), 1);
}

TEST_F(PrefsStoreTest, SecondCopyReadsButNeverWrites) {
  PrefsStore first(file);
  first.set_int("coins", 900);
  first.flush();
  {
    PrefsStore second(file);
    EXPECT_FALSE(second.saves_to_disk());
    EXPECT_EQ(second.get_int("coins"), 900);
    EXPECT_EQ(count_log_lines("another copy of the game"), 1);
    // The second copy may change its own values in memory, but neither this flush nor its close
    // may touch the file.
    second.set_int("coins", 1);
    second.flush();
  }
  EXPECT_EQ(stored_text(file, "coins"), "900");
  // The first store must still be able to save after the second has closed, so closing the second
  // must not disturb the first one's hold on the file.
  first.set_int("coins", 901);
  first.flush();
  EXPECT_EQ(stored_text(file, "coins"), "901");
}

TEST_F(PrefsStoreTest, ReadOnlyFolderKeepsValuesInMemory) {
  {
    PrefsStore store(file);
    store.set_int("coins", 777);
  }
  // Root ignores permissions, so the check runs as an unprivileged user in a child.
  fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(file,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  const int status = in_child([&] {
    // Only the child gives up root, because a process cannot take that back and the parent still
    // has to restore the folder. The exit codes from 10 to 15 tell which step failed.
    if (geteuid() == 0) {
      if (setuid(65534) != 0) _exit(10);
    } else if (chmod(dir.path.c_str(), 0555) != 0) {
      _exit(11);
    }
    engine::clear_recent_log();
    // The file itself can be read, but its folder cannot be written, which a save needs for the
    // log beside the database. The store must still load 777.
    PrefsStore store(file);
    if (store.saves_to_disk()) _exit(12);
    if (store.get_int("coins") != 777) _exit(13);
    store.set_int("coins", 5);
    store.flush();
    if (store.get_int("coins") != 5) _exit(14);
    if (count_log_lines("prefs:") != 1 || count_log_lines("kept in memory") != 1) _exit(15);
  });
  // The parent makes the folder writable again before it reads the file and before the fixture
  // cleans up.
  chmod(dir.path.c_str(), 0700);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(stored_text(file, "coins"), "777");
}

TEST_F(PrefsStoreTest, MissingFolderWorksInMemory) {
  // The store does not create missing parent folders; it reports the failure once and carries on
  // in memory.
  PrefsStore store(dir / "no/such/folder/prefs.db");
  EXPECT_FALSE(store.saves_to_disk());
  store.set_int("coins", 3);
  EXPECT_EQ(store.get_int("coins"), 3);
  EXPECT_EQ(count_log_lines("prefs:"), 1);
}

TEST_F(PrefsStoreTest, ExportImportRoundTripAndBadFilesChangeNothing) {
  PrefsStore store(file);
  store.set_int("coins", 200);
  store.set_float("dropLevel", -0.025f);
  // JSON has no number for infinity, so this value needs a form of its own and must still come
  // back as a float.
  store.set_float("inf", std::numeric_limits<float>::infinity());
  store.set_string("SavedDate", "22.12.2026 22:05:00");
  std::string error;
  ASSERT_TRUE(store.export_file(dir / "save.json", &error)) << error;
  std::ifstream in(dir / "save.json");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // The float is written in its short form. Widened to a double it would print as about
  // -0.02500000037, and the newline in the expected text rules out such extra digits.
  EXPECT_NE(text.find("\"value\": -0.025\n"), std::string::npos) << text;

  PrefsStore other(dir / "other.db");
  other.set_int("stale", 1);
  ASSERT_TRUE(other.import_file(dir / "save.json", &error)) << error;
  EXPECT_FALSE(other.has_key("stale"));
  EXPECT_EQ(other.get_int("coins"), 200);
  EXPECT_EQ(other.get_float("dropLevel"), -0.025f);
  EXPECT_EQ(other.get_float("inf"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(other.get_string("SavedDate"), "22.12.2026 22:05:00");

  // Each text breaks one rule: wrong format name or version, a value that does not suit its type,
  // or a repeated key or member. The int 4294967296 is 2^32, which would become 0 if cut to 32
  // bits. Repeats are refused because keeping either value would be a guess.
  const char* bad_files[] = {
      "not json",
      R"({"format": "other", "version": 1, "entries": []})",
      R"({"format": "parvello-prefs", "version": 2, "entries": []})",
      R"({"format": "parvello-prefs", "version": 4294967297, "entries": []})",  // 1 once cut to 32 bits
      R"({"format": "parvello-prefs", "version": 1.0, "entries": []})",
      R"({"format": "parvello-prefs", "version": 1, "entries": [{"key": "x", "type": "float", "value": "NaN"}]})",
      R"({"format": "parvello-prefs", "version": 1, "entries": [{"key": "coins", "type": "int", "value": 1.5}]})",
      R"({"format": "parvello-prefs", "version": 1, "entries": [{"key": "coins", "type": "int", "value": 4294967296}]})",
      R"({"format": "parvello-prefs", "version": 1, "entries": [{"key": "coins", "type": "bool", "value": 1}]})",
      R"({"format": "parvello-prefs", "version": 1, "entries": [{"key": "a", "type": "int", "value": 1}, {"key": "a", "type": "int", "value": 2}]})",
      R"({"format": "parvello-prefs", "version": 1, "entries": [{"key": "coins", "type": "int", "value": 1, "value": 999999}]})",
      R"({"format": "parvello-prefs", "version": 1, "entries": [{"key": "coins", "key": "x", "type": "int", "value": 1}]})",
      R"({"format": "parvello-prefs", "version": 1, "version": 1, "entries": []})",
  };
  // Bytes after the JSON: after a NUL the parser saw the end of the text.
  const std::string good = R"({"format": "parvello-prefs", "version": 1, "entries": []})";
  std::vector<std::string> bad_texts(std::begin(bad_files), std::end(bad_files));
  // The NUL is added as a one-character string because inside a C string literal it would end the
  // text and hide the garbage.
  bad_texts.push_back(good + std::string(1, '\0') + "garbage");
  bad_texts.push_back(good + " garbage");
  for (const std::string& bad : bad_texts) {
    SCOPED_TRACE(bad);
    write_file(dir / "bad.json", bad);
    error.clear();
    EXPECT_FALSE(other.import_file(dir / "bad.json", &error));
    EXPECT_FALSE(error.empty());
    // The 200 comes from the good import above, so each refused file must leave the store as it
    // was.
    EXPECT_EQ(other.get_int("coins"), 200);
  }
  EXPECT_FALSE(other.import_file(dir / "missing.json", &error));
}

TEST_F(PrefsStoreTest, EmptiedFileWhileABackupHoldsProgressRestoresTheBackup) {
  struct Case {
    const char* name;
    void (*empty)(const fs::path& file);
  };
  // Each row loses the progress in another way: a file of no bytes, a valid database without the
  // table, the table without rows, and no file. The lambdas capture nothing, which lets them
  // convert to plain function pointers.
  const Case cases[] = {
      {"zero bytes", [](const fs::path& f) { write_file(f, ""); }},
      {"no table",
       [](const fs::path& f) {
         fs::remove(f);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         // Creating and dropping a table makes SQLite write a real database file whose schema is
         // empty.
         sqlite3_exec(db, "PRAGMA user_version = 1; CREATE TABLE t(x); DROP TABLE t;", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"an empty table",
       [](const fs::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "DELETE FROM prefs;", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"missing", [](const fs::path& f) { fs::remove(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir here{"parvello-prefs"};
    const fs::path f = engine::prefs_file(here.path);
    // The second session is needed because a backup is taken on opening: it copies the 4321 that
    // the first one saved.
    for (int session = 1; session <= 2; ++session) {
      PrefsStore store(f);
      store.set_int("coins", 4321);
    }
    c.empty(f);
    // A tool that only reads shows the progress too, and moves nothing.
    EXPECT_EQ(PrefsStore(f, engine::PrefsAccess::read_only).get_int("coins"), 4321);
    EXPECT_TRUE(files_starting_with(here.path, "prefs.db.bad-").empty());
    engine::clear_recent_log();
    // Three more runs used to rotate the last copy of the progress out.
    for (int run = 0; run < 4; ++run) {
      PrefsStore store(f);
      EXPECT_EQ(store.get_int("coins"), 4321) << "run " << run;
      EXPECT_TRUE(store.saves_to_disk());
    }
    // The first of the four runs restores and the other three must find a normal store, so one
    // message and one moved file are expected, for the missing file too.
    EXPECT_EQ(count_log_lines("restored"), 1);
    EXPECT_EQ(files_starting_with(here.path, "prefs.db.bad-").size(), 1u);
  }
}

TEST_F(PrefsStoreTest, AKillAtAnyStepOfARestoreLeavesTheProgressForTheNextStart) {
  {
    PrefsStore store(file);
    store.set_int("coins", 4444);
  }
  { PrefsStore store(file); }  // takes backup1
  // The emptied file is moved aside and the backup put in its place by renames; the child is
  // killed at each of them in turn, until one run gets through them all.
  for (int kill_at = 1; kill_at < 20; ++kill_at) {
    SCOPED_TRACE("killed at rename " + std::to_string(kill_at));
    // The starts at the end of the previous round repaired the store, so it is emptied again
    // before the next kill.
    write_file(file, "");
    const int status = in_child([&] {
      // Set in the child only, so the parent's own renames below run through.
      fault_calls::state().kill_at_rename = kill_at;
      PrefsStore store(file);
    });
    // More than one start is tried because a later open rotates the backups and could still push
    // out the progress. A loss would show as the fallback 200.
    for (int start = 0; start < 4; ++start) {
      PrefsStore store(file);
      EXPECT_EQ(store.get_int("coins", 200), 4444) << "start " << start;
    }
    if (status == 0) {
      // Status 0 means the child finished before reaching rename number kill_at. In the first
      // round that would mean no kill was tested at all.
      EXPECT_GT(kill_at, 1);
      return;
    }
    EXPECT_EQ(status, -SIGKILL);
  }
  ADD_FAILURE() << "every run was killed";
}

TEST_F(PrefsStoreTest, AnEmptyStoreNeverPushesTheProgressOutOfTheBackups) {
  {
    PrefsStore store(file);
    store.set_int("coins", 900);
  }
  for (int run = 0; run < 5; ++run) {
    // Five cleared sessions outnumber the backups kept, so plain rotation on each open would drop
    // the last copy of the 900.
    PrefsStore store(file);
    store.clear();
  }
  int with_progress = 0;
  for (int n = 1; n <= PrefsStore::kBackupCount; ++n) {
    if (stored_text(fs::path(file.string() + ".backup" + std::to_string(n)), "coins") == "900") ++with_progress;
  }
  EXPECT_GE(with_progress, 1);
  // An empty store while a backup holds progress is taken for a damaged one at the next start; the
  // game's own reset retires the backups first (see reset_progress).
  EXPECT_EQ(PrefsStore(file).get_int("coins"), 900);
  PrefsStore store(file);
  store.clear();
  // The backups go before the flush that saves the empty store. If they stayed, the next start
  // would take the emptiness for damage and bring the 900 back.
  store.retire_backups();
  store.flush();
  EXPECT_TRUE(PrefsStore(file).entries().empty());
}

TEST_F(PrefsStoreTest, AFileSystemThatCannotLockStillSaves) {
  {
    PrefsStore store(file);
    store.set_int("coins", 300);
  }
  // These errors say that locking does not work here, unlike the one flock gives when another
  // process holds the lock. The store must save and warn, not act as a second copy.
  for (const int error : {ENOLCK, EINVAL, EOPNOTSUPP, EIO}) {
    SCOPED_TRACE(std::strerror(error));
    engine::clear_recent_log();
    fault_calls::state().flock_errno = error;
    {
      PrefsStore store(file);
      EXPECT_EQ(store.save_status(), engine::PrefsSaving::to_disk);
      EXPECT_EQ(store.get_int("coins"), 300);
      store.set_int("coins", 301);
      store.flush();
      EXPECT_EQ(stored_text(file, "coins"), "301");
      // Left for the close to save, which also gives the next round the 300 it expects at the
      // start.
      store.set_int("coins", 300);
    }
    fault_calls::state().flock_errno = 0;
    EXPECT_EQ(count_log_lines("prefs:"), 1);
    EXPECT_EQ(count_log_lines("two copies of the game at once are not guarded"), 1);
    EXPECT_EQ(stored_text(file, "coins"), "300");
  }
}

TEST_F(PrefsStoreTest, FullDiskReadsTheProgressAndPlaysOnInMemory) {
  // SQLite ties a connection to its VFS when it opens, so the fault layer is installed before the
  // first store.
  fault_vfs::State& vfs = fault_vfs::install();
  {
    PrefsStore store(file);
    store.set_int("coins", 4321);
  }
  vfs.disk_full = true;
  for (auto access : {engine::PrefsAccess::write, engine::PrefsAccess::read_only}) {
    PrefsStore store(file, access);
    EXPECT_EQ(store.get_int("coins"), 4321);
    EXPECT_FALSE(store.saves_to_disk());
    // A reader reports read_only even on a full disk, since it would not save in either case.
    EXPECT_EQ(store.save_status(),
              access == engine::PrefsAccess::write ? engine::PrefsSaving::disk_full : engine::PrefsSaving::read_only);
    store.set_int("coins", 5);
    store.flush();
    EXPECT_EQ(store.get_int("coins"), 5);
  }
  vfs.disk_full = false;
  {
    // The disk fills up in the middle of a run.
    PrefsStore store(file);
    EXPECT_EQ(store.save_status(), engine::PrefsSaving::to_disk);
    vfs.disk_full = true;
    store.set_int("coins", 6);
    store.flush();
    // Space is back before the status is checked and before the store closes, yet the status stays
    // disk_full. The last line of the test shows that the 6 did not reach the file later either.
    vfs.disk_full = false;
    EXPECT_EQ(store.save_status(), engine::PrefsSaving::disk_full);
    EXPECT_EQ(store.get_int("coins"), 6);
  }
  EXPECT_EQ(PrefsStore(file).get_int("coins"), 4321);
}

TEST_F(PrefsStoreTest, EveryFlushSyncsTheLogAlsoAfterTheLogRestarts) {
  fault_vfs::State& vfs = fault_vfs::install();
  PrefsStore store(file);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    store.set_int("coins", round);
    store.tick(PrefsStore::kAutoSaveSeconds);  // a plain save: kept through a kill, not synced
    // Read after the plain save has been started, which does not sync, so the growth checked below
    // belongs to the flush.
    const int before = vfs.wal_syncs;
    // Gives the flush something new to commit, so it cannot pass by having nothing to do.
    store.set_int("levelStar1", round);
    store.flush();
    EXPECT_GT(vfs.wal_syncs, before);
    store.on_focus_lost();  // moves the whole log into the file: the next write restarts it
  }
}

TEST_F(PrefsStoreTest, TheWritersLockSitsOnTheStoreAndReadersTakeNone) {
  // Opened before the writer and kept open, to show that a reader which came first does not take
  // the lock.
  PrefsStore reader_before(file, engine::PrefsAccess::read_only);
  PrefsStore first(file);
  EXPECT_EQ(first.save_status(), engine::PrefsSaving::to_disk);  // a reader never keeps the writer out
  first.set_int("coins", 900);
  first.flush();
  for (const auto& extra : fs::directory_iterator(dir.path)) {
    // A lock held in a file beside the store would be lost with that file, and a second writer
    // could then start. The next open must still be turned away.
    if (extra.path().extension() == ".lock") fs::remove(extra.path());
  }
  PrefsStore second(file);
  EXPECT_EQ(second.save_status(), engine::PrefsSaving::second_copy);
  EXPECT_EQ(second.get_int("coins"), 900);
  PrefsStore reader(file, engine::PrefsAccess::read_only);
  EXPECT_EQ(reader.save_status(), engine::PrefsSaving::read_only);
  EXPECT_EQ(reader.get_int("coins"), 900);
  // Changes a value in the reader's memory only; the file must still show 900 after its flush.
  reader.set_int("coins", 1);
  reader.flush();
  EXPECT_EQ(stored_text(file, "coins"), "900");
}

TEST_F(PrefsStoreTest, AFifoInPlaceOfTheStoreIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  const int status = in_child([&] {
    alarm(10);  // a store that waits on the FIFO is killed by the alarm and fails the test
    for (auto access : {engine::PrefsAccess::write, engine::PrefsAccess::read_only}) {
      PrefsStore store(file, access);
      if (store.saves_to_disk() || store.save_status() != engine::PrefsSaving::cannot_write) _exit(12);
      // Writing and flushing are tried as well, since they must not open the FIFO and wait on it
      // any more than the constructor may.
      store.set_int("coins", 5);
      store.flush();
    }
  });
  EXPECT_EQ(status, 0);
  // The FIFO was neither replaced by a new database nor moved aside.
  EXPECT_TRUE(fs::is_fifo(file));
  EXPECT_EQ(count_log_lines("not a regular file"), 0);  // logged in the child only
}

TEST_F(PrefsStoreTest, AStoreDeletedOrReplacedUnderTheGameIsFollowedAtTheNextSave) {
  struct Case {
    const char* name;
    void (*act)(const fs::path& file);
    const char* note;
  };
  const Case cases[] = {
      {"deleted", [](const fs::path& f) { fs::remove(f); }, "was deleted while the game ran"},
      {"replaced",
       [](const fs::path& f) {
         const fs::path copy = f.parent_path() / "copy.db";
         {
           // The replacement is a complete, valid store with its own coins, so no damage check
           // would notice the swap. It is closed before the rename, so its values are in the file.
           PrefsStore other(copy);
           other.set_int("coins", 5);
           other.set_int("onlyInTheCopy", 1);
         }
         fs::rename(copy, f);
       },
       "was replaced while the game ran"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir here{"parvello-prefs"};
    const fs::path f = engine::prefs_file(here.path);
    engine::clear_recent_log();
    {
      PrefsStore store(f);
      store.set_int("coins", 100);
      store.set_int("levelStar4", 3);
      store.flush();
      // The running store still has the old file open. On POSIX systems writes to an unlinked file
      // succeed and vanish when it is closed, so the store has to compare its file with the path.
      c.act(f);
      store.set_int("coins", 150);
      store.flush();
      EXPECT_EQ(store.save_status(), engine::PrefsSaving::to_disk);
      EXPECT_EQ(stored_text(f, "coins"), "150");     // in the file at the path, not the unlinked one
      EXPECT_EQ(stored_text(f, "levelStar4"), "3");  // the whole state, not only the last write
      // The running game's state wins: the file at the path is made to match memory, and the
      // stranger's key does not stay.
      EXPECT_FALSE(stored_text(f, "onlyInTheCopy"));
      store.set_int("coins", 175);  // later saves, timed ones too, keep to the new file
      store.tick(PrefsStore::kAutoSaveSeconds);
      wait_for_timed_save(store);
      EXPECT_EQ(stored_text(f, "coins"), "175");
    }
    EXPECT_EQ(count_log_lines(c.note), 1);
    // Later saves must not report the change again, so the one note is the only line.
    EXPECT_EQ(count_log_lines("prefs:"), 1);
    PrefsStore reopened(f);
    EXPECT_EQ(reopened.get_int("coins"), 175);
    EXPECT_EQ(reopened.get_int("levelStar4"), 3);
  }
}

TEST_F(PrefsStoreTest, AStoreThatCannotBeFollowedShowsAsNotSaved) {
  PrefsStore store(file);
  store.set_int("coins", 100);
  store.flush();
  fs::remove(file);
  // A folder at the path cannot be opened as a database, so following the path fails here, unlike
  // in the test above.
  fs::create_directory(file);  // nothing can be written at the path any more
  store.set_int("coins", 150);
  store.flush();
  EXPECT_FALSE(store.saves_to_disk());
  EXPECT_EQ(store.save_status(), engine::PrefsSaving::cannot_write);
  EXPECT_EQ(count_log_lines("kept in memory"), 1);
  // The value that could not be saved is still there for the rest of the run.
  EXPECT_EQ(store.get_int("coins"), 150);
}

}  // namespace
