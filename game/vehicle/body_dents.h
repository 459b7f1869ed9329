#pragma once
// Dents pressed into a car's visible meshes: vertices near the hit move along the push, most at the
// hit and none past the dent's radius, and the paint there scuffs toward the primer. The meshes are
// the car's own copies, split into small triangles first so a dent has vertices to move.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace game {

struct DentShape {
  float radius_m = 0.55f;         // no vertex moves beyond this distance from the hit
  float depth_m = 0.0f;           // how far the vertex at the hit moves
  float max_depth_m = 0.22f;      // no vertex ever moves further than this from where it was built
  glm::vec3 primer{0.4f, 0.4f, 0.42f};
  float scuff_per_m = 3.5f;       // how far a vertex's paint turns to primer per metre it moved
};

// A mesh whose triangles share no vertex and whose edges are at most `max_edge_m` long, so a
// dent's shape does not depend on how coarsely the mesh was built.
engine::Mesh split_for_dents(const engine::Mesh& mesh, float max_edge_m);

// One car mesh being dented, with the positions it was built with (for the depth limit).
struct DentableMesh {
  engine::Mesh* mesh = nullptr;
  std::vector<glm::vec3> built;
  std::vector<glm::vec3> built_normals;
  std::vector<glm::vec4> built_colours;
};

DentableMesh make_dentable(engine::Mesh& mesh);

// Pushes the vertices round `at` (the mesh's frame) along `push` (need not be unit length) and
// relights the moved triangles. Returns the largest move of any vertex this time.
float press_dent(DentableMesh& target, glm::vec3 at, glm::vec3 push, const DentShape& shape);

// The furthest any vertex within `radius_m` of `at` has moved from where it was built.
float dent_depth_near(const DentableMesh& target, glm::vec3 at, float radius_m);

}  // namespace game
