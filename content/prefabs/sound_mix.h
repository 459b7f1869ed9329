#pragma once
// Hands data/settings.json's "audio" to the sound system: the buses' levels and ducking, and what
// the synthesised sounds are made of. Every scene that plays sound applies it before it asks for clips.
#include "content/data/settings_data.h"

namespace engine {
class Engine;
}

namespace content {

void apply_sound_settings(engine::Engine& engine, const AudioSettings& audio);

}  // namespace content
