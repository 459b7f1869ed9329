#include "engine/prefs/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

std::unique_ptr<FileLock> FileLock::try_lock(const std::filesystem::path& path, Outcome* outcome) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *outcome = Outcome::unavailable;
    return nullptr;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    *outcome = errno == EWOULDBLOCK ? Outcome::held_elsewhere : Outcome::unavailable;
    ::close(fd);
    return nullptr;
  }
  *outcome = Outcome::acquired;
  return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() { ::close(fd_); }

}  // namespace engine
