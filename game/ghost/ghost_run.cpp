/*
 * Turns runs into checksummed bytes and back, and keeps the fastest one per level on disk.
 * offer_run is the way in for a finished run: it asks load_best_time for the stored time and calls
 * save_best_run only for a faster one. Loading goes the other way, from read_bytes through
 * read_header to the frames. Both loaders hand a file that fails a check to report_ignored, which
 * moves it out of the way, so a read can change the folder. An empty folder path switches storage
 * off.
 */
#include "game/ghost/ghost_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/progress/SaveData.h"

namespace game {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'P', 'G', 'H', 'O'};
constexpr std::uint32_t kVersion = 1;
// Comes to 28 bytes, of which the first 24 are covered by the header checksum.
constexpr std::size_t kHeaderBytes = 4 + 4 * 5 + 4;  // magic, 5 fields, header checksum
// Eleven floats, so 44 bytes a frame. encode_ghost and decode_ghost both depend on this count and
// on the same order.
constexpr std::size_t kFloatsPerFrame = 4 + 3 + 4;
constexpr std::size_t kFrameBytes = kFloatsPerFrame * 4;

std::uint32_t crc32(const std::uint8_t* data, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the constant is
    // mixed in only when the bit shifted out was 1.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put_f32(std::vector<std::uint8_t>& out, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  put_u32(out, v);
}
std::uint32_t get_u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
float get_f32(const std::uint8_t* p) {
  const std::uint32_t v = get_u32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

struct Header {
  int level = 0;
  int vehicle = 0;
  float step_s = 0.0f;
  std::uint32_t frames = 0;
};

// Checks run from cheap to specific: the length comes first so the fixed offsets stay inside the
// buffer, and the checksum comes before any field is interpreted. The first failing check supplies
// the reason.
std::optional<Header> read_header(const std::uint8_t* p, std::size_t n, std::string* why) {
  auto fail = [&](const char* reason) -> std::optional<Header> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (n < kHeaderBytes) return fail("shorter than its header");
  if (std::memcmp(p, kMagic.data(), 4) != 0) return fail("not a ghost file");
  if (get_u32(p + kHeaderBytes - 4) != crc32(p, kHeaderBytes - 4)) return fail("header checksum mismatch");
  if (get_u32(p + 4) != kVersion) return fail("unknown version");
  Header h;
  h.level = static_cast<int>(get_u32(p + 8));
  h.vehicle = static_cast<int>(get_u32(p + 12));
  h.step_s = get_f32(p + 16);
  h.frames = get_u32(p + 20);
  // Phrased as a negated range so that NaN, which fails both comparisons, is rejected too.
  if (!(h.step_s > 0.0f && h.step_s < 1.0f)) return fail("bad step");
  // The upper bound also limits what decode_ghost allocates from this count.
  if (h.frames == 0 || h.frames > kMaxGhostFrames) return fail("bad frame count");
  return h;
}

// A minute at 60 steps is 3600 frames, so 28 + 158400 + 4 = 158432 bytes.
std::size_t file_bytes(std::uint32_t frames) { return kHeaderBytes + frames * kFrameBytes + 4; }

std::optional<std::vector<std::uint8_t>> read_bytes(const std::filesystem::path& file, std::size_t limit) {
  const std::optional<std::string> read = engine::read_regular_file_start(file, limit, nullptr);
  if (!read) return std::nullopt;
  return std::vector<std::uint8_t>(read->begin(), read->end());
}

// Moved aside so it is reported once and a new best can take its place.
void report_ignored(const std::filesystem::path& file, const std::string& why) {
  engine::log_warning("ghost file " + file.string() + " ignored: " + why);
  std::filesystem::path aside = file;
  aside += ".corrupt";
  std::error_code ec;
  // A failed rename is ignored; the file then stays in place and is reported again at the next
  // load.
  std::filesystem::rename(file, aside, ec);
}

}  // namespace

