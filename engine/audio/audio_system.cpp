/*
 * Owns the sound backend and the clips, and drives the registered sources. Clips are looked up by
 * name and made on first use from a WAV file or, failing that, by synthesis; sources add
 * themselves on creation and leave on destruction. Each frame after_update() places the listener,
 * moves the ducking on and then advances the sources, which read the mix as they update their
 * voices.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine, Mode mode) : engine_(engine) {
  if (mode == Mode::automatic) backend_ = make_openal_audio_backend();
  // Covers both a mode other than automatic and a device that would not open.
  if (!backend_) backend_ = make_null_audio_backend();
  if (const char* dir = std::getenv("PARVELLO_DATA")) data_dir_ = dir;
  else data_dir_ = "data";
  engine_.provide<AudioSystem>(this);
  engine_.add_system(this);
}

AudioSystem::~AudioSystem() {
  // Sources may outlive the system (scenes are torn down by the engine later): cut them loose.
  for (AudioSource* s : sources_) {
    // Stopped first: once system_ is null the source can no longer reach the backend to end its
    // voices.
    s->stop();
    s->system_ = nullptr;
  }
  sources_.clear();
  engine_.remove_system(this);
  engine_.provide<AudioSystem>(nullptr);
}

void AudioSystem::set_paused(bool paused) {
  paused_ = paused;
  backend_->set_paused(paused);
}

void AudioSystem::set_master_volume(float volume) {
  master_volume_ = std::clamp(volume, 0.0f, 1.0f);
  backend_->set_master_gain(master_volume_);
}

void AudioSystem::set_bus_volume(AudioBus bus, float volume) {
  // std::clamp would let a NaN through, so a non-finite volume becomes full volume.
  bus_volumes_[static_cast<std::size_t>(bus)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

const AudioClip* AudioSystem::clip(std::string_view name) {
  auto it = clips_.find(std::string(name));
  if (it != clips_.end()) return it->second.get();
  const std::string file = data_dir_ + "/audio/" + std::string(name) + ".wav";
  std::optional<AudioClip> loaded = load_wav(file);
  // Warns when a file is there but did not load; a missing file is an ordinary case and stays
  // quiet.
  if (std::error_code ec; !loaded && std::filesystem::exists(file, ec)) {
    log_warning("audio: " + file + " is not a clip the game can play; using its own sound");
  }
  if (!loaded) {
    loaded = synthesize_clip(name, tuning_);
    // Remembered so that set_synth_tuning() can remake it; clips read from files are not on this
    // list.
    if (loaded) synthesised_.emplace_back(name);
  }
  // A failed name is not stored, so a later request tries the file and the synthesis again.
  if (!loaded) return nullptr;
  loaded->name = std::string(name);
  return &add_clip(std::move(*loaded));
}

const AudioClip& AudioSystem::add_clip(AudioClip clip) {
  auto& slot = clips_[clip.name];
  if (slot) {
    *slot = std::move(clip);  // same object, so sources holding it keep a valid pointer
  } else {
    slot = std::make_unique<AudioClip>(std::move(clip));
  }
  return *slot;
}

void AudioSystem::set_synth_tuning(const ClipSynthTuning& tuning) {
  if (tuning == tuning_) return;
  tuning_ = tuning;
  for (const std::string& name : synthesised_) {
    if (std::optional<AudioClip> made = synthesize_clip(name, tuning_)) {
      made->name = name;
      add_clip(std::move(*made));
    }
  }
}

void AudioSystem::add_source(AudioSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::remove_source(AudioSource& source) { std::erase(sources_, &source); }

int AudioSystem::playing_voice_count() const {
  int n = 0;
  // Counted from the sources' own clocks, so voices the backend did not give are included.
  for (const AudioSource* s : sources_) n += (s->is_playing() ? 1 : 0) + s->one_shots_playing();
  return n;
}

void AudioSystem::after_update() {
  if (SceneObject* l = listener_.get()) {
    const Transform& t = l->transform();
    backend_->set_listener(t.position(), t.forward(), t.up());
  }
  // While paused the sources are still called, with 0 s: their clocks stand still, but changes of
  // volume and position reach the voices.
  const float dt = paused_ ? 0.0f : engine_.time().unscaled_delta;
  ducking_.advance(dt, mix_.duck_attack_s, mix_.duck_release_s);
  // A source may stop others from advance() through nothing but itself, so plain iteration is safe.
  for (AudioSource* s : sources_) s->advance(dt);
}

}  // namespace engine
