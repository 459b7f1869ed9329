/*
 * Plays one main clip and overlapping one-shots through the AudioSystem's backend, timing them on
 * the source's own clock. play() and play_one_shot() start a voice; advance(), called each frame,
 * adds the elapsed time, ends voices whose clip has run out and sends the others their current
 * gain, pitch and position. Without a system nothing is started.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

void AudioSource::on_create() {
  system_ = engine().get<AudioSystem>();
  if (system_) system_->add_source(*this);
}

void AudioSource::on_enable() {
  if (play_on_enable) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() {
  // Stopped while system_ is still set, since end() needs it to reach the backend.
  stop();
  if (system_) system_->remove_source(*this);
  system_ = nullptr;
}

VoiceParams AudioSource::params(float gain, bool looping, float pitch_scale) const {
  VoiceParams p;
  const float mixed = system_ ? system_->bus_gain(bus) : 1.0f;
  p.gain = std::max(0.0f, volume * gain * mixed);
  p.pitch = pitch * pitch_scale;
  p.loop = looping;
  p.spatial = spatial;
  p.position = spatial ? transform().position() : glm::vec3(0.0f);
  p.min_distance = min_distance;
  p.max_distance = max_distance;
  return p;
}

void AudioSource::end(Voice& v) {
  // An id of 0 means the backend gave no voice; such a voice still runs on the clock but has
  // nothing to stop.
  if (v.voice_live && system_ && v.id) system_->backend().stop_voice(v.id);
  v = Voice{};
}

void AudioSource::play() {
  if (!system_ || !clip || !active_and_enabled()) return;
  end(main_);
  main_.clip = clip;
  main_.id = system_->backend().start_voice(*clip, params(1.0f, loop));
  main_.voice_live = true;
}

void AudioSource::play_one_shot(const AudioClip* one_shot, float volume_scale, float pitch_scale) {
  if (!system_ || !one_shot || one_shot->samples.empty() || !active_and_enabled()) return;
  Voice v;
  v.clip = one_shot;
  v.gain = volume_scale;
  v.pitch = std::isfinite(pitch_scale) && pitch_scale > 0.0f ? pitch_scale : 1.0f;
  v.id = system_->backend().start_voice(*one_shot, params(volume_scale, false, v.pitch));
  v.voice_live = true;
  one_shots_.push_back(v);
}

void AudioSource::stop() {
  end(main_);
  for (Voice& v : one_shots_) end(v);
  one_shots_.clear();
}

void AudioSource::advance(float real_seconds) {
  if (!system_) return;
  const float rate = std::abs(pitch);
  if (main_.voice_live) {
    main_.elapsed += real_seconds * rate;
    const float length = main_.clip ? main_.clip->length_seconds() : 0.0f;
    if (loop && length > 0.0f) {
      // Keeps the remainder: in a 2 s clip, 1.9 s plus 0.3 s goes on at 0.2 s. A looping clip of
      // no length ends in the branch below.
      main_.elapsed = std::fmod(main_.elapsed, length);
    } else if (main_.elapsed >= length) {
      end(main_);
    }
    if (main_.voice_live) system_->backend().update_voice(main_.id, params(1.0f, loop));
  }
  for (Voice& v : one_shots_) {
    v.elapsed += real_seconds * rate * v.pitch;
    if (v.elapsed >= v.clip->length_seconds()) end(v);
    else system_->backend().update_voice(v.id, params(v.gain, false, v.pitch));  // the mix moves under it
  }
  // Ended voices are swept out after the loop, so nothing is erased while it iterates.
  std::erase_if(one_shots_, [](const Voice& v) { return !v.voice_live; });
}

}  // namespace engine
