#pragma once
// Fits the garage's stored parts to the player's car shortly after it is placed in a level: camber
// of the front and rear wheels, ride height, spoiler, rim and parking sensor. On the tutorial level
// it fits a fixed showcase set instead. Reads the store, writes nothing.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class CustomsAppliedToCar : public engine::Component {
 public:
  float FrontCambers = 0.0f;
  float RearCambers = 0.0f;
  float dropLevel = -0.025f;
  int SpoilerValue = 0;
  engine::SceneObject* Spoiler = nullptr;  // (model) child i is spoiler i
  int RimValue = 0;
  engine::SceneObject* Sensor = nullptr;  // (model)
  // What the shop sells (settings): stored values outside are held at these bounds.
  glm::vec2 CamberLimits{-10.0f, 10.0f};
  glm::vec2 DropLevelLimits{-0.2f, 0.05f};

  void on_start() override;

 private:
  void init();
  void SetCamberForFrontWheels();
  void SetCamberForRearWheels();
  void SetDropLevel();
  void SetSpoiler();
  void SetRim();
  void SetSensor();

  bool showcase_ = false;
  int vehicle_ = 0;
};

}  // namespace game
