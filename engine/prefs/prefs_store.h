#pragma once
// The preferences store: an int, a float or a string per key (keys are case-sensitive).
//
// Rules:
// - Every key is read at open in one query into a cache; reads only touch the cache. A missing key,
//   or a key holding another type, reads as the caller's default.
// - A write changes the cache at once and marks the key for saving. flush() saves every marked key
//   durably (the commit is synced to disk, so it survives a kill and a power loss). Unflushed writes
//   are saved by the store on its own: by tick() about a second after the first unsaved write, on
//   focus loss and when the store is destroyed, so a clean exit never loses a value. The timed save
//   runs on a thread of its own with a copy of the marked values, so no frame waits for the disk;
//   flush(), focus loss and the close wait for it first, and keys written meanwhile are marked again.
// - WAL checkpoints never run inside a write; they run on focus loss and on close, and when the log
//   has grown large tick() starts one on a background thread, so no frame waits for one.
// - The store never fails its caller. A file that cannot be written, a full disk, a second running
//   copy of the game on the same folder, or a write error puts the store in memory for the rest of
//   the run (save_status() tells why, for the player's notice) after one log line; what the file
//   holds is still read. A corrupt or foreign file, or one without the table while a backup holds entries, is
//   moved aside with a timestamped name and the newest good backup (prefs.db.backup1..3, taken at
//   open) is restored, or the store starts empty. An empty store never pushes a backup out.
// - The writer holds an advisory lock on the store file itself (it cannot be deleted from under the
//   lock without deleting the store too); a read-only store takes no lock and never writes.
// - In the browser the file lives in memory and each save is copied to the page's storage; a copy
//   the browser refuses (its storage cleared, full or closed) never stops the game: the store goes
//   on writing, reports the save as not kept, and the next save copies everything again.
// - Only a regular file is opened: a FIFO or a device in its place is refused, never waited on.
// The store is used from one thread (the main thread); only the timed save's commit runs elsewhere.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/prefs/background_write.h"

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
  // Called once per frame with the unscaled frame time.
  void tick(double seconds);
  // The app is about to lose focus (and may be killed without a clean exit).
  void on_focus_lost();

  // True while a timed save is being written on its thread.
  bool saving() const { return writer_.running(); }
  // False for an in-memory store and after falling back to memory.
  bool saves_to_disk() const { return db_ != nullptr; }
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
  void mark_dirty(std::string_view key);
  void save(bool durable);
  void save_in_background();
  void finish_background_save();
  void fall_back_to_memory(const std::string& error);
  void open_file();
  void load_read_only(PrefsSaving why, std::string_view message);

  std::filesystem::path file_;
  std::unique_ptr<FileLock> lock_;
  std::unique_ptr<PrefsDb> db_;
  std::map<std::string, PrefValue, std::less<>> cache_;
  std::set<std::string, std::less<>> dirty_;
  double unsaved_seconds_ = 0.0;
  PrefsSaving save_status_ = PrefsSaving::in_memory;
  BackgroundWrite writer_;  // declared after db_: ends before the connection closes
};

}  // namespace engine
