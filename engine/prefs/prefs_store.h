#pragma once
// The preferences store: an int, a float or a string per key (keys are case-sensitive).
//
// Rules:
// - Every key is read at open in one query into a cache; reads only touch the cache. A missing key,
//   or a key holding another type, reads as the caller's default.
// - A write changes the cache at once and marks the key for saving. Every save runs on the store's
//   one save thread (SaveWorker), with a copy of the marked keys' values, in the order the saves
//   were asked for; keys written meanwhile are marked again. flush() saves durably (the commit is
//   synced to disk: it survives a kill and a power loss) and waits for it. commit() hands the same
//   durable save to the thread and returns at once, so the frame goes on; wait_until_saved() waits
//   for it where a result must not show before it is on disk (a purchase). Unflushed writes are
//   saved by the store on its own: by tick() about a second after the first unsaved write (a plain
//   commit: kept through a kill, not synced), on focus loss and when the store is destroyed, so a
//   clean exit never loses a value.
// - WAL checkpoints never run inside a write; they run on focus loss and on close, and on the save
//   thread after a save that left the log large, so no frame waits for one.
// - Each save first checks that the path still names the open file. A store deleted or replaced
//   under the running game is followed: the file now at the path (a new one where there is none) is
//   locked and opened, and the whole state of this run is written to it; where that cannot be done
//   the store falls back to memory like any failed write.
// - The store never fails its caller. A file that cannot be written, a full disk, a second running
//   copy of the game on the same folder, or a write error puts the store in memory for the rest of
//   the run (save_status() tells why, for the player's notice) after one log line; what the file
//   holds is still read. A corrupt or foreign file, or an empty one (no table, no entries, zero bytes, missing)
//   while a backup holds entries, is moved aside with a timestamped name before anything writes to
//   it, and the newest good backup (prefs.db.backup1..3, taken at open) is restored through a synced
//   copy and a rename, or the store starts empty; so a kill at any point of it leaves a file that
//   the next start restores again. An empty store never pushes a backup out.
// - A file system that cannot lock still saves (one warning); only a lock held by another process
//   means a second copy.
// - The writer holds an advisory lock on the store file itself (it cannot be deleted from under the
//   lock without deleting the store too); a read-only store takes no lock and never writes.
// - In the browser the file lives in memory and each save is copied to the page's storage; a copy
//   the browser refuses (its storage cleared, full or closed) never stops the game: the store goes
//   on writing, reports the save as not kept, and the next save copies everything again.
// - Only a regular file is opened: a FIFO or a device in its place is refused, never waited on.
// The store is used from one thread (the main thread); only its saves run on the save thread, which
// alone touches the connection and the lock while a save is queued (the owner waits for it first).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/prefs/save_worker.h"

namespace engine {

enum class PrefType { integer, real, text };

using PrefValue = std::variant<int, float, std::string>;

inline PrefType pref_type(const PrefValue& value) { return static_cast<PrefType>(value.index()); }
// "int", "float", "string": the names used by the command line and the export file.
std::string_view pref_type_name(PrefType type);
std::optional<PrefType> pref_type_from_name(std::string_view name);

struct PrefEntry {
  std::string key;
  PrefValue value;
};

class PrefsDb;
class FileLock;

// Whether written values reach the file, and if not, why.
enum class PrefsSaving {
  to_disk,
  in_memory,    // a store without a file
  read_only,    // opened read-only by request (tools that only read), and read
  second_copy,  // another running copy of the game holds the store
  disk_full,
  cannot_write,  // read-only folder or file, not a regular file, or a write error; for a read-only
                 // store: the file could not be read
};

enum class PrefsAccess { write, read_only };

class PrefsStore {
 public:
  // A store that keeps everything in memory and never touches a file (tests, fallbacks).
  PrefsStore();
  // Opens or creates the store file, usually <data dir>/prefs.db. read_only never creates, locks or
  // writes the file.
  explicit PrefsStore(std::filesystem::path file, PrefsAccess access = PrefsAccess::write);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  int get_int(std::string_view key, int fallback = 0) const;
  float get_float(std::string_view key, float fallback = 0.0f) const;
  std::string get_string(std::string_view key, std::string_view fallback = {}) const;
  std::optional<PrefValue> find(std::string_view key) const;
  bool has_key(std::string_view key) const;

