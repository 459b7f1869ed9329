#pragma once
// The race start countdown: while its object is active it shows "3", "2", "1" a second each on its
// Text with a short beep each, then "GO!" with a longer, higher one for half a second, and hides
// itself. The beeps play on `audio` (the level's effects source).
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
  engine::AudioSource* audio = nullptr;
  const engine::AudioClip* beepClip = nullptr;
  const engine::AudioClip* goClip = nullptr;

  void on_enable() override;

 private:
  engine::Sequence Run();
  void beep(const engine::AudioClip* clip);
};

}  // namespace game
