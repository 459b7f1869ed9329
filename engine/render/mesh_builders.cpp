/*
 * Builds simple shapes as vertex streams plus triangle indices. Vertices go in through add_vertex,
 * which returns the index that triangles refer to, and triangles are listed without regard to
 * winding. orient_to_normals then runs last, once positions, normals and indices are all in place,
 * and turns the triangles to face their normals. Vertices are duplicated where faces need
 * different normals or texture coordinates. Finished meshes can be combined with append, which
 * moves a part by a transform and shifts its indices past those already there.
 */
#include "engine/render/mesh_builders.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

std::uint32_t add_vertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 c) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  m.colors.push_back(c);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Builders list triangles in whatever order is natural to them; this makes each one face the way
// its vertex normals point, so outward faces stay front faces whatever the builder's loop order.
void orient_to_normals(Mesh& m, std::size_t first_index) {
  for (std::size_t i = first_index; i + 2 < m.indices.size(); i += 3) {
    const glm::vec3 a = m.positions[m.indices[i]];
    const glm::vec3 b = m.positions[m.indices[i + 1]];
    const glm::vec3 c = m.positions[m.indices[i + 2]];
    const glm::vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
    // A negative dot product means the winding's face normal points against the summed vertex
    // normals; swapping two corners reverses it. Zero, as for a triangle without area, leaves the
    // order alone.
    if (glm::dot(glm::cross(b - a, c - a), n) < 0.0f) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

void add_quad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Expects a, b, c counter-clockwise: p must lie to the left of, or on, each edge. Points on the
// border count as inside.
bool inside_triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return cross2(b - a, p - a) >= 0.0f && cross2(c - b, p - b) >= 0.0f && cross2(a - c, p - c) >= 0.0f;
}

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The modulo
// closes the loop.
float signed_area(const std::vector<glm::vec2>& outline) {
  float area = 0.0f;
  for (std::size_t i = 0; i < outline.size(); ++i) area += cross2(outline[i], outline[(i + 1) % outline.size()]);
  return area * 0.5f;
}

}  // namespace

// Ear clipping: repeatedly cuts off a convex corner whose triangle holds no other remaining point,
// until three are left. The outline must be counter-clockwise, and the result indexes into it. For
// the square (0,0), (1,0), (1,1), (0,1), corner 0 goes first as {3, 0, 1} and the rest is {1, 2,
// 3}. Fewer than three points give no triangles.
std::vector<std::uint32_t> triangulate_polygon(const std::vector<glm::vec2>& outline) {
  std::vector<std::uint32_t> out;
  std::vector<std::uint32_t> ring(outline.size());
  for (std::uint32_t i = 0; i < ring.size(); ++i) ring[i] = i;
  std::size_t guard = ring.size() * ring.size() + 8;
  while (ring.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const std::uint32_t ia = ring[(i + ring.size() - 1) % ring.size()];
      const std::uint32_t ib = ring[i];
      const std::uint32_t ic = ring[(i + 1) % ring.size()];
      const glm::vec2 a = outline[ia], b = outline[ib], c = outline[ic];
      if (cross2(b - a, c - b) <= 0.0f) continue;  // reflex corner
      bool ear = true;
      for (std::uint32_t j : ring) {
        if (j == ia || j == ib || j == ic) continue;
        if (inside_triangle(outline[j], a, b, c)) {
          ear = false;
          break;
        }
      }
      if (!ear) continue;
      out.insert(out.end(), {ia, ib, ic});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not simple: give up on the rest rather than loop
  }
  if (ring.size() == 3) out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

Mesh make_box(glm::vec3 size, glm::vec4 color) {
  Mesh m;
  const glm::vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      // The other two axes follow cyclically: for axis 1 (y), u is 2 (z) and v is 0 (x). Both
      // signs use the same corner order, so the negative faces get flipped at the end.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      std::uint32_t ids[4];
      const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int k = 0; k < 4; ++k) {
        glm::vec3 p(0.0f);
        p[axis] = sign * h[axis];
        p[u] = corners[k].x * h[u];
        p[v] = corners[k].y * h[v];
        ids[k] = add_vertex(m, p, n, (corners[k] + 1.0f) * 0.5f, color);
      }
      add_quad(m, ids[0], ids[1], ids[2], ids[3]);
    }
  }
  orient_to_normals(m, 0);
  return m;
}

