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
  engine::Ref<engine::SceneObject> dragButton;
  engine::Ref<engine::SceneObject> HUD;
  engine::Ref<engine::SceneObject> RaceButton;
  engine::Ref<engine::SceneObject> brakeButton;
  engine::Ref<engine::SceneObject> SteeringButton;
  engine::Ref<engine::SceneObject> completePanel;
  engine::Ref<engine::Text> coins;
  engine::Ref<engine::Text> totalCoins;

  // The overlay of the loaded gameplay scene; null in every other scene.
  static engine::Ref<tutorial> Instance;

  void NextTutorial(engine::SceneObject* value);

  void on_create() override;
  void on_update() override;

 private:
  engine::Ref<engine::UiRect> panel_rect_;
  engine::Ref<engine::SceneObject> panel_of_rect_;
};

}  // namespace game
