#pragma once
// Procedural meshes for the city, the cars and the markers. Every builder returns a mesh centred as
// documented, with outward normals, uvs in 0..1 per face (planes tile by `uv_tiles`) and the given
// vertex colour. Combine parts with append()/merge() and a transform, e.g. a car body from boxes and
// an extruded side profile, or a wheel from a cylinder.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace engine {

inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Axis-aligned box of `size`, centred on the origin; 24 vertices, 12 triangles.
Mesh make_box(glm::vec3 size, glm::vec4 color = kWhite);
// Cylinder along local x (a wheel: radius, width), centred on the origin, with caps.
Mesh make_cylinder(float radius, float length, int segments = 24, glm::vec4 color = kWhite);
Mesh make_wheel(float radius, float width, int segments = 20, glm::vec4 color = kWhite);
// Flat plane in xz facing +y, centred on the origin.
Mesh make_plane(float size_x, float size_z, glm::vec2 uv_tiles = {1, 1}, glm::vec4 color = kWhite);
// A closed outline in the xy plane (counter-clockwise, may be concave, no holes), extruded along z
// from -depth/2 to +depth/2, with both caps.
Mesh make_extruded(const std::vector<glm::vec2>& outline, float depth, glm::vec4 color = kWhite);
// Ear clipping of a simple counter-clockwise polygon (may be concave, no holes): index triples into
// `outline`.
std::vector<std::uint32_t> triangulate_polygon(const std::vector<glm::vec2>& outline);
// UV sphere centred on the origin.
Mesh make_sphere(float radius, int rings = 12, int segments = 24, glm::vec4 color = kWhite);
// Cone with its base centred on the origin in the xz plane and its apex at (0, height, 0).
Mesh make_cone(float radius, float height, int segments = 24, glm::vec4 color = kWhite);

// Appends `part` transformed by `transform` (normals by its inverse transpose; a mirroring transform
// flips the winding so faces stay outward). Adds `part`'s sub-meshes to dst's when
// `keep_submeshes`, otherwise extends dst's last sub-mesh.
void append(Mesh& dst, const Mesh& part, const glm::mat4& transform = glm::mat4(1.0f), bool keep_submeshes = false);
struct MeshPart {
  const Mesh* mesh = nullptr;
  glm::mat4 transform{1.0f};
};
Mesh merge(const std::vector<MeshPart>& parts);
// Replaces every vertex colour.
void set_color(Mesh& mesh, glm::vec4 color);

}  // namespace engine
