#pragma once
// The tutorial overlay's controller on level 0: shows the next overlay step when one of its buttons
// asks, and grows the completion panel to full size while it is shown. The overlay's objects are
// built by the gameplay scene and owned by it; the tally that fills `coins` and `totalCoins` is
// GameManager's.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class SceneObject;
class Text;
class UiRect;
}  // namespace engine

namespace game {

class tutorial : public engine::Component {
 public:
  engine::SceneObject* dragButton = nullptr;
  engine::SceneObject* HUD = nullptr;
  engine::SceneObject* RaceButton = nullptr;
  engine::SceneObject* brakeButton = nullptr;
  engine::SceneObject* SteeringButton = nullptr;
  engine::SceneObject* completePanel = nullptr;
  engine::Text* coins = nullptr;
  engine::Text* totalCoins = nullptr;

  // The overlay of the loaded gameplay scene; null in every other scene.
  static engine::Ref<tutorial> Instance;

  void NextTutorial(engine::SceneObject* value);

  void on_create() override;
  void on_update() override;

 private:
  engine::UiRect* panel_rect_ = nullptr;
  const engine::SceneObject* panel_of_rect_ = nullptr;
};

}  // namespace game
