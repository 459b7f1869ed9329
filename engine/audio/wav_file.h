#pragma once
// Reads RIFF WAVE files: PCM 8/16-bit, mono or stereo (mixed down to mono). Anything else, or a
// truncated file, gives nullopt.
#include <optional>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

std::optional<AudioClip> load_wav(const std::string& path);
std::optional<AudioClip> parse_wav(const std::string& bytes, std::string name);

}  // namespace engine
