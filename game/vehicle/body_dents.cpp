/*
 * Large triangles are first split so that flat panels have enough vertices to bend, then the built
 * shape is recorded, and each hit presses a rounded hollow into the live mesh. Dents are measured
 * against the recorded shape by vertex index, so splitting has to come before make_dentable, and
 * vertices must not be added, removed or reordered afterwards. The DentableMesh also keeps the
 * mesh's address, so the mesh must outlive it and stay in place.
 */
#include "game/vehicle/body_dents.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

namespace game {

namespace {

struct Corner {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec4 colour;
};

Corner mid(const Corner& a, const Corner& b) {
  const glm::vec3 n = a.normal + b.normal;
  // Opposite normals cancel to almost nothing and cannot be normalised, so the first corner's
  // normal is used instead.
  return {(a.position + b.position) * 0.5f, glm::dot(n, n) > 1e-12f ? glm::normalize(n) : a.normal,
          (a.uv + b.uv) * 0.5f, (a.colour + b.colour) * 0.5f};
}

// Edge lengths are compared squared, which saves the roots. With a limit of 0.3 m, a 1 m edge is
// halved to 0.5 and then to 0.25. The depth limit of 12 keeps one triangle from becoming more than
// 4096.
void emit(engine::Mesh& out, const Corner& a, const Corner& b, const Corner& c, float max_edge2, int depth) {
  const float ab = glm::dot(b.position - a.position, b.position - a.position);
  const float bc = glm::dot(c.position - b.position, c.position - b.position);
  const float ca = glm::dot(a.position - c.position, a.position - c.position);
  const float longest = std::max({ab, bc, ca});
  if (longest > max_edge2 && depth < 12) {
    // Halve the longest edge; the two halves keep the triangle's winding.
    if (longest == ab) {
      const Corner m = mid(a, b);
      emit(out, a, m, c, max_edge2, depth + 1);
      emit(out, m, b, c, max_edge2, depth + 1);
    } else if (longest == bc) {
      const Corner m = mid(b, c);
      emit(out, a, b, m, max_edge2, depth + 1);
      emit(out, a, m, c, max_edge2, depth + 1);
    } else {
      const Corner m = mid(c, a);
      emit(out, a, b, m, max_edge2, depth + 1);
      emit(out, m, b, c, max_edge2, depth + 1);
    }
    return;
  }
  // Every corner gets a vertex of its own, even where triangles meet. press_dent depends on this
  // when it sets normals triangle by triangle: on a shared vertex the last triangle would
  // overwrite the others.
  for (const Corner* k : {&a, &b, &c}) {
    out.indices.push_back(static_cast<std::uint32_t>(out.positions.size()));
    out.positions.push_back(k->position);
    out.normals.push_back(k->normal);
    out.uvs.push_back(k->uv);
    out.colors.push_back(k->colour);
  }
}

glm::vec3 face_normal(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  const glm::vec3 n = glm::cross(b - a, c - a);
  const float len2 = glm::dot(n, n);
  // A triangle with almost no area gives a zero vector, which callers recognise by a squared
  // length below 0.5.
  return len2 > 1e-14f ? n / std::sqrt(len2) : glm::vec3(0.0f);
}

}  // namespace

engine::Mesh split_for_dents(const engine::Mesh& mesh, float max_edge_m) {
  engine::Mesh out;
  // The limit is at least 1 cm, so zero or a negative value cannot ask for endless splitting.
  const float max_edge2 = std::max(0.01f, max_edge_m) * std::max(0.01f, max_edge_m);
  // Reads all four arrays at the same index, so the source mesh needs a normal, uv and colour for
  // every position.
  auto corner = [&](std::uint32_t i) -> Corner {
    return {mesh.positions[i], mesh.normals[i], mesh.uvs[i], mesh.colors[i]};
  };
  for (std::size_t s = 0; s < mesh.submesh_count(); ++s) {
    const engine::SubMesh range = mesh.submesh(s);
    // Splitting lengthens the index list, so each submesh range is measured in the output rather
    // than taken from the source.
    const auto first = static_cast<std::uint32_t>(out.indices.size());
    const std::uint32_t end = range.first_index + range.index_count;
    for (std::uint32_t i = range.first_index; i + 3 <= end; i += 3) {
      emit(out, corner(mesh.indices[i]), corner(mesh.indices[i + 1]), corner(mesh.indices[i + 2]), max_edge2, 0);
    }
    if (!mesh.submeshes.empty()) {
      out.submeshes.push_back({first, static_cast<std::uint32_t>(out.indices.size()) - first});
    }
  }
  return out;
}

DentableMesh make_dentable(engine::Mesh& mesh) { return {&mesh, mesh.positions, mesh.normals, mesh.colors}; }

float press_dent(DentableMesh& target, glm::vec3 at, glm::vec3 push, const DentShape& shape) {
  engine::Mesh* mesh = target.mesh;
  const float push_len = glm::length(push);
  // Written as a negated comparison so that a NaN push is refused as well. Nothing is changed and
  // the version stays as it was.
  if (!mesh || shape.depth_m <= 0.0f || shape.radius_m <= 0.0f || !(push_len > 1e-6f)) return 0.0f;
  const glm::vec3 dir = push / push_len;
  const float r2 = shape.radius_m * shape.radius_m;
  float deepest = 0.0f;
  std::vector<char> moved(mesh->positions.size(), 0);
  for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
    glm::vec3& p = mesh->positions[i];
    const glm::vec3 d = p - at;
    const float d2 = glm::dot(d, d);
    if (d2 >= r2) continue;
    const float t = 1.0f - d2 / r2;
    // The push fades smoothly from full at the centre to nothing at the rim. Halfway out, d2 / r2
    // is 0.25, so t is 0.75 and the weight about 0.56.
    const float w = t * t;
    glm::vec3 offset = p - target.built[i] + dir * (shape.depth_m * w);
    const float len = glm::length(offset);
    // The limit applies to the total shift from the built shape, not to this hit alone. With a
    // limit of 0.2 m, a vertex already 0.15 m in and pushed 0.1 m further the same way stops at
    // 0.2 m.
    if (len > shape.max_depth_m) offset *= shape.max_depth_m / len;
    const glm::vec3 before = p;
    p = target.built[i] + offset;
    // Measures how far this hit moved the vertex, so striking a panel already at its limit can
    // return close to 0.
    deepest = std::max(deepest, glm::length(p - before));
    // Paint scuffs toward the primer and loses its shine where the panel gave most.
    const float scuff = std::clamp(glm::length(offset) * shape.scuff_per_m, 0.0f, 0.65f);
    const glm::vec4 built = target.built_colours[i];
    // Mixed from the built colour each time, so repeated hits do not compound. At the 0.65 cap,
    // 35% of the built alpha remains.
    mesh->colors[i] = glm::vec4(glm::mix(glm::vec3(built), shape.primer, scuff), built.a * (1.0f - scuff));
    moved[i] = 1;
  }
  // Moved triangles turn with their faces: each corner's normal rotates as its face did.
  for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const std::uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    if (!moved[a] && !moved[b] && !moved[c]) continue;
    const glm::vec3 was = face_normal(target.built[a], target.built[b], target.built[c]);
    const glm::vec3 now = face_normal(mesh->positions[a], mesh->positions[b], mesh->positions[c]);
    // A triangle with no usable direction, before or after the dent, keeps its present normals.
    if (glm::dot(was, was) < 0.5f || glm::dot(now, now) < 0.5f) continue;
    // The turn runs from the built face to the present one and is applied to the built normals, so
    // rounding errors do not pile up over many hits.
    const glm::quat turn = glm::rotation(was, now);
    for (std::uint32_t k : {a, b, c}) mesh->normals[k] = glm::normalize(turn * target.built_normals[k]);
  }
  ++mesh->version;
  return deepest;
}

float dent_depth_near(const DentableMesh& target, glm::vec3 at, float radius_m) {
  if (!target.mesh) return 0.0f;
  float deepest = 0.0f;
  for (std::size_t i = 0; i < target.mesh->positions.size(); ++i) {
    // Vertices are chosen by where they were built, so one pushed out of the radius by a dent
    // still counts.
    if (glm::distance(target.built[i], at) > radius_m) continue;
    deepest = std::max(deepest, glm::distance(target.mesh->positions[i], target.built[i]));
  }
  return deepest;
}

}  // namespace game
