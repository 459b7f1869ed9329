#pragma once
// The race start countdown: while its object is active it shows "3", "2", "1" a second each with a
// short beep each, then "GO!" with a longer, higher one for half a second, and hides itself. Each
// number pops in: it appears at pop_scale times its size and settles to its size over pop_s. The
// texts go to `label` and to every `outline` copy (dark copies offset around it, drawn under it).
// The beeps play on `audio` (the level's UI source) and hold the siren and the music down.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace engine {
class AudioSource;
struct AudioClip;
class Text;
}  // namespace engine

namespace game {

class CountDown : public engine::Component {
 public:
  engine::Text* label = nullptr;
  std::vector<engine::Text*> outline;
  engine::AudioSource* audio = nullptr;
  const engine::AudioClip* beepClip = nullptr;
  const engine::AudioClip* goClip = nullptr;
  glm::vec4 number_colour{1.0f};
  glm::vec4 go_colour{1.0f};
  float go_size = 0.7f;  // "GO!" is wider: its font against the numbers'
  float pop_scale = 1.5f;
  float pop_s = 0.3f;

  void on_enable() override;
  void on_update() override;
  float scale() const;  // the pop's size now (1 once settled)

 private:
  engine::Sequence Run();
  void show(const char* text, const engine::AudioClip* clip, bool go);
  void apply_scale();
  float shown_s_ = 0.0f;
  float number_font_ = 0.0f;
};

}  // namespace game
