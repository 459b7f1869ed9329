#include "engine/prefs/prefs_store.h"

#include "engine/core/log.h"
#include "engine/prefs/durable_storage.h"
#include "engine/prefs/file_lock.h"
#include "engine/prefs/prefs_db.h"
#include "engine/prefs/prefs_files.h"

namespace engine {
namespace {

// A log this long (about 4 MB) is moved into the file in the middle of play, on a thread of its own;
// otherwise checkpoints wait for a focus loss or the close.
constexpr int kMaxWalFrames = 1000;

template <class T>
T read_as(const std::map<std::string, PrefValue, std::less<>>& cache, std::string_view key, T fallback) {
  auto it = cache.find(key);
  if (it == cache.end()) return fallback;
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : fallback;
}

}  // namespace

std::string_view pref_type_name(PrefType type) {
  switch (type) {
    case PrefType::integer: return "int";
    case PrefType::real: return "float";
    case PrefType::text: return "string";
  }
  return "?";
}

std::optional<PrefType> pref_type_from_name(std::string_view name) {
  if (name == "int") return PrefType::integer;
  if (name == "float") return PrefType::real;
  if (name == "string") return PrefType::text;
  return std::nullopt;
}

PrefsStore::PrefsStore() = default;

PrefsStore::PrefsStore(std::filesystem::path file, PrefsAccess access) : file_(std::move(file)) {
  if (access == PrefsAccess::write) {
    open_file();
    return;
  }
  std::error_code ec;
  const auto kind = std::filesystem::status(file_, ec).type();
  if (kind == std::filesystem::file_type::not_found) {
    save_status_ = PrefsSaving::read_only;
    return;
  }
  if (kind != std::filesystem::file_type::regular) {
    save_status_ = PrefsSaving::cannot_write;
    log_warning("prefs: " + file_.string() + " is not a regular file; it is not read");
    return;
  }
  PrefsOpenResult opened = PrefsDb::open(file_, true);
  save_status_ = PrefsSaving::read_only;
  // What the next writer would restore is what a reader shows: a damaged or emptied file reads as
  // the newest backup with progress (nothing is moved; that is the writer's job).
  const bool emptied = opened.status == PrefsOpenStatus::ok && !opened.had_table;
  if (opened.status == PrefsOpenStatus::bad_file || emptied) {
    if (const auto backup = newest_backup_with_entries(file_, kBackupCount)) {
      log_warning("prefs: " + file_.string() + " is not a readable preferences file; reading " + backup->string());
      opened = PrefsDb::open(*backup, true);
    }
  }
  if (opened.status == PrefsOpenStatus::ok) {
    cache_ = std::move(opened.entries);
  } else {
    save_status_ = PrefsSaving::cannot_write;
    log_warning("prefs: cannot read " + file_.string() + " (" + opened.reason + ")");
  }
}

PrefsStore::~PrefsStore() {
  finish_background_save();
  if (!db_) return;
  save(true);
  if (!db_) return;
  db_->checkpoint(true);
  persist_storage(false);
}

void PrefsStore::open_file() {
  if (const std::string refused = storage_refusal(); !refused.empty()) {
    log_warning("prefs: the browser keeps no progress for this page (" + refused +
                "); progress is kept in memory for this run");
    save_status_ = PrefsSaving::cannot_write;
    return;
  }
  std::error_code ec;
  const bool existed = std::filesystem::exists(std::filesystem::symlink_status(file_, ec));
  FileLock::Outcome lock = FileLock::Outcome::unavailable;
  lock_ = FileLock::try_lock(file_, &lock);
  if (lock == FileLock::Outcome::not_regular) {
    save_status_ = PrefsSaving::cannot_write;
    log_warning("prefs: " + file_.string() +
                " is not a regular file; it is left alone and progress is kept in memory for this run");
    return;
  }
  if (lock == FileLock::Outcome::held_elsewhere) {
    load_read_only(PrefsSaving::second_copy,
                   "another copy of the game is using it; this copy will not save its changes");
    return;
  }
  if (lock == FileLock::Outcome::unavailable) {
    load_read_only(PrefsSaving::cannot_write, "cannot write it; progress is kept in memory for this run");
    return;
  }

  PrefsOpenResult opened = PrefsDb::open(file_, false);
  // A file without the table where backups hold entries was emptied by something else (a failed
  // copy, a truncation): taking it as a new player would let the rotation push the progress out.
  const bool emptied = opened.status == PrefsOpenStatus::ok && !opened.had_table && existed &&
                       newest_backup_with_entries(file_, kBackupCount).has_value();
  if (opened.status == PrefsOpenStatus::bad_file || emptied) {
    const std::string reason = emptied ? "it holds no preferences table" : opened.reason;
    opened = {};
    // The lock's descriptor goes with the file being moved; the restored file is locked afresh.
    lock_.reset();
    const auto aside = move_aside(file_);
    if (!aside) {
      log_warning("prefs: " + file_.string() + " is not a readable preferences file (" + reason +
                  ") and cannot be moved aside; starting with defaults in memory");
      save_status_ = PrefsSaving::cannot_write;
      return;
    }
    const auto restored = restore_backup(file_, kBackupCount);
    log_warning("prefs: " + file_.string() + " is not a readable preferences file (" + reason + "); moved it to " +
                aside->string() +
                (restored ? " and restored " + restored->string() : std::string(" and started with defaults")));
    lock_ = FileLock::try_lock(file_, &lock);
    if (lock == FileLock::Outcome::held_elsewhere) {
      load_read_only(PrefsSaving::second_copy,
                     "another copy of the game is using it; this copy will not save its changes");
      return;
    }
    opened = PrefsDb::open(file_, false);
  }
  if (opened.status != PrefsOpenStatus::ok) {
    const bool full = opened.status == PrefsOpenStatus::disk_full;
    lock_.reset();
    load_read_only(full ? PrefsSaving::disk_full : PrefsSaving::cannot_write,
                   std::string(full ? "the disk is full" : "cannot write it") + ": " + opened.reason +
                       "; progress is kept in memory for this run");
    return;
  }
  cache_ = std::move(opened.entries);
  db_ = std::move(opened.db);
  refresh_backups(*db_, file_, kBackupCount, !cache_.empty());
}

void PrefsStore::load_read_only(PrefsSaving why, std::string_view message) {
  save_status_ = why;
  PrefsOpenResult opened = PrefsDb::open(file_, true);
  if (opened.status == PrefsOpenStatus::ok) cache_ = std::move(opened.entries);
  log_warning("prefs: " + file_.string() + ": " + std::string(message));
}

int PrefsStore::get_int(std::string_view key, int fallback) const { return read_as(cache_, key, fallback); }

float PrefsStore::get_float(std::string_view key, float fallback) const { return read_as(cache_, key, fallback); }

std::string PrefsStore::get_string(std::string_view key, std::string_view fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::string(fallback);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(fallback);
}

std::optional<PrefValue> PrefsStore::find(std::string_view key) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  return it->second;
}

