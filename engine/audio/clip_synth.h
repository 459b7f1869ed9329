#pragma once
// The game's sounds, synthesised so the game needs no sound files. The loops are whole cycles, so
// they loop seamlessly: the engine hum (pitched by revs), the tyre squeal and the siren's wail.
#include <optional>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

// Loops: "engine_hum", "tyre_squeal", "siren". One-shots: "beep", "click", "bump" (a soft hit),
// "crash" (a hard one), "coin", "success", "fail", "countdown", "countdown_go", "star".
std::optional<AudioClip> synthesize_clip(std::string_view name, int sample_rate = 22050);
inline constexpr std::string_view kBuiltinClipNames[] = {"engine_hum", "tyre_squeal",  "siren", "beep",    "click",
                                                         "bump",       "crash",        "coin",  "success", "fail",
                                                         "countdown",  "countdown_go", "star"};

}  // namespace engine
