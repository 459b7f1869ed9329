#pragma once
// The SQLite file behind PrefsStore (private to engine/prefs). One table, prefs(key, value), where the
// value's own SQLite type (INTEGER, REAL, TEXT) is the entry's type, so the file reads plainly in the
// sqlite3 tool. The file carries our application id; a file with another id or other tables is foreign.
// A connection is used by one thread at a time (PrefsStore's save thread once the store is open).
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/prefs/prefs_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefsOpenStatus {
  ok,
  bad_file,      // corrupt, not a database, or another program's database
  cannot_write,  // permissions, read-only file or folder, missing folder
  disk_full,
};

struct PrefsOpenResult;

class PrefsDb {
 public:
  // read_only opens without creating or converting anything (a second copy, a backup check).
  static PrefsOpenResult open(const std::filesystem::path& file, bool read_only);
  ~PrefsDb();
  PrefsDb(const PrefsDb&) = delete;
  PrefsDb& operator=(const PrefsDb&) = delete;

  // Writes the dirty keys (present in `values`: upsert; absent: delete) in one transaction.
  // durable syncs the commit to disk; otherwise it survives a process kill but not a power loss.
  bool write(const std::set<std::string, std::less<>>& dirty,
             const std::map<std::string, PrefValue, std::less<>>& values, bool durable, std::string* error);
  // Moves the write-ahead log into the file, now. truncate empties the log (for close).
  void checkpoint(bool truncate);
  int wal_frames() const { return wal_frames_; }
  // Whether the last failed write failed for want of disk space.
  bool disk_was_full() const { return disk_full_; }
  // A consistent copy of the whole store into `target` (not synced: a backup is a convenience).
  bool copy_to(const std::filesystem::path& target);

 private:
  PrefsDb() = default;
  static int on_wal_commit(void* self, sqlite3* db, const char* name, int frames);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  int wal_frames_ = 0;
  bool disk_full_ = false;
  std::filesystem::path file_;
};

struct PrefsOpenResult {
  PrefsOpenStatus status = PrefsOpenStatus::ok;
  std::string reason;
  std::unique_ptr<PrefsDb> db;
  std::map<std::string, PrefValue, std::less<>> entries;
  // False for a file without the store's table (new, zero bytes, or emptied by something else).
  bool had_table = false;
};

}  // namespace engine