Mesh make_cylinder(float radius, float length, int segments, glm::vec4 color) {
  Mesh m;
  segments = std::max(segments, 3);
  const float hx = length * 0.5f;
  // Runs along x. The loop includes i == segments, so the first pair of side vertices is repeated
  // at the seam with t = 1 instead of 0; sharing them would run the texture backwards across the
  // last quad.
  for (int i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    const float a = t * kTau;
    const glm::vec3 n(0.0f, std::cos(a), std::sin(a));
    add_vertex(m, glm::vec3(-hx, 0, 0) + n * radius, n, {t, 0}, color);
    add_vertex(m, glm::vec3(hx, 0, 0) + n * radius, n, {t, 1}, color);
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i)
    add_quad(m, 2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2);
  // Caps need their own rim vertices because their normals point along x, not outward. Here the
  // rim has no repeated vertex, so the modulo joins the last triangle to the first.
  for (float sign : {-1.0f, 1.0f}) {
    const glm::vec3 n(sign, 0, 0);
    const std::uint32_t centre = add_vertex(m, {sign * hx, 0, 0}, n, {0.5f, 0.5f}, color);
    const std::uint32_t first = centre + 1;
    for (int i = 0; i < segments; ++i) {
      const float a = static_cast<float>(i) / static_cast<float>(segments) * kTau;
      add_vertex(m, {sign * hx, std::cos(a) * radius, std::sin(a) * radius}, n,
                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}, color);
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
      m.indices.insert(m.indices.end(), {centre, first + i, first + (i + 1) % segments});
    }
  }
  orient_to_normals(m, 0);
  return m;
}

Mesh make_wheel(float radius, float width, int segments, glm::vec4 color) {
  return make_cylinder(radius, width, segments, color);
}

Mesh make_plane(float size_x, float size_z, glm::vec2 uv_tiles, glm::vec4 color) {
  Mesh m;
  const float hx = size_x * 0.5f, hz = size_z * 0.5f;
  const glm::vec3 n(0, 1, 0);
  const auto a = add_vertex(m, {-hx, 0, -hz}, n, {0, 0}, color);
  const auto b = add_vertex(m, {hx, 0, -hz}, n, {uv_tiles.x, 0}, color);
  const auto c = add_vertex(m, {hx, 0, hz}, n, {uv_tiles.x, uv_tiles.y}, color);
  const auto d = add_vertex(m, {-hx, 0, hz}, n, {0, uv_tiles.y}, color);
  add_quad(m, a, b, c, d);
  orient_to_normals(m, 0);
  return m;
}

Mesh make_extruded(const std::vector<glm::vec2>& outline_in, float depth, glm::vec4 color) {
  Mesh m;
  if (outline_in.size() < 3) return m;
  std::vector<glm::vec2> outline = outline_in;
  // Counter-clockwise order is needed twice: triangulate_polygon relies on it, and (e.y, -e.x)
  // below points outward only then. A bottom edge e = (1, 0) gives n = (0, -1).
  if (signed_area(outline) < 0.0f) std::reverse(outline.begin(), outline.end());
  const float hz = depth * 0.5f;
  glm::vec2 lo = outline[0], hi = outline[0];
  for (glm::vec2 p : outline) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    const glm::vec2 e = q - p;
    if (glm::dot(e, e) < 1e-12f) continue;
    const glm::vec3 n = glm::normalize(glm::vec3(e.y, -e.x, 0.0f));
    const auto a = add_vertex(m, {p, -hz}, n, {0, 0}, color);
    const auto b = add_vertex(m, {q, -hz}, n, {1, 0}, color);
    const auto c = add_vertex(m, {q, hz}, n, {1, 1}, color);
    const auto d = add_vertex(m, {p, hz}, n, {0, 1}, color);
    add_quad(m, a, b, c, d);
  }
  const std::vector<std::uint32_t> tris = triangulate_polygon(outline);
  // Both caps reuse one triangulation; the -z one starts out wound the wrong way and is flipped
  // below. base is taken before the cap's vertices are added, so outline index t becomes base + t.
  for (float sign : {-1.0f, 1.0f}) {
    const glm::vec3 n(0, 0, sign);
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (glm::vec2 p : outline) add_vertex(m, {p, sign * hz}, n, (p - lo) / span, color);
    for (std::uint32_t t : tris) m.indices.push_back(base + t);
  }
  orient_to_normals(m, 0);
  return m;
}

Mesh make_sphere(float radius, int rings, int segments, glm::vec4 color) {
  Mesh m;
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float phi = v * std::numbers::pi_v<float>;
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float theta = u * kTau;
      const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      add_vertex(m, n * radius, n, {u, v}, color);
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      const std::uint32_t a = r * row + s, b = a + 1, c = a + row + 1, d = a + row;
      // At the poles a whole row shares one position, so one triangle of each quad there would
      // have no area and is left out: 2 rings and 3 segments give 6 triangles, not 12.
      if (r != 0) m.indices.insert(m.indices.end(), {a, b, c});
      if (r + 1 != static_cast<std::uint32_t>(rings)) m.indices.insert(m.indices.end(), {a, c, d});
    }
  }
  orient_to_normals(m, 0);
  return m;
}

