#pragma once
// A sound source on a scene object. play() starts `clip` from its beginning (restarting it when it
// already plays); play_one_shot() plays another clip over it without touching the main clip;
// stop() ends both. is_playing() is about the main clip: it stays true while the clip loops, or
// until its length (divided by pitch) has played. Global pause freezes that time.
//
// The enabled flag is the on/off switch: a disabled source (or one on an inactive object) is
// silent, play() and play_one_shot() do nothing, and disabling stops it. spatial sources sit at
// their object's position (siren, engines); others play at the listener (UI sounds).
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_mix.h"
#include "engine/core/component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(const AudioClip* c, bool looping = false) : clip(c), loop(looping) {}

  const AudioClip* clip = nullptr;
  float volume = 1.0f;
  float pitch = 1.0f;  // changes apply to a playing clip at once (engine revs)
  bool loop = false;
  bool spatial = false;
  bool play_on_enable = false;
  AudioBus bus = AudioBus::effects;  // its place in the mix (audio_mix.h)
  float min_distance = 2.0f;
  float max_distance = 80.0f;

  void play();
  void play_one_shot(const AudioClip* one_shot, float volume_scale = 1.0f, float pitch_scale = 1.0f);
  void stop();
  bool is_playing() const { return main_.voice_live; }
  float time() const { return main_.elapsed; }  // seconds into the main clip (source time)
  int one_shots_playing() const { return static_cast<int>(one_shots_.size()); }

  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  // Called by the AudioSystem each frame with real seconds (0 while paused).
  void advance(float real_seconds);

 private:
  struct Voice {
    const AudioClip* clip = nullptr;
    int id = 0;
    float elapsed = 0.0f;
    float gain = 1.0f;
    float pitch = 1.0f;  // times the source's
    bool voice_live = false;
  };
  friend class AudioSystem;
  VoiceParams params(float gain, bool looping, float pitch_scale = 1.0f) const;
  void end(Voice& v);
  AudioSystem* system_ = nullptr;
  Voice main_;
  std::vector<Voice> one_shots_;
};

}  // namespace engine
