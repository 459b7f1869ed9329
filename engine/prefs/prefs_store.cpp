#include "engine/prefs/prefs_store.h"

#include <cassert>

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

// No conversion takes place: an int 3 asked for as a float gives the fallback, not 3.0.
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

// The inverse of pref_type_name. The match is exact, so "Int" gives nothing and import_file
// refuses such an entry.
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
  const bool missing = kind == std::filesystem::file_type::not_found;
  if (!missing && kind != std::filesystem::file_type::regular) {
    save_status_ = PrefsSaving::cannot_write;
    log_warning("prefs: " + file_.string() + " is not a regular file; it is not read");
    return;
  }
  PrefsOpenResult opened = missing ? PrefsOpenResult{} : PrefsDb::open(file_, true);
  save_status_ = PrefsSaving::read_only;
  // What the next writer would restore is what a reader shows: a damaged, emptied or missing file
  // reads as the newest backup with progress (nothing is moved; that is the writer's job).
  const bool emptied = opened.status == PrefsOpenStatus::ok && opened.entries.empty();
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
  if (!saves_to_disk()) return;
  post_save(true);
  post_checkpoint(true);
  wait_until_saved();
  if (saves_to_disk()) persist_storage(false);
}

namespace {

// Why the file at `file` must give way to a backup before anything writes to it ("" when it need
// not): damaged or foreign, or empty while a backup holds progress. A writable open would give an
// empty file its table, and a kill between that and the restore would leave an empty store that
// every later start takes for a new player.
std::string why_restore(const std::filesystem::path& file) {
  const PrefsOpenResult probe = PrefsDb::open(file, true);
  if (probe.status == PrefsOpenStatus::bad_file) return probe.reason;
  if (probe.status == PrefsOpenStatus::ok && probe.entries.empty() &&
      newest_backup_with_entries(file, PrefsStore::kBackupCount)) {
    return probe.had_table ? "it holds no preferences" : "it holds no preferences table";
  }
  return {};
}

}  // namespace

void PrefsStore::open_file() {
  if (const std::string refused = storage_refusal(); !refused.empty()) {
    log_warning("prefs: the browser keeps no progress for this page (" + refused +
                "); progress is kept in memory for this run");
    save_status_ = PrefsSaving::cannot_write;
    return;
  }
  if (!lock_file()) return;
  std::string reason = why_restore(file_);
  for (int attempt = 0; !reason.empty() && attempt < 2; ++attempt) {
    if (!replace_from_backup(reason) || !lock_file()) return;
    reason = why_restore(file_);
  }

  PrefsOpenResult opened = PrefsDb::open(file_, false);
  if (opened.status == PrefsOpenStatus::bad_file) {
    if (!replace_from_backup(opened.reason) || !lock_file()) return;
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
  saved_ = cache_;
  db_ = std::move(opened.db);
  save_status_ = PrefsSaving::to_disk;
  refresh_backups(*db_, file_, kBackupCount, !cache_.empty());
}

bool PrefsStore::lock_file() {
  FileLock::Outcome lock = FileLock::Outcome::unavailable;
  std::string why;
  lock_ = FileLock::try_lock(file_, &lock, &why);
  switch (lock) {
    case FileLock::Outcome::acquired: return true;
    case FileLock::Outcome::unguarded:
      // Only a lock held by another process means a second copy; a file system that cannot lock
      // (a network share without its lock daemon) still keeps the progress.
      if (!unguarded_logged_) {
        log_warning("prefs: " + file_.string() + " cannot be locked (" + why +
                    "); saving anyway, but two copies of the game at once are not guarded against here");
        unguarded_logged_ = true;
      }
      return true;
    case FileLock::Outcome::not_regular:
      save_status_ = PrefsSaving::cannot_write;
      log_warning("prefs: " + file_.string() +
                  " is not a regular file; it is left alone and progress is kept in memory for this run");
      return false;
    case FileLock::Outcome::held_elsewhere:
      load_read_only(PrefsSaving::second_copy,
                     "another copy of the game is using it; this copy will not save its changes");
      return false;
    case FileLock::Outcome::unavailable: break;
  }
  load_read_only(PrefsSaving::cannot_write, "cannot write it; progress is kept in memory for this run");
  return false;
}

bool PrefsStore::replace_from_backup(const std::string& reason) {
  // The lock's descriptor goes with the file being moved; the restored file is locked afresh.
  lock_.reset();
  const auto aside = move_aside(file_);
  if (!aside) {
    log_warning("prefs: " + file_.string() + " is not a readable preferences file (" + reason +
                ") and cannot be moved aside; starting with defaults in memory");
    save_status_ = PrefsSaving::cannot_write;
    return false;
  }
  const auto restored = restore_backup(file_, kBackupCount);
  log_warning("prefs: " + file_.string() + " is not a readable preferences file (" + reason + "); moved it to " +
              aside->string() +
              (restored ? " and restored " + restored->string() : std::string(" and started with defaults")));
  return true;
}

// The caller's reason stays in save_status_ even when the read succeeds. The connection opened
// here closes on return and db_ stays null, so later changes live in the cache alone. If the read
// fails too, the cache stays empty and every getter returns its fallback.
void PrefsStore::load_read_only(PrefsSaving why, std::string_view message) {
  save_status_ = why;
  PrefsOpenResult opened = PrefsDb::open(file_, true);
  if (opened.status == PrefsOpenStatus::ok) cache_ = std::move(opened.entries);
  log_warning("prefs: " + file_.string() + ": " + std::string(message));
}

int PrefsStore::get_int(std::string_view key, int fallback) const { return read_as(cache_, key, fallback); }

float PrefsStore::get_float(std::string_view key, float fallback) const { return read_as(cache_, key, fallback); }

// read_as cannot serve here: its T would be string_view, which PrefValue does not hold.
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
    // Setting an equal value marks nothing and so costs no write. The comparison includes the
    // type, so replacing int 1 with float 1.0 is a change; a NaN never equals itself and is marked
    // every time.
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
  // The key is marked although it has left the cache: a marked key without a value is what the
  // write turns into a delete.
  mark_dirty(key);
}

