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

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) { open_file(); }

PrefsStore::~PrefsStore() {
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
    return;
  }
  FileLock::Outcome lock = FileLock::Outcome::unavailable;
  lock_ = FileLock::try_lock(std::filesystem::path(file_.string() + ".lock"), &lock);
  if (lock == FileLock::Outcome::held_elsewhere) {
    load_read_only("another copy of the game is using it; this copy will not save its changes");
    return;
  }

  PrefsOpenResult opened = PrefsDb::open(file_, false);
  if (opened.status == PrefsOpenStatus::bad_file) {
    const std::string reason = opened.reason;
    const auto aside = move_aside(file_);
    if (!aside) {
      log_warning("prefs: " + file_.string() + " is not a readable preferences file (" + reason +
                  ") and cannot be moved aside; starting with defaults in memory");
      return;
    }
    const auto restored = restore_backup(file_, kBackupCount);
    opened = PrefsDb::open(file_, false);
    log_warning("prefs: " + file_.string() + " is not a readable preferences file (" + reason +
                "); moved it to " + aside->string() +
                (restored ? " and restored " + restored->string() : std::string(" and started with defaults")));
  }
  if (opened.status != PrefsOpenStatus::ok) {
    load_read_only("cannot write it: " + opened.reason + "; progress is kept in memory for this run");
    return;
  }
  cache_ = std::move(opened.entries);
  db_ = std::move(opened.db);
  refresh_backups(*db_, file_, kBackupCount);
}

void PrefsStore::load_read_only(std::string_view why) {
  PrefsOpenResult opened = PrefsDb::open(file_, true);
  if (opened.status == PrefsOpenStatus::ok) cache_ = std::move(opened.entries);
  log_warning("prefs: " + file_.string() + ": " + std::string(why));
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

void PrefsStore::mark_dirty(std::string_view key) {
  if (!db_) return;
  if (dirty_.empty()) unsaved_seconds_ = 0.0;
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefsStore::flush() { save(true); }

void PrefsStore::tick(double seconds) {
  if (!db_) return;
  if (!dirty_.empty()) {
    unsaved_seconds_ += seconds;
    if (unsaved_seconds_ >= kAutoSaveSeconds) save(false);
  }
  if (db_ && db_->wal_frames() > kMaxWalFrames) db_->checkpoint_in_background();
}

void PrefsStore::on_focus_lost() {
  if (!db_) return;
  save(true);
  if (!db_) return;
  db_->checkpoint(false);
  persist_storage(false);
}

void PrefsStore::save(bool durable) {
  if (!db_ || dirty_.empty()) return;
  std::string error;
  if (!db_->write(dirty_, cache_, durable, &error)) {
    // Reported once: from here on the run keeps its progress in memory.
    log_error("prefs: cannot save to " + file_.string() + " (" + error +
              "); progress is kept in memory for this run");
    db_.reset();
  } else {
    persist_storage(durable);
  }
  dirty_.clear();
  unsaved_seconds_ = 0.0;
}

}  // namespace engine
