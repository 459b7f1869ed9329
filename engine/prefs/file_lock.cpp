#include "engine/prefs/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/prefs/store_owner.h"

namespace engine {

std::unique_ptr<FileLock> FileLock::try_lock(const std::filesystem::path& path, Outcome* outcome) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer, deaf to signals.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) {
    *outcome = errno == EISDIR || errno == ENXIO ? Outcome::not_regular : Outcome::unavailable;
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    *outcome = Outcome::not_regular;
    ::close(fd);
    return nullptr;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 || store_owned_elsewhere(path)) {
    *outcome = rc == 0 || errno == EWOULDBLOCK ? Outcome::held_elsewhere : Outcome::unavailable;
    ::close(fd);
    return nullptr;
  }
  *outcome = Outcome::acquired;
  return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() { ::close(fd_); }

}  // namespace engine