bool PrefsStore::has_key(std::string_view key) const { return cache_.find(key) != cache_.end(); }

void PrefsStore::set_int(std::string_view key, int value) { set(key, value); }
void PrefsStore::set_float(std::string_view key, float value) { set(key, value); }
void PrefsStore::set_string(std::string_view key, std::string_view value) { set(key, std::string(value)); }

void PrefsStore::set(std::string_view key, PrefValue value) {
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    if (it->second == value) return;
    it->second = std::move(value);
  } else {
    cache_.emplace(std::string(key), std::move(value));
  }
  mark_dirty(key);
}

void PrefsStore::delete_key(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return;
  cache_.erase(it);
  mark_dirty(key);
}

void PrefsStore::clear() {
  for (const auto& [key, value] : cache_) mark_dirty(key);
  cache_.clear();
}

std::vector<PrefEntry> PrefsStore::entries() const {
  std::vector<PrefEntry> list;
  list.reserve(cache_.size());
  for (const auto& [key, value] : cache_) list.push_back({key, value});
  return list;
}

PrefsSaving PrefsStore::save_status() const {
  if (!db_) return save_status_;
  if (const auto failed = storage_copy_failure())
    return failed->full ? PrefsSaving::disk_full : PrefsSaving::cannot_write;
  return PrefsSaving::to_disk;
}

void PrefsStore::mark_dirty(std::string_view key) {
  if (!db_) return;
  if (dirty_.empty()) unsaved_seconds_ = 0.0;
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefsStore::flush() { save(true); }

void PrefsStore::tick(double seconds) {
  if (!writer_.idle() && !writer_.running()) finish_background_save();
  if (!db_) return;
  if (!dirty_.empty()) {
    unsaved_seconds_ += seconds;
    // A save still running is left alone; the keys wait for the next tick.
    if (unsaved_seconds_ >= kAutoSaveSeconds && writer_.idle()) save_in_background();
  }
  if (db_ && writer_.idle() && db_->wal_frames() > kMaxWalFrames) db_->checkpoint_in_background();
}

void PrefsStore::on_focus_lost() {
  save(true);
  if (!db_) return;
  db_->checkpoint(false);
  persist_storage(false);
}

void PrefsStore::save(bool durable) {
  finish_background_save();
  if (!db_ || dirty_.empty()) return;
  std::string error;
  if (!db_->write(dirty_, cache_, durable, &error)) {
    fall_back_to_memory(error);
  } else {
    persist_storage(durable);
  }
  dirty_.clear();
  unsaved_seconds_ = 0.0;
}

void PrefsStore::save_in_background() {
  // The thread gets its own copy of the marked keys and their values (absent: deleted); the cache
  // goes on changing meanwhile, and whatever changes is marked again.
  std::set<std::string, std::less<>> keys;
  keys.swap(dirty_);
  std::map<std::string, PrefValue, std::less<>> values;
  for (const std::string& key : keys) {
    if (auto it = cache_.find(key); it != cache_.end()) values.emplace(key, it->second);
  }
  unsaved_seconds_ = 0.0;
  PrefsDb* db = db_.get();
  writer_.start([db, keys = std::move(keys), values = std::move(values)](std::string* error) {
    return db->write(keys, values, false, error);
  });
  // Where the folder is copied to the platform's storage, the copy follows (without holding frames).
  persist_storage(false);
}

void PrefsStore::finish_background_save() {
  std::string error;
  if (!writer_.wait(&error)) fall_back_to_memory(error);
}

void PrefsStore::fall_back_to_memory(const std::string& error) {
  if (!db_) return;
  // Reported once: from here on the run keeps its progress in memory.
  log_error("prefs: cannot save to " + file_.string() + " (" + error + "); progress is kept in memory for this run");
  save_status_ = db_->disk_was_full() ? PrefsSaving::disk_full : PrefsSaving::cannot_write;
  db_.reset();
  lock_.reset();
}

}  // namespace engine
