#pragma once
// A recorded run of one level: what the car was told (its controls) and where it was (its pose) at
// the start of every fixed step, from the moment the player got control to the moment the level was
// completed. The player's car and the AI fill the same controls struct, so a run of either reads the
// same.
//
// The best completed run of each level is kept in a file of its own in the player's data folder
// (<data dir>/ghosts/level_NN.ghost), never in the preferences store. The file is little-endian
// binary: a header (magic, version, level, vehicle, step, frame count, header checksum), the frames,
// and a checksum of the frames. A file that is short, long, foreign or fails a checksum is ignored
// with one log line (and moved aside as .corrupt) and counts as "no best run".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "kit/vehicle_controls.h"

namespace engine {
class PrefsStore;
}

namespace game {

struct GhostFrame {
  kit::VehicleControls controls;
  glm::vec3 position_ws{0.0f};
  glm::quat rotation_ws{1.0f, 0.0f, 0.0f, 0.0f};
};

struct GhostRun {
  int level = 0;
  int vehicle = 0;
  float step_s = 1.0f / 60.0f;
  std::vector<GhostFrame> frames;
  float time_s() const { return static_cast<float>(frames.size()) * step_s; }
};

// Ten minutes at 60 steps a second; a longer run is not kept (about 1.6 MB at most on disk).
inline constexpr std::size_t kMaxGhostFrames = 60 * 60 * 10;

std::vector<std::uint8_t> encode_ghost(const GhostRun& run);
// nullopt and the reason when the bytes are not a whole, intact run.
std::optional<GhostRun> decode_ghost(const std::vector<std::uint8_t>& bytes, std::string* why = nullptr);

// <data dir>/ghosts beside the store's file; empty for a store kept in memory (nothing is written).
std::filesystem::path ghost_dir(const engine::PrefsStore& store);
std::filesystem::path ghost_file(const std::filesystem::path& dir, int level);

std::optional<GhostRun> load_best_run(const std::filesystem::path& dir, int level);
// Reads only the header (its checksum and the file's length are checked), for the level grid.
std::optional<float> load_best_time(const std::filesystem::path& dir, int level);
// Writes through a temporary file and a rename, so a crash mid-write leaves the old best intact.
bool save_best_run(const std::filesystem::path& dir, const GhostRun& run);
// Keeps `run` when it is faster than the stored best (or there is none). True when kept.
bool offer_run(const std::filesystem::path& dir, const GhostRun& run);
void delete_all_ghosts(const std::filesystem::path& dir);

// "1:23.45"; seconds are floored to hundredths.
std::string format_run_time(float seconds);
// The best time of `level` for the level grid ("BEST 1:23.45"), or "" when none is stored. Reads
// the folder of SaveData's store.
std::string best_time_text(int level);

}  // namespace game
