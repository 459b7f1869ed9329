/*
 * Checks generated meshes by measuring them instead of comparing vertex lists. Two helpers compute
 * the enclosed volume and count triangles that face against their normals; a table of shapes runs
 * through both, along with bounds and normal length. Further tests cover the flat plane, merging
 * with transforms, submeshes and vertex colours. Validity is asserted first, because the helpers
 * use the indices without checking them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builders.h"

namespace {

using engine::Mesh;
constexpr float kPi = std::numbers::pi_v<float>;

// Divergence theorem: a closed mesh with outward windings has this positive volume.
float signed_volume(const Mesh& m) {
  // Each triangle forms a tetrahedron with the origin, of signed volume a · (b × c) / 6. Parts
  // outside the shape cancel when the mesh is closed, and inward windings turn the sum negative.
  // Summing in double keeps rounding small.
  double v = 0.0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

// Every triangle's winding agrees with the normals of its vertices.
int misoriented_triangles(const Mesh& m) {
  int bad = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    const glm::vec3 face = glm::cross(b - a, c - a);
    const glm::vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
    // Triangles with almost no area have no usable direction and are skipped. The normals are
    // summed without averaging because only the sign of the product matters.
    if (glm::dot(face, face) > 1e-12f && glm::dot(face, n) <= 0.0f) ++bad;
  }
  return bad;
}

struct BuilderCase {
  std::string name;
  std::function<Mesh()> build;
  float volume;
  float volume_tolerance;  // relative; round shapes are polygons
  glm::vec3 bounds_min;
  glm::vec3 bounds_max;
};

// GoogleTest finds this by argument-dependent lookup and prints the shape's name in place of the
// raw bytes of the struct.
void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.name; }

class MeshBuilders : public ::testing::TestWithParam<BuilderCase> {};

// Matching volume, bounds and windings together catch what one check misses: a missing face
// changes the volume but may leave the bounds alone.
TEST_P(MeshBuilders, ClosedOutwardAndSized) {
  const BuilderCase& c = GetParam();
  const Mesh m = c.build();
  ASSERT_TRUE(m.valid());
  ASSERT_GT(m.triangle_count(), 0u);
  EXPECT_EQ(misoriented_triangles(m), 0);
  for (const glm::vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
  const engine::Bounds b = m.bounds();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(b.min[k], c.bounds_min[k], 1e-4f) << "axis " << k;
    EXPECT_NEAR(b.max[k], c.bounds_max[k], 1e-4f) << "axis " << k;
  }
  // The tolerance is a fraction of the volume, so 0.01 on the box of volume 8 would allow 0.08.
  EXPECT_NEAR(signed_volume(m), c.volume, c.volume * c.volume_tolerance);
}

// An L-shaped (concave) outline: area 3 when the arms are 2 long and 1 wide.
const std::vector<glm::vec2> kLShape = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

// Round shapes have their corners on the true radius and so enclose slightly less. A 48-sided
// wheel has about 0.997 of the circle's area, well within the 1% allowed.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshBuilders,
    ::testing::Values(
        BuilderCase{"box",
                    [] {
                      // The arguments are full edge lengths around the origin, so a width of 2
                      // gives bounds of -1 and 1.
                      return engine::make_box({2, 1, 4});
                    },
                    8.0f,
                    1e-4f,
                    {-1, -0.5f, -2},
                    {1, 0.5f, 2}},
        BuilderCase{"wheel",
                    [] { return engine::make_wheel(0.4f, 0.3f, 48); },
                    kPi * 0.16f * 0.3f,
                    0.01f,
                    {-0.15f, -0.4f, -0.4f},
                    {0.15f, 0.4f, 0.4f}},
        BuilderCase{"sphere",
                    [] { return engine::make_sphere(1.0f, 32, 64); },
                    4.0f / 3.0f * kPi,
                    0.01f,
                    {-1, -1, -1},
                    {1, 1, 1}},
        BuilderCase{
            "cone", [] { return engine::make_cone(1.0f, 2.0f, 64); }, kPi * 2.0f / 3.0f, 0.01f, {-1, 0, -1}, {1, 2, 1}},
        BuilderCase{"extruded_concave",
                    [] { return engine::make_extruded(kLShape, 0.5f); },
                    1.5f,
                    1e-4f,
                    {0, 0, -0.25f},
                    {2, 2, 0.25f}},
        BuilderCase{"extruded_clockwise_input",
                    [] {
                      // The reversed outline runs clockwise. It has to give the same positive
                      // volume, so the builder cannot rely on the direction of its input.
                      return engine::make_extruded({kLShape.rbegin(), kLShape.rend()}, 0.5f);
                    },
                    1.5f,
                    1e-4f,
                    {0, 0, -0.25f},
                    {2, 2, 0.25f}}),
    [](const auto& info) { return info.param.name; });

// A plane is open and encloses nothing, so it is checked apart from the table. The tiling counts 5
// and 10 appear as the largest texture coordinates.
TEST(MeshBuildersPlane, FacesUpWithTiledUvs) {
  const Mesh m = engine::make_plane(10, 20, {5, 10});
  ASSERT_TRUE(m.valid());
  EXPECT_EQ(m.triangle_count(), 2u);
  EXPECT_EQ(misoriented_triangles(m), 0);
  for (const glm::vec3& n : m.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
  EXPECT_EQ(m.bounds().size(), glm::vec3(10, 0, 20));
  glm::vec2 max_uv(0.0f);
  for (const glm::vec2& uv : m.uvs) max_uv = glm::max(max_uv, uv);
  EXPECT_EQ(max_uv, glm::vec2(5, 10));
}

TEST(MeshMerge, TransformsPartsAndKeepsThemOutward) {
  const Mesh box = engine::make_box({1, 1, 1});
  const glm::mat4 moved = glm::translate(glm::mat4(1.0f), {5, 0, 0});
  // A negative scale mirrors the box and would turn its windings inward, so merge has to reverse
  // the triangles of such a part.
  const glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), {-2, 1, 1});
  const Mesh merged = engine::merge({{&box, moved}, {&box, mirrored}});
  ASSERT_TRUE(merged.valid());
  EXPECT_EQ(merged.vertex_count(), 48u);
  EXPECT_EQ(merged.triangle_count(), 24u);
  EXPECT_EQ(misoriented_triangles(merged), 0);
  // The moved box keeps volume 1 and the mirrored one is stretched to 2. In x they span 4.5 to 5.5
  // and -1 to 1, which gives the bounds below.
  EXPECT_NEAR(signed_volume(merged), 1.0f + 2.0f, 1e-4f);
  EXPECT_NEAR(merged.bounds().max.x, 5.5f, 1e-5f);
  EXPECT_NEAR(merged.bounds().min.x, -1.0f, 1e-5f);
}

TEST(MeshMerge, KeepsSubmeshesWhenAsked) {
  Mesh car = engine::make_box({2, 1, 4});
  const Mesh wheel = engine::make_wheel(0.3f, 0.2f);
  // The last argument asks for a separate submesh. The box has 12 triangles, so its 36 indices
  // come first and the wheel's range starts at 36.
  engine::append(car, wheel, glm::translate(glm::mat4(1.0f), {1, -0.5f, 1.5f}), true);
  ASSERT_EQ(car.submesh_count(), 2u);
  EXPECT_EQ(car.submesh(0).index_count, 36u);
  EXPECT_EQ(car.submesh(1).first_index, 36u);
  EXPECT_EQ(car.submesh(1).index_count, wheel.indices.size());
  EXPECT_TRUE(car.valid());
}

TEST(MeshBuildersColour, VertexColourIsCarried) {
  const glm::vec4 red(1, 0, 0, 1);
  Mesh m = engine::make_box({1, 1, 1}, red);
  for (const glm::vec4& c : m.colors) EXPECT_EQ(c, red);
  // Recolouring has to raise the version, so that a holder of an earlier version number can tell
  // that the mesh has changed.
  const std::uint32_t before = m.version;
  engine::set_color(m, engine::kWhite);
  EXPECT_GT(m.version, before);
  EXPECT_EQ(m.colors.front(), engine::kWhite);
}

}  // namespace