std::vector<std::uint8_t> encode_ghost(const GhostRun& run) {
  std::vector<std::uint8_t> out;
  out.reserve(file_bytes(static_cast<std::uint32_t>(run.frames.size())));
  out.insert(out.end(), kMagic.begin(), kMagic.end());
  put_u32(out, kVersion);
  put_u32(out, static_cast<std::uint32_t>(run.level));
  put_u32(out, static_cast<std::uint32_t>(run.vehicle));
  put_f32(out, run.step_s);
  put_u32(out, static_cast<std::uint32_t>(run.frames.size()));
  // The checksum is computed before its own four bytes are appended, so it covers just the 24
  // bytes before it.
  put_u32(out, crc32(out.data(), out.size()));
  const std::size_t frames_at = out.size();
  for (const GhostFrame& f : run.frames) {
    // Rotation is written w first, matching the constructor order decode_ghost uses.
    for (float v :
         {f.controls.throttle, f.controls.brake, f.controls.steer, f.controls.handbrake, f.position_ws.x,
          f.position_ws.y, f.position_ws.z, f.rotation_ws.w, f.rotation_ws.x, f.rotation_ws.y, f.rotation_ws.z}) {
      put_f32(out, v);
    }
  }
  put_u32(out, crc32(out.data() + frames_at, out.size() - frames_at));
  return out;
}

std::optional<GhostRun> decode_ghost(const std::vector<std::uint8_t>& bytes, std::string* why) {
  std::optional<Header> h = read_header(bytes.data(), bytes.size(), why);
  if (!h) return std::nullopt;
  // An exact match is required before the frames are touched, as the trailing checksum is found
  // from the frame count alone.
  if (bytes.size() != file_bytes(h->frames)) {
    if (why) *why = "length does not match its frame count";
    return std::nullopt;
  }
  const std::uint8_t* frames = bytes.data() + kHeaderBytes;
  const std::size_t frame_bytes = h->frames * kFrameBytes;
  if (get_u32(frames + frame_bytes) != crc32(frames, frame_bytes)) {
    if (why) *why = "frame checksum mismatch";
    return std::nullopt;
  }
  GhostRun run;
  run.level = h->level;
  run.vehicle = h->vehicle;
  run.step_s = h->step_s;
  run.frames.resize(h->frames);
  for (std::uint32_t i = 0; i < h->frames; ++i) {
    const std::uint8_t* p = frames + i * kFrameBytes;
    float v[kFloatsPerFrame];
    for (std::size_t k = 0; k < kFloatsPerFrame; ++k) v[k] = get_f32(p + 4 * k);
    for (float x : v) {
      if (!std::isfinite(x)) {
        if (why) *why = "a frame holds a value that is not a number";
        return std::nullopt;
      }
    }
    GhostFrame& f = run.frames[i];
    // Slots 0 to 3 are controls, 4 to 6 position and 7 to 10 rotation.
    f.controls = kit::sanitized({v[0], v[1], v[2], v[3]});
    f.position_ws = {v[4], v[5], v[6]};
    // The length is taken in double: four huge but finite floats would overflow a float length and
    // normalise to a zero rotation.
    const glm::dquat q(v[7], v[8], v[9], v[10]);
    const double length = glm::length(q);
    // A length near zero has no direction to normalise, and dividing by it would give a
    // meaningless rotation.
    if (!std::isfinite(length) || length < 1e-6) {
      if (why) *why = "a frame holds a rotation that is not one";
      return std::nullopt;
    }
    f.rotation_ws = glm::quat(q / length);
  }
  return run;
}

std::filesystem::path ghost_dir(const engine::PrefsStore& store) {
  if (store.file().empty()) return {};
  return store.file().parent_path() / "ghosts";
}

std::filesystem::path ghost_file(const std::filesystem::path& dir, int level) {
  // Level 7 becomes "07"; 12 and 123 stay as they are.
  std::string name = std::to_string(level);
  if (name.size() < 2) name = "0" + name;
  return dir / ("level_" + name + ".ghost");
}

