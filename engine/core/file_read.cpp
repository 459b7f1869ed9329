#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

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

}  // namespace

std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes,
                                             std::string* error) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer, deaf to signals.
  const Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) return failed(error, std::strerror(errno));
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return failed(error, std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return failed(error, "is a folder, not a file");
  if (!S_ISREG(info.st_mode)) return failed(error, "is not a regular file");
  if (static_cast<unsigned long long>(info.st_size) > max_bytes) {
    return failed(error, "is larger than " + std::to_string(max_bytes >> 20) + " MB");
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  while (true) {
    const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(error, std::strerror(errno));
    if (n == 0) break;
    // A file that grows while it is read is held to the same cap.
    if (bytes.size() + static_cast<std::size_t>(n) > max_bytes) {
      return failed(error, "is larger than " + std::to_string(max_bytes >> 20) + " MB");
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace engine
