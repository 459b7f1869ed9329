/*
 * Keeps preferences as key-value rows in one SQLite file. Opening checks the file's id, tables and
 * integrity before changing it, then loads the int, float and text rows into the result; a
 * writable open also creates the table in an empty file and prepares the statements write()
 * reuses. From then on write() applies a set of changed keys in one transaction, the commit hook
 * records the length of the write-ahead log, and checkpoint() moves the log into the main file and
 * clears that count.
 */
#include "engine/prefs/prefs_db.h"

#include <sqlite3.h>

#include <cerrno>
#include <vector>

namespace engine {
namespace {

// "PVLP": marks a file as this game's preferences store.
constexpr int kApplicationId = 0x50564C50;
constexpr int kSchemaVersion = 1;
constexpr const char* kSyncFull = "PRAGMA synchronous = FULL";
constexpr const char* kSyncNormal = "PRAGMA synchronous = NORMAL";

// The low byte of an extended code is the primary code: 778 (a failed write) & 0xff is 10,
// SQLITE_IOERR. Fullness is tested first because a full disk can surface as such an I/O error,
// which the switch would call cannot_write.
PrefsOpenStatus classify(int code, int system_errno) {
  if ((code & 0xff) == SQLITE_FULL || system_errno == ENOSPC || system_errno == EDQUOT) {
    return PrefsOpenStatus::disk_full;
  }
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH: return PrefsOpenStatus::bad_file;
    default: return PrefsOpenStatus::cannot_write;
  }
}

struct Failure {
  int code = SQLITE_OK;
  std::string message;
  int system_errno = 0;
};

// Must run before the next call on the connection, which may overwrite the error.
Failure last_failure(sqlite3* db) {
  return {sqlite3_extended_errcode(db), sqlite3_errmsg(db), sqlite3_system_errno(db)};
}

// Runs a statement and hands each row's first column (as text) to `row`.
template <class Row>
Failure query(sqlite3* db, const char* sql, Row&& row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return last_failure(db);
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  Failure failure;
  if (rc != SQLITE_DONE) failure = last_failure(db);
  sqlite3_finalize(stmt);
  return failure;
}

Failure exec(sqlite3* db, const char* sql) {
  return query(db, sql, [](sqlite3_stmt*) {});
}

// Escapes what would end or alter the path inside a URI: "/a?b#1" becomes "/a%3Fb%231", and a
// literal % becomes %25.
std::string uri_path(const std::filesystem::path& file) {
  std::string out;
  for (char c : std::filesystem::absolute(file).string()) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      out += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

// The text is fetched before its byte count, since fetching may convert the value and change its
// length. NULL gives an empty string.
std::string column_text(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string();
}

// The reset readies the kept statement for its next use; the error stays on the connection for
// failed() to read.
bool run(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

}  // namespace

PrefsOpenResult PrefsDb::open(const std::filesystem::path& file, bool read_only) {
  PrefsOpenResult result;
  // The reason is taken by value because sqlite3_errmsg's text belongs to the connection that
  // resetting db closes.
  auto fail = [&](PrefsOpenStatus status, std::string reason) {
    result.status = status;
    result.reason = std::move(reason);
    result.db.reset();
    result.entries.clear();
    return std::move(result);
  };
  auto fail_sql = [&](const Failure& f) { return fail(classify(f.code, f.system_errno), f.message); };

  result.db.reset(new PrefsDb());
  result.db->file_ = file;
  sqlite3*& db = result.db->db_;
  int app_id = 0;
  // Reading a WAL file needs its shared-memory index; in a read-only folder or on a full disk where
  // the index cannot be created, the file is read as immutable (nobody can be writing there).
  for (bool immutable : {false, true}) {
    if (immutable && !read_only) break;
    sqlite3_close_v2(db);
    db = nullptr;
    // SQLITE_OPEN_NOMUTEX drops SQLite's own lock on the connection, so two threads must not use
    // it at once.
    const int flags = (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    const std::string name = immutable ? "file:" + uri_path(file) + "?immutable=1" : file.string();
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
      return fail(PrefsOpenStatus::cannot_write, db ? sqlite3_errmsg(db) : "cannot open");
    }
    sqlite3_extended_result_codes(db, 1);
    // Opening alone reads nothing from the file; this first read exposes one that is not a
    // database.
    Failure f = query(db, "PRAGMA application_id", [&](sqlite3_stmt* s) { app_id = sqlite3_column_int(s, 0); });
    if (f.code == SQLITE_OK) break;
    if (classify(f.code, f.system_errno) == PrefsOpenStatus::bad_file || !read_only || immutable) return fail_sql(f);
  }
  std::vector<std::string> tables;
  if (Failure f = query(db, "SELECT name FROM sqlite_schema WHERE type = 'table'",
                        [&](sqlite3_stmt* s) { tables.push_back(column_text(s, 0)); });
      f.code != SQLITE_OK) {
    return fail_sql(f);
  }
  // A new file has id 0 and no tables and passes. Id 0 with only "prefs" passes too, but any other
  // table marks the file as foreign.
  const bool ours_by_tables = tables.empty() || (tables.size() == 1 && tables[0] == "prefs");
  result.had_table = !tables.empty();
  if ((app_id != 0 && app_id != kApplicationId) || !ours_by_tables) {
    return fail(PrefsOpenStatus::bad_file, "the file belongs to another program");
  }
  std::string check;
  if (Failure f = query(db, "PRAGMA quick_check",
                        [&](sqlite3_stmt* s) {
                          if (check.empty()) check = column_text(s, 0);
                        });
      f.code != SQLITE_OK) {
    return fail_sql(f);
  }
  if (check != "ok") return fail(PrefsOpenStatus::bad_file, "damaged: " + check);

  if (!read_only) {
    std::string mode;
    if (Failure f = query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = column_text(s, 0); });
        f.code != SQLITE_OK) {
      return fail_sql(f);
    }
    // SQLite answers with the mode in force, not an error, when it cannot switch.
    if (mode != "wal") return fail(PrefsOpenStatus::cannot_write, "write-ahead log unavailable");
    // Checkpoints are ours to schedule (see PrefsStore); NORMAL makes a plain commit skip the sync.
    sqlite3_wal_autocheckpoint(db, 0);
    if (Failure f = exec(db, kSyncNormal); f.code != SQLITE_OK) return fail_sql(f);
    if (tables.empty()) {
      const std::string create =
          "BEGIN; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; "
          "PRAGMA application_id = " +
          std::to_string(kApplicationId) + "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
      // sqlite3_exec runs the whole list, where query() would compile only its first statement.
      // The transaction makes table and ids appear together, so an interrupted start leaves an
      // empty file to set up again.
      if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail_sql(last_failure(db));
      }
    }
    // Set after sqlite3_wal_autocheckpoint, which uses the same single hook and would remove this
    // one.
    sqlite3_wal_hook(db, &PrefsDb::on_wal_commit, result.db.get());
  }

  if (!tables.empty()) {
    Failure f = query(db, "SELECT key, value FROM prefs", [&](sqlite3_stmt* s) {
      std::string key = column_text(s, 0);
      // The value column has no declared type, so SQLite keeps each value's own: a float 3.0
      // returns as a float and the text "42" as text.
      switch (sqlite3_column_type(s, 1)) {
        case SQLITE_INTEGER:
          result.entries.emplace(std::move(key), static_cast<int>(sqlite3_column_int64(s, 1)));
          break;
        case SQLITE_FLOAT:
          result.entries.emplace(std::move(key), static_cast<float>(sqlite3_column_double(s, 1)));
          break;
        case SQLITE_TEXT: result.entries.emplace(std::move(key), column_text(s, 1)); break;
        default: break;  // NULL or blob: nothing this store wrote; reads as missing.
      }
    });
    if (f.code != SQLITE_OK) return fail_sql(f);
  }

  if (!read_only) {
    PrefsDb& self = *result.db;
    auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
      return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
    };
    // Prepared last because compiling the upsert and delete needs the prefs table to exist.
    if (!prepare("BEGIN IMMEDIATE", &self.begin_) || !prepare("COMMIT", &self.commit_) ||
        !prepare("ROLLBACK", &self.rollback_) ||
        !prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 &self.upsert_) ||
        !prepare("DELETE FROM prefs WHERE key = ?1", &self.erase_)) {
      return fail_sql(last_failure(db));
    }
  }
  return result;
}

