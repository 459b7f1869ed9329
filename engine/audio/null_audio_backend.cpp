/*
 * Records each voice in a map instead of playing it, so a voice stays live until stop_voice is
 * called, however short its clip is.
 */
#include "engine/audio/null_audio_backend.h"

namespace engine {

int NullAudioBackend::start_voice(const AudioClip& clip, const VoiceParams& params) {
  voices_[++next_] = {clip.name, params, true};
  return next_;
}

void NullAudioBackend::update_voice(int voice, const VoiceParams& params) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

void NullAudioBackend::stop_voice(int voice) {
  // The entry stays and is only marked as not live, so started() still counts stopped voices.
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.live = false;
}

std::vector<const NullVoice*> NullAudioBackend::live(const std::string& clip) const {
  std::vector<const NullVoice*> out;
  // Ids rise with each start and the map walks them in order, which gives oldest first.
  for (const auto& [id, v] : voices_) {
    if (v.live && v.clip == clip) out.push_back(&v);
  }
  return out;
}

int NullAudioBackend::started(const std::string& clip) const {
  int n = 0;
  for (const auto& [id, v] : voices_) n += v.clip == clip ? 1 : 0;
  return n;
}

std::unique_ptr<AudioBackend> make_null_audio_backend() { return std::make_unique<NullAudioBackend>(); }

}  // namespace engine
