#pragma once
// Reads a whole file that comes from outside (data, scenarios, imports) without ever blocking or
// running out of memory: only a regular file is read (a FIFO or device is refused without waiting
// on it), and a file over the caller's cap is refused.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// A generous cap for the game's text files; the largest holds a few hundred kilobytes.
inline constexpr std::size_t kMaxTextFileBytes = 16u << 20;

// The file's bytes, or nothing with a one-line reason in `error` ("is a folder", "is not a regular
// file", "is larger than 16 MB", the system's message).
std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes,
                                             std::string* error);
// The first `max_bytes` of a regular file (all of a shorter one), with the same refusals.
std::optional<std::string> read_regular_file_start(const std::filesystem::path& path, std::size_t max_bytes,
                                                   std::string* error);

}  // namespace engine
