#include "engine/prefs/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/prefs/store_owner.h"

namespace engine {

std::unique_ptr<FileLock> FileLock::try_lock(const std::filesystem::path& path, Outcome* outcome, std::string* error) {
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
  const int lock_errno = errno;
  // Another copy holds the lock, or (in the browser, where tabs share no file locks) owns the store.
  if ((rc != 0 && lock_errno == EWOULDBLOCK) || (rc == 0 && store_owned_elsewhere(path))) {
    *outcome = Outcome::held_elsewhere;
    ::close(fd);
    return nullptr;
  }
  if (rc != 0 && error) *error = std::strerror(lock_errno);
  *outcome = rc == 0 ? Outcome::acquired : Outcome::unguarded;
  return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() { ::close(fd_); }

bool FileLock::still_at(const std::filesystem::path& path) const {
  struct stat open {};
  struct stat named {};
  if (::fstat(fd_, &open) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace engine
