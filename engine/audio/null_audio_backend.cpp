#include "engine/audio/audio_backend.h"

namespace engine {
namespace {

class NullAudioBackend final : public AudioBackend {
 public:
  bool is_null() const override { return true; }
  int start_voice(const AudioClip&, const VoiceParams&) override { return ++next_; }
  void update_voice(int, const VoiceParams&) override {}
  void stop_voice(int) override {}
  void set_paused(bool) override {}
  void set_listener(glm::vec3, glm::vec3, glm::vec3) override {}
  void set_master_gain(float) override {}

 private:
  int next_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> make_null_audio_backend() { return std::make_unique<NullAudioBackend>(); }

}  // namespace engine