// The keys are marked while the cache still names them. A key set again before the next save, as
// import_file does, goes out as an update; the others are deleted in the same transaction.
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
  if (save_status_ != PrefsSaving::to_disk) return save_status_;
  if (const auto failed = storage_copy_failure())
    return failed->full ? PrefsSaving::disk_full : PrefsSaving::cannot_write;
  return PrefsSaving::to_disk;
}

void PrefsStore::mark_dirty(std::string_view key) {
  if (!saves_to_disk()) return;
  if (dirty_.empty()) unsaved_seconds_ = 0.0;
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefsStore::flush() {
  post_save(true);
  wait_until_saved();
}

void PrefsStore::commit() {
  post_save(true);
  collect_reports();
}

void PrefsStore::wait_until_saved() {
  worker_.wait();
  collect_reports();
}

void PrefsStore::retire_backups() {
  if (saves_to_disk()) engine::retire_backups(file_, kBackupCount);
}

void PrefsStore::tick(double seconds) {
  collect_reports();
  if (!saves_to_disk() || dirty_.empty()) return;
  unsaved_seconds_ += seconds;
  // While a save is still running the keys wait for a later tick, so a slow disk never queues up
  // a save per frame.
  if (unsaved_seconds_ >= kAutoSaveSeconds && !worker_.busy()) post_save(false);
}

void PrefsStore::on_focus_lost() {
  post_save(true);
  post_checkpoint(false);
  wait_until_saved();
  if (saves_to_disk()) persist_storage(false);
}

void PrefsStore::post_save(bool durable) {
  if (!saves_to_disk() || dirty_.empty()) return;
  // The thread gets its own copy of the marked keys and their values (absent: deleted); the cache
  // goes on changing meanwhile, and whatever changes is marked again.
  Keys keys;
  keys.swap(dirty_);
  Values values;
  for (const std::string& key : keys) {
    if (auto it = cache_.find(key); it != cache_.end()) values.emplace(key, it->second);
  }
  unsaved_seconds_ = 0.0;
  worker_.post(
      [this, keys = std::move(keys), values = std::move(values), durable] { write_on_worker(keys, values, durable); });
  // Where the folder is copied to the platform's storage, the copy follows; a durable save holds
  // the next frame until it is kept.
  persist_storage(durable);
}

void PrefsStore::post_checkpoint(bool truncate) {
  if (!saves_to_disk()) return;
  worker_.post([this, truncate] {
    if (db_) db_->checkpoint(truncate);
  });
}

void PrefsStore::write_on_worker(const Keys& keys, const Values& values, bool durable) {
  assert(worker_.on_worker_thread() && "the connection belongs to the save thread");
  if (!db_) return;  // an earlier save failed; the owner learns it from the report
  if (!lock_->still_at(file_) && !follow_replaced_file()) return;
  std::string error;
  if (!db_->write(keys, values, durable, &error)) {
    drop_file_on_worker(db_->disk_was_full() ? PrefsSaving::disk_full : PrefsSaving::cannot_write, error);
    return;
  }
  for (const std::string& key : keys) {
    if (auto it = values.find(key); it != values.end()) {
      saved_.insert_or_assign(key, it->second);
    } else {
      saved_.erase(key);
    }
  }
  if (db_->wal_frames() > kMaxWalFrames) db_->checkpoint(false);
}

bool PrefsStore::follow_replaced_file() {
  std::error_code ec;
  const bool deleted = !std::filesystem::exists(file_, ec);
  // Closing the old connection first removes its log and index, which sit under the same names and
  // would otherwise be read as part of the new file.
  db_.reset();
  lock_.reset();
  FileLock::Outcome lock = FileLock::Outcome::unavailable;
  std::string why;
  lock_ = FileLock::try_lock(file_, &lock, &why);
  if (lock == FileLock::Outcome::held_elsewhere) {
    drop_file_on_worker(PrefsSaving::second_copy, "another copy of the game now holds the file in its place");
    return false;
  }
  if (!lock_) {
    drop_file_on_worker(PrefsSaving::cannot_write, "the file in its place cannot be written");
    return false;
  }
  PrefsOpenResult opened = PrefsDb::open(file_, false);
  std::string aside_note;
  if (opened.status == PrefsOpenStatus::bad_file) {
    lock_.reset();
    const auto aside = move_aside(file_);
    if (aside) aside_note = " (the file found there was moved to " + aside->string() + ")";
    lock_ = FileLock::try_lock(file_, &lock, &why);
    if (aside && lock_) opened = PrefsDb::open(file_, false);
  }
  if (!lock_ || opened.status != PrefsOpenStatus::ok) {
    drop_file_on_worker(
        opened.status == PrefsOpenStatus::disk_full ? PrefsSaving::disk_full : PrefsSaving::cannot_write,
        "the file in its place cannot be opened: " + opened.reason);
    return false;
  }
  db_ = std::move(opened.db);
  // The whole state of this run goes in; what only the other file held is dropped.
  Keys keys;
  for (const auto& [key, value] : opened.entries) keys.insert(key);
  for (const auto& [key, value] : saved_) keys.insert(key);
  std::string error;
  if (!db_->write(keys, saved_, true, &error)) {
    drop_file_on_worker(db_->disk_was_full() ? PrefsSaving::disk_full : PrefsSaving::cannot_write, error);
    return false;
  }
  std::lock_guard<std::mutex> hold(report_mutex_);
  report_.warnings.push_back("prefs: " + file_.string() + (deleted ? " was deleted" : " was replaced") +
                             " while the game ran; this run's progress is saved to the file now there" + aside_note);
  return true;
}

void PrefsStore::drop_file_on_worker(PrefsSaving why, const std::string& error) {
  db_.reset();
  lock_.reset();
  std::lock_guard<std::mutex> hold(report_mutex_);
  if (report_.fell_back) return;
  report_.fell_back = why;
  report_.error = error;
}

void PrefsStore::collect_reports() {
  SaveReport report;
  {
    std::lock_guard<std::mutex> hold(report_mutex_);
    std::swap(report, report_);
  }
  for (const std::string& line : report.warnings) log_warning(line);
  if (!report.fell_back || !saves_to_disk()) return;
  // Reported once: from here on the run keeps its progress in memory.
  log_error("prefs: cannot save to " + file_.string() + " (" + report.error +
            "); progress is kept in memory for this run");
  save_status_ = *report.fell_back;
  dirty_.clear();
}

}  // namespace engine
