/*
 * Answers range, extent and consistency queries on mesh data without changing it.
 */
#include "engine/render/mesh.h"

#include <limits>

namespace engine {

SubMesh Mesh::submesh(std::size_t i) const {
  // An index past the end gets the last range: with two sub-meshes, submesh(5) returns the second.
  if (submeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
  return submeshes[i < submeshes.size() ? i : submeshes.size() - 1];
}

Bounds Mesh::bounds() const {
  if (positions.empty()) return {};
  // Starts inverted so the first point sets both corners; min() would not do for lowest(), being
  // the smallest positive float.
  Bounds b{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
  for (const glm::vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

bool Mesh::valid() const {
  const std::size_t n = positions.size();
  if (normals.size() != n || uvs.size() != n || colors.size() != n) return false;
  if (indices.size() % 3 != 0) return false;
  for (std::uint32_t i : indices) {
    if (i >= n) return false;
  }
  for (const SubMesh& s : submeshes) {
    // Widened before adding, since a 32-bit sum could wrap and pass the check.
    if (static_cast<std::size_t>(s.first_index) + s.index_count > indices.size()) return false;
  }
  return true;
}

}  // namespace engine