PrefsDb::~PrefsDb() {
  for (sqlite3_stmt* stmt : {begin_, commit_, rollback_, upsert_, erase_}) {
    sqlite3_finalize(stmt);
  }
  sqlite3_close_v2(db_);
}

// SQLite passes the log's total frames, not those of this commit. The commit is already done here,
// so returning an error would make a kept write look failed.
int PrefsDb::on_wal_commit(void* self, sqlite3*, const char*, int frames) {
  static_cast<PrefsDb*>(self)->wal_frames_ = frames;
  return SQLITE_OK;
}

bool PrefsDb::write(const std::set<std::string, std::less<>>& dirty,
                    const std::map<std::string, PrefValue, std::less<>>& values, bool durable, std::string* error) {
  // A synchronous pragma takes effect when it is compiled, not when it runs, so a kept prepared
  // statement would set the level once and never again: each change is compiled afresh.
  auto sync_level = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  // The error is read first because the rollback would overwrite it. SQLite may already have
  // rolled back by itself, hence the autocommit test. The sync level comes last, as it cannot
  // change inside a transaction.
  auto failed = [&] {
    if (error) *error = sqlite3_errmsg(db_);
    disk_full_ = classify(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_)) == PrefsOpenStatus::disk_full;
    if (!sqlite3_get_autocommit(db_)) run(rollback_);
    if (durable) sync_level(kSyncNormal);
    return false;
  };
  if (durable && !sync_level(kSyncFull)) return failed();
  // IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway
  // through the keys.
  if (!run(begin_)) return failed();
  for (const std::string& key : dirty) {
    auto it = values.find(key);
    // A dirty key missing from values was removed, so its row is deleted.
    sqlite3_stmt* stmt = it == values.end() ? erase_ : upsert_;
    // SQLITE_STATIC means SQLite keeps only the pointer: key and value must stay unchanged until
    // the bindings are cleared below.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != values.end()) {
      const PrefValue& value = it->second;
      if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(stmt, 2, *i);
      } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(stmt, 2, static_cast<double>(*f));
      } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(stmt, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
    }
    const bool ok = run(stmt);
    sqlite3_clear_bindings(stmt);
    if (!ok) return failed();
  }
  if (!run(commit_)) return failed();
  if (durable) sync_level(kSyncNormal);
  return true;
}

void PrefsDb::checkpoint(bool truncate) {
  int log = 0;
  int done = 0;
  sqlite3_wal_checkpoint_v2(db_, nullptr, truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE, &log,
                            &done);
  // With 40 frames in the log and 25 moved, the count stays; at 40 of 40 it drops to 0. A failed
  // checkpoint reports -1 and also leaves it.
  if (log >= 0 && done >= log) wal_frames_ = 0;
}

bool PrefsDb::copy_to(const std::filesystem::path& target) {
  sqlite3* dest = nullptr;
  bool ok = sqlite3_open_v2(target.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_exec(dest, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    // A step of -1 copies all pages in one call. The finish must run even after a failed step,
    // because it frees the backup.
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", db_, "main");
    ok = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    if (backup) ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
  }
  sqlite3_close_v2(dest);
  return ok;
}

}  // namespace engine
