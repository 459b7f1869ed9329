/*
 * Renames, copies and rotates the files beside the store file, keeping all state in their names
 * and modification times. While the store works, refresh_backups has the open connection write a
 * copy and shifts the older ones up by one number. When the store file is bad, move_aside must run
 * before restore_backup: the restored copy takes the old name, and a log left there would be read
 * as part of it. Restoring and looking for a backup share one search, which trusts a backup only
 * after opening it.
 */
#include "engine/prefs/prefs_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <system_error>

#include "engine/prefs/prefs_db.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

fs::path with_suffix(const fs::path& file, const std::string& suffix) { return fs::path(file.string() + suffix); }

// fsync works on the file, not the descriptor, so a read-only one opened after the copy still
// flushes what copy_file wrote.
bool sync_file(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::optional<fs::file_time_type> modified(const fs::path& path) {
  std::error_code ec;
  const auto time = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return time;
}

}  // namespace

std::optional<fs::path> move_aside(const fs::path& file) {
  const std::string stamp = timestamp();
  fs::path target = with_suffix(file, ".bad-" + stamp);
  // The stamp counts whole seconds, so a second bad file within the same second gets "-2", the
  // next "-3".
  for (int n = 2; fs::exists(target); ++n) target = with_suffix(file, ".bad-" + stamp + "-" + std::to_string(n));
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) return std::nullopt;
  // The log and index belong to the bad file; left in place they would be applied to the new one.
  for (const char* part : {"-wal", "-shm"}) {
    // SQLite finds a log by the database's name plus "-wal", so the companions take the new name
    // and the set still opens together.
    const fs::path companion = with_suffix(file, part);
    if (fs::exists(companion, ec)) fs::rename(companion, with_suffix(target, part), ec);
  }
  return target;
}

fs::path backup_path(const fs::path& file, int n) { return with_suffix(file, ".backup" + std::to_string(n)); }

void refresh_backups(PrefsDb& db, const fs::path& file, int count, bool has_entries) {
  if (!has_entries) return;
  const auto newest = modified(backup_path(file, 1));
  auto changed = modified(file);
  // An empty log is created by every open; only one with content means a change.
  const fs::path wal_file = with_suffix(file, "-wal");
  std::error_code size_ec;
  if (const auto wal = modified(wal_file);
      wal && fs::file_size(wal_file, size_ec) > 0 && !size_ec && (!changed || *wal > *changed)) {
    // Recent commits may sit only in the log, leaving the main file's time old.
    changed = wal;
  }
  if (newest && changed && *newest >= *changed) return;

  const fs::path temp = with_suffix(file, ".backup-new");
  std::error_code ec;
  fs::remove(temp, ec);
  if (!db.copy_to(temp)) {
    fs::remove(temp, ec);
    return;
  }
  fs::remove(backup_path(file, count), ec);
  // Highest number first, so each rename lands on a free name. With count 3: 3 is removed, 2
  // becomes 3, 1 becomes 2, then the new copy becomes 1. A gap only makes its rename fail, which
  // is ignored.
  for (int n = count - 1; n >= 1; --n) fs::rename(backup_path(file, n), backup_path(file, n + 1), ec);
  fs::rename(temp, backup_path(file, 1), ec);
}

void retire_backups(const fs::path& file, int count) {
  const std::string stamp = timestamp();
  std::error_code ec;
  for (int n = 1; n <= count; ++n) {
    const fs::path backup = backup_path(file, n);
    if (fs::exists(backup, ec))
      fs::rename(backup, with_suffix(file, ".retired-" + stamp + "-" + std::to_string(n)), ec);
  }
}

namespace {
// The newest backup that opens cleanly, and whether it holds entries; `with_entries` skips empty ones.
std::optional<fs::path> newest_clean_backup(const fs::path& file, int count, bool with_entries) {
  for (int n = 1; n <= count; ++n) {
    const fs::path backup = backup_path(file, n);
    std::error_code ec;
    if (!fs::is_regular_file(backup, ec)) continue;
    const PrefsOpenResult opened = PrefsDb::open(backup, true);
    if (opened.status != PrefsOpenStatus::ok || (with_entries && opened.entries.empty())) continue;
    return backup;
  }
  return std::nullopt;
}
}  // namespace

std::optional<fs::path> newest_backup_with_entries(const fs::path& file, int count) {
  return newest_clean_backup(file, count, true);
}

std::optional<fs::path> restore_backup(const fs::path& file, int count) {
  auto backup = newest_clean_backup(file, count, true);
  // An older backup with entries beats a newer empty one: if 1 is empty and 2 has entries, 2 is
  // restored.
  if (!backup) backup = newest_clean_backup(file, count, false);
  if (!backup) return std::nullopt;
  // Through a synced copy and a rename: a kill on the way leaves no file (restored again at the next
  // start), never half a copy.
  const fs::path temp = with_suffix(file, ".restore-new");
  std::error_code ec;
  // copy_file refuses an existing target, so a leftover from a killed run would block each later
  // restore.
  fs::remove(temp, ec);
  fs::copy_file(*backup, temp, ec);
  if (!ec && !sync_file(temp)) ec = std::make_error_code(std::errc::io_error);
  if (!ec) fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    return std::nullopt;
  }
  return backup;
}

}  // namespace engine
