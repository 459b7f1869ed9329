/*
 * Plays mono clips through OpenAL, giving each voice one source and sharing one buffer among the
 * voices of the same clip object. start_voice takes a source from the free list or generates one,
 * attaches the clip's buffer, applies the parameters and plays; stop_voice puts the source back on
 * that list. A voice whose clip has run out still holds its source until stop_voice. Positions and
 * directions pass through to_al, and the pause flag is kept here so that voices started during a
 * pause wait too.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// The game's frame has +x to the right of +z forward; OpenAL's has it on the left. Mirroring x
// on the way in keeps left and right where the player hears them.
glm::vec3 to_al(glm::vec3 v) { return {-v.x, v.y, v.z}; }

class OpenAlAudioBackend final : public AudioBackend {
 public:
  // The context must already be current, since the constructor makes an AL call at once. The
  // destructor closes both handles.
  OpenAlAudioBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  }
  ~OpenAlAudioBackend() override {
    // Sources go first because OpenAL refuses to delete a buffer that is still attached to one.
    // The context is released before it is destroyed.
    for (auto& [id, v] : voices_) alDeleteSources(1, &v.source);
    for (ALuint s : free_sources_) alDeleteSources(1, &s);
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  bool is_null() const override { return false; }

  int start_voice(const AudioClip& clip, const VoiceParams& params) override {
    const ALuint buffer = buffer_for(clip);
    if (!buffer) return 0;
    ALuint source = 0;
    if (!free_sources_.empty()) {
      source = free_sources_.back();
      free_sources_.pop_back();
    } else {
      // Clears any older error, so the check below sees only the result of alGenSources.
      alGetError();
      alGenSources(1, &source);
      if (alGetError() != AL_NO_ERROR) return 0;  // out of hardware voices: this sound is skipped
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    apply(source, params);
    alSourcePlay(source);
    // Playing and then pausing leaves the source in AL_PAUSED, the state set_paused(false) looks
    // for when it resumes.
    if (paused_) alSourcePause(source);
    const int id = ++next_id_;
    voices_[id] = Voice{source};
    return id;
  }

  void update_voice(int voice, const VoiceParams& params) override {
    auto it = voices_.find(voice);
    if (it != voices_.end()) apply(it->second.source, params);
  }

  void stop_voice(int voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourceStop(it->second.source);
    alSourcei(it->second.source, AL_BUFFER, 0);
    // The source is kept for the next start_voice, where apply sets again what that voice depends
    // on.
    free_sources_.push_back(it->second.source);
    voices_.erase(it);
  }

  void set_paused(bool paused) override {
    if (paused == paused_) return;
    paused_ = paused;
    for (auto& [id, v] : voices_) {
      if (paused) {
        alSourcePause(v.source);
      } else {
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // A voice that ended before the pause is in AL_STOPPED, and playing it here would start it
        // again from the beginning.
        if (state == AL_PAUSED) alSourcePlay(v.source);
      }
    }
  }

  void set_listener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) override {
    const glm::vec3 p = to_al(position);
    const glm::vec3 f = to_al(forward);
    const glm::vec3 u = to_al(up);
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListenerfv(AL_ORIENTATION, orientation);
  }

  void set_master_gain(float gain) override { alListenerf(AL_GAIN, gain); }

 private:
  struct Voice {
    ALuint source = 0;
  };
  // The data pointer and size record which samples were uploaded, so buffer_for can tell when the
  // clip at this address holds others.
  struct Buffer {
    ALuint buffer = 0;
    const void* data = nullptr;
    std::size_t size = 0;
  };

  ALuint buffer_for(const AudioClip& clip) {
    if (clip.samples.empty() || clip.sample_rate <= 0) return 0;
    Buffer& b = buffers_[&clip];
    // A clip object reused for other samples (replaced, or a new clip at the same address).
    if (b.buffer && (b.data != clip.samples.data() || b.size != clip.samples.size())) {
      alDeleteBuffers(1, &b.buffer);
      b.buffer = 0;
    }
    if (!b.buffer) {
      alGetError();
      alGenBuffers(1, &b.buffer);
      alBufferData(b.buffer, AL_FORMAT_MONO16, clip.samples.data(),
                   static_cast<ALsizei>(clip.samples.size() * sizeof(std::int16_t)), clip.sample_rate);
      if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b.buffer);
        b.buffer = 0;
        return 0;
      }
      b.data = clip.samples.data();
      b.size = clip.samples.size();
    }
    return b.buffer;
  }

  static void apply(ALuint s, const VoiceParams& p) {
    alSourcef(s, AL_GAIN, p.gain);
    // OpenAL needs a pitch above zero, so 0 or a negative value becomes 0.01.
    alSourcef(s, AL_PITCH, p.pitch > 0.01f ? p.pitch : 0.01f);
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (p.spatial) {
      const glm::vec3 pos = to_al(p.position);
      alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(s, AL_POSITION, pos.x, pos.y, pos.z);
      alSourcef(s, AL_REFERENCE_DISTANCE, p.min_distance);
      alSourcef(s, AL_MAX_DISTANCE, p.max_distance);
      alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
      // A zero position relative to the listener and a zero rolloff keep the level the same
      // wherever the listener is.
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
      alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    }
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::unordered_map<int, Voice> voices_;
  std::vector<ALuint> free_sources_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  int next_id_ = 0;
  bool paused_ = false;
};

}  // namespace

// Returns null, with the device closed again, when OpenAL cannot be used; otherwise the backend
// takes over both handles.
std::unique_ptr<AudioBackend> make_openal_audio_backend() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    log_info("audio: no sound device; playing silently");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    log_info("audio: the sound device could not be used; playing silently");
    return nullptr;
  }
  return std::make_unique<OpenAlAudioBackend>(device, context);
}

}  // namespace engine
