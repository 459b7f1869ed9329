#pragma once
// Sparks thrown from a hit: short glowing streaks that fly out from the contact, fall and die
// within about half a second. One world-space object draws them all as one mesh (additive, unlit),
// rebuilt each frame while any is alive. They move in scaled time, so a pause freezes them.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

#include "engine/render/mesh.h"

namespace engine {
class MeshRenderer;
}  // namespace engine

namespace game {

class HitSparks : public engine::Component {
 public:
  int sparks_per_hit = 18;  // at the hardest hit; softer ones throw fewer

  // strength 0..1; normal_ws points away from what was hit.
  void burst(glm::vec3 point_ws, glm::vec3 normal_ws, float strength);
  int alive() const { return static_cast<int>(sparks_.size()); }

  void on_create() override;
  void on_update() override;

 private:
  struct Spark {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float life_s = 0.0f;
    float age_s = 0.0f;
  };
  float next_random();
  void rebuild();
  std::vector<Spark> sparks_;
  engine::Mesh unit_;  // one spark before it is stretched and placed
  std::shared_ptr<engine::Mesh> mesh_;
  engine::MeshRenderer* renderer_ = nullptr;
  std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace game
