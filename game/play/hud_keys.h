#pragma once
// Desktop keys for the level's UI, beside the mouse (touch 0): Enter presses the main button of the
// frontmost panel that is showing; while driving, P pauses, H or L switches the headlights, M the
// siren, C the control scheme and Tab the chase camera's view. Back (Escape) is GameManager's own.
// It also shows the on-screen driving controls exactly while a driving overlay is up.
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Input;
class Ui;
class Button;
class SceneObject;
}  // namespace engine

namespace kit {
class VehicleCamera;
}

namespace game {

class GameManager;

class HudKeys : public engine::Component {
 public:
  struct Primary {
    engine::SceneObject* panel = nullptr;
    engine::Button* button = nullptr;
  };
  GameManager* manager = nullptr;
  kit::VehicleCamera* chase = nullptr;
  std::vector<Primary> primaries;  // frontmost first
  // The objects whose being shown means the driving controls are up.
  std::vector<engine::SceneObject*> driving_overlays;
  engine::SceneObject* driving_controls = nullptr;  // the on-screen controls' root

  void on_start() override;
  void on_update() override;

 private:
  // Input is a system of the run: it outlives every scene, so it is looked up once.
  const engine::Input* input_ = nullptr;
  engine::Ui* ui_ = nullptr;
};

}  // namespace game
