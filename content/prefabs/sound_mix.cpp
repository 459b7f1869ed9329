/*
 * Passes the mix levels and synth tuning to the sound system, and does nothing when the engine has
 * none.
 */
#include "content/prefabs/sound_mix.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace content {

void apply_sound_settings(engine::Engine& engine, const AudioSettings& audio) {
  auto* system = engine.get<engine::AudioSystem>();
  if (!system) return;
  system->set_mix(audio.mix);
  system->set_synth_tuning(audio.synth);
}

}  // namespace content
