#pragma once
// The audio system (engine.get<AudioSystem>()): owns the clips and the device backend, tracks
// every AudioSource, follows the listener, and holds the global pause (all sound stops while
// paused; sources keep their state and go on when unpaused).
//
// "No audio device" is never an error: the system logs once and uses the null backend, where
// sources behave exactly the same (they play for the clip's length) but make no sound.
//
//   engine::AudioSystem audio(engine);                         // OpenAL, or null when none
//   engine::AudioSystem audio(engine, AudioSystem::Mode::null); // headless
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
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
  // Per-bus volume (0..1) on top of each source's own; playing main clips follow at once.
  void set_bus_volume(AudioBus bus, float volume);
  float bus_volume(AudioBus bus) const { return bus_volumes_[static_cast<int>(bus)]; }

  // Clips by name: data/audio/<name>.wav when present (PARVELLO_DATA or the data dir given),
  // otherwise the synthesised built-in of that name; nullptr when neither exists.
  const AudioClip* clip(std::string_view name);
  const AudioClip& add_clip(AudioClip clip);  // replaces one of the same name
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
  std::vector<AudioSource*> sources_;
  Ref<SceneObject> listener_;
  std::string data_dir_;
  float master_volume_ = 1.0f;
  float bus_volumes_[2] = {1.0f, 1.0f};
  bool paused_ = false;
};

}  // namespace engine
