/*
 * Checks a transform's axes, its parent-to-world conversion and look_at on objects made in a fresh
 * engine's active scene. Expected vectors are worked out by hand and compared per component within
 * 1e-4, which absorbs rounding in the rotations.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"

namespace {

void expect_near(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, PositiveYawTurnsForwardToTheRight) {
  engine::Engine eng;
  auto& o = eng.active_scene().create_object("o");
  expect_near(o.transform().forward(), {0, 0, 1});
  expect_near(o.transform().right(), {1, 0, 0});
  o.transform().set_local_euler_degrees({0, 90, 0});
  expect_near(o.transform().forward(), {1, 0, 0});
  expect_near(o.transform().right(), {0, 0, -1});
}

TEST(Transform, ChildWorldValuesFollowParent) {
  engine::Engine eng;
  auto& p = eng.active_scene().create_object("p");
  p.transform().local_position = {5, 0, 0};
  p.transform().set_local_euler_degrees({0, 90, 0});
  p.transform().local_scale = {2, 2, 2};
  auto& c = p.create_child("c");
  c.transform().local_position = {0, 0, 1};
  // Scale, rotate, then translate: (0, 0, 1) doubles to (0, 0, 2), the yaw turns it to (2, 0, 0),
  // and the parent's offset gives (7, 0, 0).
  expect_near(c.transform().position(), {7, 0, 0});
  c.transform().set_position({5, 3, 0});
  // The inverse: less the parent's position leaves (0, 3, 0), which the yaw does not move and the
  // scale halves.
  expect_near(c.transform().local_position, {0, 1.5f, 0});
  expect_near(p.transform().inverse_transform_point(c.transform().position()), c.transform().local_position);
}

TEST(Transform, LookAtFacesTarget) {
  engine::Engine eng;
  auto& o = eng.active_scene().create_object("o");
  o.transform().local_position = {1, 0, 1};
  o.transform().look_at({1, 0, -9});
  expect_near(o.transform().forward(), {0, 0, -1});
  expect_near(o.transform().up(), {0, 1, 0});
  o.transform().look_at({1, 0, 1});  // at itself: unchanged, no NaN
  expect_near(o.transform().forward(), {0, 0, -1});
}

}  // namespace