std::optional<GhostRun> load_best_run(const std::filesystem::path& dir, int level) {
  if (dir.empty()) return std::nullopt;
  const std::filesystem::path file = ghost_file(dir, level);
  // One byte more than the longest valid file, so an overlong one fails the length check instead
  // of being cut to a size that fits.
  std::optional<std::vector<std::uint8_t>> bytes = read_bytes(file, file_bytes(kMaxGhostFrames) + 1);
  // A file that cannot be read counts as no best run, without a warning or a rename.
  if (!bytes) return std::nullopt;
  std::string why;
  std::optional<GhostRun> run = decode_ghost(*bytes, &why);
  if (run && run->level != level) {
    why = "it belongs to level " + std::to_string(run->level);
    run.reset();
  }
  if (!run) report_ignored(file, why);
  return run;
}

std::optional<float> load_best_time(const std::filesystem::path& dir, int level) {
  if (dir.empty()) return std::nullopt;
  const std::filesystem::path file = ghost_file(dir, level);
  std::optional<std::vector<std::uint8_t>> bytes = read_bytes(file, kHeaderBytes);
  if (!bytes) return std::nullopt;
  std::string why;
  std::optional<Header> h = read_header(bytes->data(), bytes->size(), &why);
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // Tested only when the header was good, so an earlier reason is not overwritten. The size comes
  // from the file system because only the header was read.
  if (h && (ec || size != file_bytes(h->frames))) {
    why = "length does not match its frame count";
    h.reset();
  }
  if (h && h->level != level) {
    why = "it belongs to level " + std::to_string(h->level);
    h.reset();
  }
  if (!h) {
    report_ignored(file, why);
    return std::nullopt;
  }
  return static_cast<float>(h->frames) * h->step_s;
}

bool save_best_run(const std::filesystem::path& dir, const GhostRun& run) {
  if (dir.empty() || run.frames.empty() || run.frames.size() > kMaxGhostFrames) return false;
  std::error_code ec;
  // The error is not tested here: without the folder, opening the temporary file fails and is
  // handled below.
  std::filesystem::create_directories(dir, ec);
  const std::filesystem::path file = ghost_file(dir, run.level);
  std::filesystem::path temp = file;
  temp += ".tmp";
  const std::vector<std::uint8_t> bytes = encode_ghost(run);
  {
    // The enclosing block closes the stream before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing first brings a late write error, such as a full disk, into the stream state tested
    // next.
    out.flush();
    if (!out) {
      engine::log_warning("could not write " + temp.string());
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    engine::log_warning("could not keep " + file.string() + ": " + ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

bool offer_run(const std::filesystem::path& dir, const GhostRun& run) {
  if (dir.empty() || run.frames.empty() || run.frames.size() > kMaxGhostFrames) return false;
  // A damaged best file is moved aside by this call and yields no time, so the new run then takes
  // its place.
  const std::optional<float> best = load_best_time(dir, run.level);
  // A tie keeps the older run.
  if (best && *best <= run.time_s()) return false;
  return save_best_run(dir, run);
}

void delete_all_ghosts(const std::filesystem::path& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  // If the folder cannot be opened, the error code form yields an empty range and nothing is
  // removed.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const auto ext = entry.path().extension();
    if (ext == ".ghost" || ext == ".tmp" || ext == ".corrupt") {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

std::string format_run_time(float seconds) {
  // A day is far beyond any run; the clamp also keeps the conversion below defined.
  if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
  seconds = std::min(seconds, 86400.0f);
  // 83.5 seconds gives 8350 hundredths: 1 minute and 2350 left, shown as "1:23.50".
  const long long hundredths = static_cast<long long>(std::floor(static_cast<double>(seconds) * 100.0 + 1e-6));
  const long long minutes = hundredths / 6000;
  const long long rest = hundredths % 6000;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld:%02lld.%02lld", minutes, rest / 100, rest % 100);
  return buffer;
}

std::string best_time_text(int level) {
  const std::optional<float> best = load_best_time(ghost_dir(SaveData::store()), level);
  return best ? "BEST " + format_run_time(*best) : std::string();
}

}  // namespace game
