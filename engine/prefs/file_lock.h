#pragma once
// An advisory lock (flock) on the store file itself, held while the store is open, so a second copy
// of the game on the same data folder knows it must not write. flock locks do not mix with the
// record locks the database takes on the same file, and the lock cannot be lost to someone deleting
// a separate lock file. The descriptor must outlive every database connection to the file: closing
// any descriptor of a file drops this process's record locks on it.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class FileLock {
 public:
  enum class Outcome { acquired, unguarded, held_elsewhere, unavailable, not_regular };

  // Creates the file when missing. unguarded: the file is open for writing but the file system
  // cannot lock it (no lock daemon on a network share, EINVAL, EOPNOTSUPP, EIO; `error` says which):
  // only a lock held by another process means a second copy, so the caller writes anyway.
  // unavailable: it cannot be opened for writing (read-only folder or file); nobody can write there
  // anyway. not_regular: a FIFO, device or folder is in its place (opened without blocking and
  // refused).
  static std::unique_ptr<FileLock> try_lock(const std::filesystem::path& path, Outcome* outcome,
                                            std::string* error = nullptr);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  // Whether `path` still names the locked file: false once it was deleted or another file was moved
  // into its place (the open file lives on, unlinked, and nothing written to it would be kept).
  bool still_at(const std::filesystem::path& path) const;
  FileLock& operator=(const FileLock&) = delete;

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
