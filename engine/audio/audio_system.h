#pragma once
// The audio system (engine.get<AudioSystem>()): owns the clips and the device backend, tracks
// every AudioSource, follows the listener, and holds the global pause (all sound stops while
// paused; sources keep their state and go on when unpaused).
//
// The mix (audio_mix.h) is the system's: each bus's level and ducking from data (set_mix), the
// player's volume per bus, and the ducking envelope that hits and the countdown trigger (duck).
//
// "No audio device" is never an error: the system logs once and uses the null backend, where
// sources behave exactly the same (they play for the clip's length) but make no sound.
//
//   engine::AudioSystem audio(engine);                         // OpenAL, or null when none
//   engine::AudioSystem audio(engine, AudioSystem::Mode::null); // headless
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mix.h"
#include "engine/audio/clip_synth.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {

class AudioSource;
class Transform;

class AudioSystem : public System {
 public:
  enum class Mode { automatic, null };

  explicit AudioSystem(Engine& engine, Mode mode = Mode::automatic);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool is_null() const { return backend_->is_null(); }

  // The global pause.
  void set_paused(bool paused);
  bool paused() const { return paused_; }
  void set_master_volume(float volume);
  float master_volume() const { return master_volume_; }
  // The player's volume per bus (0..1), on top of the mix; playing voices follow at once.
  void set_bus_volume(AudioBus bus, float volume);
  float bus_volume(AudioBus bus) const { return bus_volumes_[static_cast<std::size_t>(bus)]; }
  void set_mix(const AudioMix& mix) { mix_ = mix; }
  const AudioMix& mix() const { return mix_; }
  // Ducks the ducked buses by `depth` (0..1) of their duck_db for at least `hold_s` seconds.
  void duck(float depth, float hold_s) { ducking_.duck(depth, hold_s); }
  float ducking() const { return ducking_.depth(); }
  // What a voice on `bus` is multiplied by now: the mix level, ducked, times the player's volume.
  float bus_gain(AudioBus bus) const { return engine::bus_gain(mix_, bus, ducking_.depth(), bus_volume(bus)); }

  // Clips by name: data/audio/<name>.wav when present (PARVELLO_DATA or the data dir given),
  // otherwise the synthesised built-in of that name; nullptr when neither exists.
  const AudioClip* clip(std::string_view name);
  const AudioClip& add_clip(AudioClip clip);  // replaces one of the same name
  // The synthesis tuning (data); built-ins made before are made again with it, in place.
  void set_synth_tuning(const ClipSynthTuning& tuning);
  void set_data_dir(std::string dir) { data_dir_ = std::move(dir); }

  // The listener follows this object (usually the active camera); none: the origin.
  void set_listener(SceneObject* object) { listener_ = object; }

  void after_update() override;

  // Used by AudioSource.
  void add_source(AudioSource& source);
  void remove_source(AudioSource& source);
  AudioBackend& backend() { return *backend_; }
  int playing_voice_count() const;  // main clips and one-shots still sounding (tests)

 private:
  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips_;
  std::vector<std::string> synthesised_;  // clips made by clip_synth, not read from files
  ClipSynthTuning tuning_;
  std::vector<AudioSource*> sources_;
  Ref<SceneObject> listener_;
  std::string data_dir_;
  float master_volume_ = 1.0f;
  std::array<float, kAudioBusCount> bus_volumes_{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  AudioMix mix_;
  Ducking ducking_;
  bool paused_ = false;
};

}  // namespace engine