Mesh make_cone(float radius, float height, int segments, glm::vec4 color) {
  Mesh m;
  segments = std::max(segments, 3);
  const float slant = std::sqrt(radius * radius + height * height);
  for (int i = 0; i < segments; ++i) {
    const float a0 = static_cast<float>(i) / static_cast<float>(segments) * kTau;
    const float a1 = static_cast<float>(i + 1) / static_cast<float>(segments) * kTau;
    const float am = (a0 + a1) * 0.5f;
    // Unit normal leaning up by the slope: radius 3 and height 4 give slant 5 and, at angle 0,
    // (0.8, 0.6, 0), which is perpendicular to the side running from (3, 0, 0) to (0, 4, 0).
    auto side_normal = [&](float a) { return glm::vec3(std::cos(a) * height, radius, std::sin(a) * height) / slant; };
    const auto p0 = add_vertex(m, {std::cos(a0) * radius, 0, std::sin(a0) * radius}, side_normal(a0), {0, 0}, color);
    const auto p1 = add_vertex(m, {std::cos(a1) * radius, 0, std::sin(a1) * radius}, side_normal(a1), {1, 0}, color);
    // The tip has no single normal, so each side gets its own apex vertex with the normal of its
    // middle angle.
    const auto apex = add_vertex(m, {0, height, 0}, side_normal(am), {0.5f, 1}, color);
    m.indices.insert(m.indices.end(), {p0, p1, apex});
  }
  const glm::vec3 down(0, -1, 0);
  const auto centre = add_vertex(m, {0, 0, 0}, down, {0.5f, 0.5f}, color);
  for (int i = 0; i < segments; ++i) {
    const float a = static_cast<float>(i) / static_cast<float>(segments) * kTau;
    add_vertex(m, {std::cos(a) * radius, 0, std::sin(a) * radius}, down,
               {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}, color);
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
    m.indices.insert(m.indices.end(), {centre, centre + 1 + i, centre + 1 + (i + 1) % segments});
  }
  orient_to_normals(m, 0);
  return m;
}

void append(Mesh& dst, const Mesh& part, const glm::mat4& transform, bool keep_submeshes) {
  const auto base = static_cast<std::uint32_t>(dst.positions.size());
  const auto first_index = static_cast<std::uint32_t>(dst.indices.size());
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // A mirroring transform reverses winding, so corners 1 and 2 trade places in the index loop
  // below.
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
  for (std::size_t i = 0; i < part.positions.size(); ++i) {
    dst.positions.push_back(glm::vec3(transform * glm::vec4(part.positions[i], 1.0f)));
    // Streams shorter than the part's positions are padded with an up normal, zero uv and white,
    // so dst gains one entry per vertex in each.
    const glm::vec3 n = i < part.normals.size() ? normal_matrix * part.normals[i] : glm::vec3(0, 1, 0);
    dst.normals.push_back(glm::dot(n, n) > 0.0f ? glm::normalize(n) : n);
    dst.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : glm::vec2(0.0f));
    dst.colors.push_back(i < part.colors.size() ? part.colors[i] : kWhite);
  }
  for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    dst.indices.push_back(base + part.indices[i]);
    dst.indices.push_back(base + part.indices[i + (mirrored ? 2 : 1)]);
    dst.indices.push_back(base + part.indices[i + (mirrored ? 1 : 2)]);
  }
  const auto total = static_cast<std::uint32_t>(dst.indices.size());
  if (keep_submeshes) {
    // An empty sub-mesh list stands for the whole index list, so what dst already holds must
    // become an explicit range before others join it. With 36 indices in dst and an undivided part
    // of 6, the ranges become {0, 36} and {36, 6}.
    if (dst.submeshes.empty() && first_index > 0) dst.submeshes.push_back({0, first_index});
    for (std::size_t s = 0; s < part.submesh_count(); ++s) {
      SubMesh sm = part.submesh(s);
      sm.first_index += first_index;
      dst.submeshes.push_back(sm);
    }
  } else if (!dst.submeshes.empty()) {
    // Stretches the last sub-mesh to the end of the list, so the new triangles take its material.
    dst.submeshes.back().index_count = total - dst.submeshes.back().first_index;
  }
  ++dst.version;
}

Mesh merge(const std::vector<MeshPart>& parts) {
  Mesh out;
  for (const MeshPart& p : parts) {
    if (p.mesh) append(out, *p.mesh, p.transform);
  }
  return out;
}

void set_color(Mesh& mesh, glm::vec4 color) {
  // assign() also sets the length, so a missing or short colour stream is filled to one entry per
  // vertex.
  mesh.colors.assign(mesh.positions.size(), color);
  ++mesh.version;
}

}  // namespace engine
