#pragma once
// One level's chain of targets (checkpoints and park spots), of which exactly one is shown at a
// time, and the level's opening: the intro camera flight from behind the car to the first target,
// or, on an AI-race level, the start countdown. Keeps the current checkpoint and the guide arrow
// turned toward the car.
//
// The chain's elements are the children of CheckPointParent, owned by the level; the spawn marker
// carries the intro camera. The level data (content) fills the (editor) fields.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "engine/core/transform_ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace kit {
class VehicleController;
}

namespace game {

class GameManager;

class CityLevelCP : public engine::Component {
 public:
  engine::TransformRef CheckPointParent;  // (editor)
  std::vector<engine::Ref<engine::SceneObject>> cps;
  int index = 0;
  engine::TransformRef currentTarget;
  engine::TransformRef spawnPos;          // (editor)
  int ParkSpots = 0;                      // (editor)
  static int TotalParkSpots;
  std::string missions;  // (editor)
  glm::vec3 startPos{0.0f};
  glm::vec3 endPos{0.0f};
  glm::quat defaultPos{1.0f, 0.0f, 0.0f, 0.0f};
  bool isAI = false;                              // (editor)
  bool isTraffic = true;                          // (editor)
  engine::Ref<kit::VehicleController> AIVehicle;  // (editor)
  // The opponent counts as first over the line within this distance of the finish element.
  float AIFinishRadius = 6.0f;  // (editor)
  static engine::Ref<CityLevelCP> instance;
  glm::vec3 lookPos{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  // Advances the chain by one. The last element stays current (it ends the level).
  void NextCheckPoint();
  // True when `volume` belongs to the element that is current now.
  bool is_current(const engine::SceneObject& volume) const;
  // The intro flight or the countdown has ended and the driving overlay is up.
  bool opening_done() const { return opening_done_; }

  engine::Sequence cam();
  engine::Sequence StartCountDown();

  void on_start() override;
  void on_update() override;

 private:
  void start_day_night();
  // On an AI race the HUD's spots-left label shows the player's standing instead.
  void show_race_position(GameManager& gm);
  bool opening_done_ = false;
  std::vector<glm::vec3> race_route_;  // the start, then each element; set up once
};

}  // namespace game
