/*
 * Reads a regular file, or just its beginning, into a string under a size cap. Both entry points
 * share one reader, which opens the path, checks what was opened and then reads in chunks. Failure
 * gives std::nullopt and, if the caller passed a string for it, a short reason.
 */
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Closes the descriptor on whichever return is taken.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::optional<std::string> failed(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

std::string too_large(std::size_t max_bytes) {
  return max_bytes >= (1u << 20) ? "is larger than " + std::to_string(max_bytes >> 20) + " MB"
                                 : "is larger than " + std::to_string(max_bytes) + " bytes";
}

std::optional<std::string> read(const std::filesystem::path& path, std::size_t max_bytes, bool refuse_larger,
                                std::string* error) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer, deaf to signals.
  const Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) return failed(error, std::strerror(errno));
  struct stat info {};
  // Asks about the open descriptor rather than the path, so the file checked is the file read,
  // even if the path is replaced meanwhile.
  if (::fstat(file.fd, &info) != 0) return failed(error, std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return failed(error, "is a folder, not a file");
  if (!S_ISREG(info.st_mode)) return failed(error, "is not a regular file");
  if (refuse_larger && static_cast<unsigned long long>(info.st_size) > max_bytes) {
    return failed(error, too_large(max_bytes));
  }
  std::string bytes;
  bytes.reserve(std::min(max_bytes, static_cast<std::size_t>(info.st_size)));
  char chunk[65536];
  while (true) {
    // When larger files are refused, one byte beyond the cap is asked for. With a cap of 10, an
    // 11th byte proves the file too large, while exactly 10 bytes end in a read of 0 and succeed.
    // Otherwise the loop stops at 10.
    const std::size_t room = max_bytes - bytes.size() + (refuse_larger ? 1 : 0);
    if (room == 0) break;
    const ssize_t n = ::read(file.fd, chunk, std::min(sizeof chunk, room));
    // A signal interrupted the call before it read anything, so it is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(error, std::strerror(errno));
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
    // A file that grows while it is read is held to the same cap.
    if (bytes.size() > max_bytes) return failed(error, too_large(max_bytes));
  }
  return bytes;
}

}  // namespace

std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes,
                                             std::string* error) {
  return read(path, max_bytes, true, error);
}

std::optional<std::string> read_regular_file_start(const std::filesystem::path& path, std::size_t max_bytes,
                                                   std::string* error) {
  return read(path, max_bytes, false, error);
}

}  // namespace engine
