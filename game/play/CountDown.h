#pragma once
// The race start countdown: while its object is active it shows "3", "2", "1" a second each on its
// Text, then "GO!" for half a second, and hides itself.
#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace engine {
class Text;
}

namespace game {

class CountDown : public engine::Component {
 public:
  engine::Text* label = nullptr;

  void on_enable() override;

 private:
  engine::Sequence Run();
};

}  // namespace game
