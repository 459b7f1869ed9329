/*
 * Checks the vertices that build_overlay_vertices makes from a single quad: four corners in
 * pixels, running top-left, top-right, bottom-right, bottom-left, with y growing downwards.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "engine/render/overlay_geometry.h"

namespace {

using engine::OverlayVertex;

glm::vec2 pos(const OverlayVertex& v) { return {v.pos[0], v.pos[1]}; }
glm::vec2 uv(const OverlayVertex& v) { return {v.uv[0], v.uv[1]}; }

void expect_near(glm::vec2 a, glm::vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST(OverlayGeometry, CornersCarryUvsColourAndClip) {
  engine::DrawList2D list;
  engine::Quad2D q;
  q.min_px = {10, 20};
  q.max_px = {110, 70};
  q.uv_min = {0.25f, 0.5f};
  q.uv_max = {0.5f, 1.0f};
  q.color = {1, 0.5f, 0.25f, 0.8f};
  // The clip's right edge at 60 cuts through a quad reaching to 110, yet the corners stay put: the
  // rectangle travels with each vertex instead of trimming the geometry.
  q.clip_px = {0, 0, 60, 100};
  list.quads.push_back(q);
  std::vector<OverlayVertex> v;
  engine::build_overlay_vertices(list, v);
  ASSERT_EQ(v.size(), 4u);
  expect_near(pos(v[0]), {10, 20});
  expect_near(pos(v[1]), {110, 20});
  expect_near(pos(v[2]), {110, 70});
  expect_near(pos(v[3]), {10, 70});
  expect_near(uv(v[0]), {0.25f, 0.5f});
  expect_near(uv(v[2]), {0.5f, 1.0f});
  for (const OverlayVertex& x : v) {
    EXPECT_FLOAT_EQ(x.color[3], 0.8f);
    EXPECT_FLOAT_EQ(x.clip[2], 60.0f);
  }
}

TEST(OverlayGeometry, RotationTurnsAboutTheCentreClockwiseOnScreen) {
  engine::DrawList2D list;
  engine::Quad2D q;
  q.min_px = {0, 0};
  q.max_px = {200, 100};
  // With y pointing down, a quarter turn takes an offset (x, y) from the centre to (-y, x). The
  // top-left offset (-100, -50) becomes (50, -100), which lands at (150, -50).
  q.rotation_rad = std::numbers::pi_v<float> / 2.0f;
  list.quads.push_back(q);
  std::vector<OverlayVertex> v;
  engine::build_overlay_vertices(list, v);
  ASSERT_EQ(v.size(), 4u);
  // A quarter turn: the top-left corner swings to the top-right of the centre (100, 50).
  expect_near(pos(v[0]), {150, -50});
  expect_near(pos(v[1]), {150, 150});
  expect_near(pos(v[2]), {50, 150});
  glm::vec2 sum(0.0f);
  for (const OverlayVertex& x : v) sum += pos(x);
  expect_near(sum / 4.0f, {100, 50});
}

}  // namespace
