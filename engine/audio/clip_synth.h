#pragma once
// The game's sounds, synthesised at start-up so the game needs no sound files. Loops end where they
// begin (whole cycles, or a tail cross-faded into the head), so they loop seamlessly: the engine's
// three layers (all pitched by revs together), the tyre squeal and the siren's wail. Every clip is
// made to the same peak, so its level in the game is the mix's (audio_mix.h) and its voice's gain.
#include <optional>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

// What the synthesised sounds are made of; data sets it (the defaults are the game's own).
struct ClipSynthTuning {
  float engine_firing_hz = 36.0f;    // the engine loops' firing rate at pitch 1
  float engine_noise = 0.5f;         // combustion noise against the harmonics, light load (0..1)
  float engine_load_noise = 0.7f;    // and in the full-load layer, which is also brighter and driven
  float engine_decel_pops = 7.0f;    // overrun pops a second in the off-throttle layer
  float squeal_hz = 720.0f;          // the squeal's lowest partial
  float squeal_noise = 0.45f;        // the share of scrubbing noise in the squeal (its body)
  float debris_s = 0.9f;             // the tail of bits falling after a hard hit
  int debris_pieces = 16;
  bool operator==(const ClipSynthTuning&) const = default;
};

// Loops: "engine_hum" (light load), "engine_load" (full load), "engine_decel" (off throttle),
// "tyre_squeal", "siren". One-shots: "beep", "click", "bump" (a soft hit), "crash" (a hard one),
// "debris" (after a hard one), "coin", "success", "fail", "countdown", "countdown_go", "star".
std::optional<AudioClip> synthesize_clip(std::string_view name, const ClipSynthTuning& tuning = {},
                                         int sample_rate = 22050);
inline constexpr std::string_view kBuiltinClipNames[] = {
    "engine_hum", "engine_load", "engine_decel", "tyre_squeal", "siren",     "beep",         "click", "bump",
    "crash",      "debris",      "coin",         "success",     "fail",      "countdown",    "countdown_go", "star"};
inline constexpr std::string_view kBuiltinLoopNames[] = {"engine_hum", "engine_load", "engine_decel", "tyre_squeal",
                                                         "siren"};

}  // namespace engine
