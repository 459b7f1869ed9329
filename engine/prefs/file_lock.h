#pragma once
// An advisory lock (flock) on a small file beside the store, held while the store is open, so a
// second copy of the game on the same data folder knows it must not write.
#include <filesystem>
#include <memory>

namespace engine {

class FileLock {
 public:
  enum class Outcome { acquired, held_elsewhere, unavailable };

  // unavailable: the lock file cannot be created (read-only folder); nobody can write there anyway.
  static std::unique_ptr<FileLock> try_lock(const std::filesystem::path& path, Outcome* outcome);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
