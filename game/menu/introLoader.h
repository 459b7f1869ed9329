#pragma once
// First splash: shows the studio card for LoadingTime seconds, then loads the next scene in build
// order.
#include "engine/core/component.h"

namespace game {

class introLoader : public engine::Component {
 public:
  float LoadingTime = 15.0f;  // seconds; the scene sets its own wait

  void on_start() override;

 private:
  void LoadScene();
};

}  // namespace game
