#pragma once
// Smoke from a badly damaged car: grey puffs that leave the bonnet, rise, swell and thin out. One
// world-space object draws them all as one see-through mesh, rebuilt each frame while any is alive;
// they move in scaled time, so a pause freezes them.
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

class HitSmoke : public engine::Component {
 public:
  float puffs_per_s = 7.0f;

  // Where the smoke leaves the car this frame (world); smoking stops when it is not called.
  void emit_from(glm::vec3 point_ws, float dt);
  int alive() const { return static_cast<int>(puffs_.size()); }

  void on_create() override;
  void on_update() override;

 private:
  struct Puff {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float life_s = 0.0f;
    float age_s = 0.0f;
  };
  float next_random();
  void rebuild();
  std::vector<Puff> puffs_;
  float owed_ = 0.0f;  // puffs due but not yet let out
  engine::Mesh unit_;
  std::shared_ptr<engine::Mesh> mesh_;
  engine::MeshRenderer* renderer_ = nullptr;
  std::uint32_t seed_ = 0x7f4a7c15u;
};

}  // namespace game
