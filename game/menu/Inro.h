#pragma once
// Second splash: shows the title card for loadingTime seconds, then loads the next scene in build
// order.
#include "engine/core/component.h"

namespace game {

class Inro : public engine::Component {
 public:
  float loadingTime = 8.0f;  // seconds; the scene sets its own wait

  void on_start() override;

 private:
  void LoadLevel();
};

}  // namespace game
