#pragma once
// The silent backend (headless runs, no sound device). It keeps what it was asked to play, so
// tests can hear without a device: which clip each voice plays, at what gain and pitch now, and
// whether it still sounds.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

struct NullVoice {
  std::string clip;
  VoiceParams params;
  bool live = true;
};

class NullAudioBackend final : public AudioBackend {
 public:
  bool is_null() const override { return true; }
  int start_voice(const AudioClip& clip, const VoiceParams& params) override;
  void update_voice(int voice, const VoiceParams& params) override;
  void stop_voice(int voice) override;
  void set_paused(bool paused) override { paused_ = paused; }
  void set_listener(glm::vec3, glm::vec3, glm::vec3) override {}
  void set_master_gain(float gain) override { master_gain_ = gain; }

  bool paused() const { return paused_; }
  float master_gain() const { return master_gain_; }
  const std::map<int, NullVoice>& voices() const { return voices_; }
  // The voices of `clip` still sounding, oldest first.
  std::vector<const NullVoice*> live(const std::string& clip) const;
  // How many voices of `clip` were ever started.
  int started(const std::string& clip) const;

 private:
  std::map<int, NullVoice> voices_;
  int next_ = 0;
  bool paused_ = false;
  float master_gain_ = 1.0f;
};

}  // namespace engine
