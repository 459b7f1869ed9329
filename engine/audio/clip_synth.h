#pragma once
// The game's sounds, synthesised so the game needs no sound files. The engine hum loops seamlessly
// (whole cycles) and is meant to be pitched by revs; the siren is one loopable wail.
#include <optional>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

// Names: "engine_hum", "siren", "beep", "click", "crash", "coin", "success", "fail".
std::optional<AudioClip> synthesize_clip(std::string_view name, int sample_rate = 22050);
inline constexpr std::string_view kBuiltinClipNames[] = {
    "engine_hum", "siren", "beep", "click", "crash", "coin", "success", "fail"};

}  // namespace engine
