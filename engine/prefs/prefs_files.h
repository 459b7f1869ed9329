#pragma once
// File chores around the store file (private to engine/prefs): moving a bad file aside, the rolling
// backups beside it and restoring the newest good one.
#include <filesystem>
#include <optional>

namespace engine {

class PrefsDb;

// Renames the file (and its -wal and -shm companions) to <file>.bad-YYYYMMDD-HHMMSS; returns the
// new name, or nothing when the rename failed.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& file);

// <file>.backup1 (newest) .. <file>.backupN
std::filesystem::path backup_path(const std::filesystem::path& file, int n);

// Takes a fresh backup when the store changed since the newest one; keeps `count` copies. An empty
// store is never backed up, so rotation cannot push the last copy of the progress out.
void refresh_backups(PrefsDb& db, const std::filesystem::path& file, int count, bool has_entries);

// Renames the backups to <file>.retired-YYYYMMDD-HHMMSS-N, out of the rotation, so an empty store
// is not restored from them (the player reset the progress); the files stay for a hand restore.
void retire_backups(const std::filesystem::path& file, int count);

// The newest backup that opens cleanly and holds at least one entry.
std::optional<std::filesystem::path> newest_backup_with_entries(const std::filesystem::path& file, int count);

// Copies the newest backup that opens cleanly over `file`, preferring one that holds entries;
// returns which one.
std::optional<std::filesystem::path> restore_backup(const std::filesystem::path& file, int count);

}  // namespace engine
