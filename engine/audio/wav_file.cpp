/*
 * Turns the bytes of a WAV file into a mono 16-bit clip. load_wav reads the file up to a size
 * limit and names the clip after it, and parse_wav walks the chunks until it reaches the samples.
 * The first data chunk ends the walk, so the format chunk has to come before it; chunks with other
 * ids are skipped.
 */
#include "engine/audio/wav_file.h"

#include <cstring>

#include "engine/core/file_read.h"

namespace engine {
namespace {

// Little-endian. The unsigned char casts keep bytes from 0x80 up from being sign-extended, and the
// caller must make sure four bytes are there.
std::uint32_t u32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t u16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

}  // namespace

std::optional<AudioClip> parse_wav(const std::string& b, std::string name) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
  int channels = 0, rate = 0, bits = 0;
  bool have_format = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const std::size_t size = u32(b, at + 4);
    const std::size_t body = at + 8;
    // The loop condition keeps body within the file, so this subtraction cannot wrap below zero.
    if (size > b.size() - body) return std::nullopt;
    if (id == "fmt ") {
      if (size < 16 || u16(b, body) != 1) return std::nullopt;  // PCM only
      channels = u16(b, body + 2);
      rate = static_cast<int>(u32(b, body + 4));
      bits = u16(b, body + 14);
      if (channels < 1 || channels > 2 || rate <= 0 || (bits != 8 && bits != 16)) return std::nullopt;
      have_format = true;
    } else if (id == "data") {
      if (!have_format) return std::nullopt;
      AudioClip clip;
      clip.name = std::move(name);
      clip.sample_rate = rate;
      const std::size_t frame = static_cast<std::size_t>(channels) * (bits / 8);
      // Only whole frames count: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2 frames and
      // the last 2 bytes are dropped.
      const std::size_t frames = size / frame;
      clip.samples.resize(frames);
      for (std::size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
          const std::size_t p = body + i * frame + static_cast<std::size_t>(c) * (bits / 8);
          // 8-bit samples are unsigned around 128, so 255 becomes 32512 and 0 becomes -32768.
          sum += bits == 16 ? static_cast<std::int16_t>(u16(b, p))
                            : (static_cast<int>(static_cast<unsigned char>(b[p])) - 128) * 256;
        }
        clip.samples[i] = static_cast<std::int16_t>(sum / channels);
      }
      return clip;
    }
    // Chunks are padded to an even length, so a size of 5 moves on by 6.
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

std::optional<AudioClip> load_wav(const std::string& path) {
  // The game's clips are seconds long; a FIFO, a device or a huge file is not one of them.
  constexpr std::size_t kMaxClipBytes = 64u << 20;
  const std::optional<std::string> read = read_regular_file(path, kMaxClipBytes, nullptr);
  if (!read) return std::nullopt;
  const std::string& bytes = *read;
  std::string name = path;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  // The directory is already gone, so a dot in a folder name does no harm: "data/audio/coin.wav"
  // gives "coin".
  if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
  return parse_wav(bytes, name);
}

}  // namespace engine
