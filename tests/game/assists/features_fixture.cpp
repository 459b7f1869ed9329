/*
 * Puts a box collider of the given size, without a rigid body, into the active scene around the
 * given centre.
 */
#include "tests/game/assists/features_fixture.h"

#include "engine/physics/collider.h"

namespace features_test {

engine::SceneObject& FeaturesFixture::wall(glm::vec3 centre, glm::vec3 size) {
  engine::SceneObject& w = eng().active_scene().create_object("Wall");
  w.transform().set_position(centre);
  w.add_component<engine::BoxCollider>().size = size;
  return w;
}

}  // namespace features_test
