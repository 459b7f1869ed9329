#pragma once
// CPU mesh data: one vertex stream (positions, normals, uvs, colours) and triangle indices, split into
// sub-meshes that each take one material of a MeshRenderer. Meshes are shared between renderers
// through std::shared_ptr<const Mesh>; the GPU copy is made on first draw and remade when `version`
// changes, so bump it after editing a mesh in place.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
};

struct SubMesh {
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;
};

struct Mesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;      // same count as positions
  std::vector<glm::vec2> uvs;          // same count as positions
  std::vector<glm::vec4> colors;       // same count as positions; multiplies the material colour
  std::vector<std::uint32_t> indices;  // counter-clockwise seen from the outside, in the world frame
  std::vector<SubMesh> submeshes;      // empty: the whole index list is sub-mesh 0
  std::uint32_t version = 1;

  std::size_t vertex_count() const { return positions.size(); }
  std::size_t triangle_count() const { return indices.size() / 3; }
  std::size_t submesh_count() const { return submeshes.empty() ? 1 : submeshes.size(); }
  SubMesh submesh(std::size_t i) const;
  Bounds bounds() const;
  // True when every stream has one entry per vertex and every index is in range.
  bool valid() const;
};

}  // namespace engine
