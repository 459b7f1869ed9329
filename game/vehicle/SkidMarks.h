#pragma once
// Dark tyre marks where the player's wheels slide: each grounded wheel sliding harder than
// `from_skid` lays a strip on the road behind it, which fades out over `fade_s` (scaled time, so
// the marks wait out a pause). The strips live in one world-space mesh on an object of their own,
// so they stay where they were laid while the car drives on (it goes with the scene).
#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
struct Mesh;
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace kit {
class VehicleController;
}

namespace game {

class SkidMarks : public engine::Component {
 public:
  float from_skid = 0.6f;  // wheel slip (0 gripping .. 1 sliding) that marks the road
  float min_speed_kmh = 10.0f;
  float fade_s = 10.0f;
  float step_m = 0.25f;  // length of one piece of strip

  int pieces() const { return static_cast<int>(pieces_.size()); }
  // Opacity 0..1 of the newest piece, 0 when none.
  float newest_opacity() const;

  void on_start() override;
  void on_late_update() override;

 private:
  struct Piece {
    glm::vec3 corners[4];
    float born_s = 0.0f;
    float strength = 1.0f;
  };
  void rebuild();
  engine::Ref<kit::VehicleController> car_;
  engine::Ref<engine::SceneObject> holder_;
  std::shared_ptr<engine::Mesh> mesh_;
  engine::MeshRenderer* renderer_ = nullptr;
  std::vector<Piece> pieces_;
  std::array<bool, 4> laying_{};
  std::array<glm::vec3, 4> last_{};
  float clock_s_ = 0.0f;
};

}  // namespace game