  void set_int(std::string_view key, int value);
  void set_float(std::string_view key, float value);
  void set_string(std::string_view key, std::string_view value);
  void set(std::string_view key, PrefValue value);
  void delete_key(std::string_view key);
  void clear();

  // Every entry, sorted by key.
  std::vector<PrefEntry> entries() const;

  // Makes every written value durable before returning.
  void flush();
  // Hands every written value to the save thread for a durable commit and returns at once.
  void commit();
  // Returns once every save asked for so far is done (durable, for flush() and commit()).
  void wait_until_saved();
  // The player emptied the progress on purpose: the backups are renamed out of the rotation, so the
  // next start does not take the empty store for a damaged one and restore them.
  void retire_backups();
  // Called once per frame with the unscaled frame time.
  void tick(double seconds);
  // The app is about to lose focus (and may be killed without a clean exit).
  void on_focus_lost();

  // True while a save is queued or being written on the save thread.
  bool saving() const { return worker_.busy(); }
  // False for an in-memory store and after falling back to memory. A failure on the save thread
  // shows here from the next call that collects its outcome (tick, flush, wait_until_saved).
  bool saves_to_disk() const { return save_status_ == PrefsSaving::to_disk; }
  // Where the platform copies the folder elsewhere (the browser's IndexedDB), a copy that failed
  // reads as not saved until a later save's copy is kept.
  PrefsSaving save_status() const;
  const std::filesystem::path& file() const { return file_; }

  // A JSON file: {"format": "parvello-prefs", "version": 1,
  //               "entries": [{"key": "coins", "type": "int", "value": 200}, ...]}
  // Floats are written as the shortest decimal that reads back as the same float.
  bool export_file(const std::filesystem::path& path, std::string* error) const;
  // Replaces every entry with the file's and flushes. All or nothing: a bad file changes nothing.
  // `check` may refuse an entry the format allows (a game key of the wrong type) with a reason.
  using ImportCheck = std::function<std::string(std::string_view key, const PrefValue& value)>;
  bool import_file(const std::filesystem::path& path, std::string* error, const ImportCheck& check = {});

  static constexpr double kAutoSaveSeconds = 1.0;
  static constexpr int kBackupCount = 3;

 private:
  using Values = std::map<std::string, PrefValue, std::less<>>;
  using Keys = std::set<std::string, std::less<>>;
  // What the save thread hands back to the owner, which logs it and changes save_status_.
  struct SaveReport {
    std::vector<std::string> warnings;
    std::optional<PrefsSaving> fell_back;  // the thread dropped the file: why
    std::string error;
  };

  void mark_dirty(std::string_view key);
  // Posts a save of the marked keys (none: nothing to do).
  void post_save(bool durable);
  void post_checkpoint(bool truncate);
  // Logs what the save thread reported and, after a failure, plays on in memory.
  void collect_reports();
  void open_file();
  // Takes the writer's lock; false (with the store read-only or in memory, and one log line) when
  // this copy must not write.
  bool lock_file();
  // Moves the file aside and puts the newest good backup in its place; false when it cannot move it.
  bool replace_from_backup(const std::string& reason);
  void load_read_only(PrefsSaving why, std::string_view message);

  // On the save thread only.
  void write_on_worker(const Keys& keys, const Values& values, bool durable);
  bool follow_replaced_file();
  void drop_file_on_worker(PrefsSaving why, const std::string& error);

  std::filesystem::path file_;
  // The connection, the lock and `saved_` (what the file holds, as this run wrote it) belong to the
  // save thread while a save is queued; the owner touches them only at open and after a wait.
  std::unique_ptr<FileLock> lock_;
  std::unique_ptr<PrefsDb> db_;
  Values saved_;
  Values cache_;
  Keys dirty_;
  double unsaved_seconds_ = 0.0;
  bool unguarded_logged_ = false;
  PrefsSaving save_status_ = PrefsSaving::in_memory;
  std::mutex report_mutex_;
  SaveReport report_;
  SaveWorker worker_;  // declared last: ends, having run every queued save, before the connection closes
};

}  // namespace engine
