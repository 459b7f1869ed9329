#include "content/prefabs/car_body.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builders.h"

namespace content {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Vertex colours: rgb is the surface colour, alpha how much it shines (the lighting reads it).
constexpr glm::vec4 kTrim{0.07f, 0.07f, 0.08f, 0.35f};
constexpr glm::vec4 kUnder{0.05f, 0.05f, 0.05f, 0.0f};
constexpr glm::vec4 kInterior{0.16f, 0.15f, 0.14f, 0.1f};
constexpr glm::vec4 kSeat{0.22f, 0.2f, 0.19f, 0.1f};
constexpr glm::vec4 kLens{0.95f, 0.96f, 1.0f, 1.0f};
constexpr glm::vec4 kAmber{1.0f, 0.55f, 0.08f, 1.0f};
constexpr glm::vec4 kPlate{0.92f, 0.92f, 0.88f, 0.3f};
constexpr glm::vec4 kChrome{0.75f, 0.76f, 0.78f, 1.0f};
constexpr glm::vec4 kTailRed{1.0f, 1.0f, 1.0f, 1.0f};  // the tail lamps' material gives the red
constexpr glm::vec4 kTailLens{0.6f, 0.03f, 0.03f, 1.0f};
constexpr glm::vec4 kGlass{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kReverseLens{0.78f, 0.78f, 0.8f, 0.9f};

struct ProfilePoint {
  glm::vec2 p;       // (z, y)
  glm::vec4 colour;  // of the edge from this point to the next
};

// Profile points hold z in x and y in y, so the two swap places here; mixing them up would lay the
// outline on its side.
glm::vec3 at_side(glm::vec2 zy, float x) { return {x, zy.y, zy.x}; }

// Adds a flat quad facing `outward` (its corners in order round the quad, either way).
void quad(engine::Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward, glm::vec4 colour) {
  // The normal comes from the first three corners. If two of them coincide, the other triangle is
  // tried, so a quad collapsed to a triangle still gets drawn; one with no area at all adds
  // nothing.
  glm::vec3 n = glm::cross(b - a, c - a);
  if (glm::dot(n, n) < 1e-12f) n = glm::cross(c - a, d - a);
  if (glm::dot(n, n) < 1e-12f) return;
  n = glm::normalize(n);
  if (glm::dot(n, outward) < 0.0f) {
    // Swapping b and d reverses the order round the quad while a stays first, so the winding
    // agrees with the flipped normal. Callers therefore need only a rough `outward`, on the
    // correct side of the face.
    std::swap(b, d);
    n = -n;
  }
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  // Four fresh vertices per quad, never shared with a neighbour, keep the shading flat and the
  // colour edges sharp. The four arrays must grow together, as one index addresses them all.
  for (glm::vec3 p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.emplace_back(0.0f);
    m.colors.push_back(colour);
  }
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Turns the edge a quarter clockwise, which points out of the outline only when it runs
// counter-clockwise. An edge along the bottom, (1, 0), gives (0, -1), downwards. A zero-length
// edge gives a zero vector instead of a division by zero.
glm::vec2 outward_normal(glm::vec2 from, glm::vec2 to) {
  const glm::vec2 e = to - from;
  const float len = glm::length(e);
  return len > 1e-6f ? glm::vec2(e.y, -e.x) / len : glm::vec2(0.0f);
}

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The last
// point joins back to the first, so callers don't repeat it.
float signed_area(const std::vector<ProfilePoint>& pts) {
  float a = 0.0f;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const glm::vec2 p = pts[i].p, q = pts[(i + 1) % pts.size()].p;
    a += p.x * q.y - p.y * q.x;
  }
  return a * 0.5f;
}

// The side profile (counter-clockwise in (z, y)) extruded from -half_width to +half_width, its edges
// bevelled by `bevel`: the flat sides are the outline pulled in by the bevel.
void bevelled_profile(engine::Mesh& m, std::vector<ProfilePoint> pts, float half_width, float bevel, glm::vec4 side,
                      float x_offset = 0.0f) {
  if (pts.size() < 3) return;
  // Remembered so that the x offset at the end moves this call's vertices and leaves what the mesh
  // already held in place.
  const std::size_t first_vertex = m.positions.size();
  if (signed_area(pts) < 0.0f) {
    // Reversed, each edge keeps its colour by moving it to the edge's new first point.
    std::reverse(pts.begin(), pts.end());
    const glm::vec4 first = pts.front().colour;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) pts[i].colour = pts[i + 1].colour;
    pts.back().colour = first;
  }
  const std::size_t n = pts.size();
  std::vector<glm::vec2> inset(n);
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec2 prev = pts[(i + n - 1) % n].p, here = pts[i].p, next = pts[(i + 1) % n].p;
    const glm::vec2 n0 = outward_normal(prev, here), n1 = outward_normal(here, next);
    glm::vec2 mid = n0 + n1;
    mid = glm::dot(mid, mid) > 1e-8f ? glm::normalize(mid) : n1;
    // The corner moves along the bisector, further than the bevel, so that both its edges move in
    // by the bevel itself. At a right angle `along` is 0.707, so a 0.08 bevel moves the corner
    // 0.113. The floor of 0.5 limits the move to twice the bevel at sharp corners, which would
    // otherwise shoot across the outline.
    const float along = std::max(glm::dot(mid, n1), 0.5f);
    inset[i] = here - mid * (bevel / along);
  }
  // The full outline reaches only to xi, and the pulled-in outline sits further out at xo; the
  // sloping strips between the two are the bevel.
  const float xo = half_width, xi = half_width - bevel;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    const glm::vec2 nn = outward_normal(pts[i].p, pts[j].p);
    const glm::vec3 out(0.0f, nn.y, nn.x);
    const glm::vec4 c = pts[i].colour;
    quad(m, at_side(pts[i].p, -xi), at_side(pts[j].p, -xi), at_side(pts[j].p, xi), at_side(pts[i].p, xi), out, c);
    for (float s : {-1.0f, 1.0f}) {
      // This slanted direction only tells quad which way is out; the stored normal is worked out
      // from the corners.
      const glm::vec3 o = glm::normalize(out + glm::vec3(s, 0.0f, 0.0f));
      quad(m, at_side(pts[i].p, s * xi), at_side(pts[j].p, s * xi), at_side(inset[j], s * xo),
           at_side(inset[i], s * xo), o, c);
    }
  }
  // The side can be concave, with wheel arches and a pickup's bed cut into it, so a simple fan
  // from one corner would fill the notches.
  const std::vector<std::uint32_t> tris = engine::triangulate_polygon(inset);
  for (float s : {-1.0f, 1.0f}) {
    const glm::vec3 normal(s, 0.0f, 0.0f);
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (glm::vec2 p : inset) {
      m.positions.push_back(at_side(p, s * xo));
      m.normals.push_back(normal);
      m.uvs.emplace_back(0.0f);
      m.colors.push_back(side);
    }
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
      std::uint32_t a = base + tris[t], b = base + tris[t + 1], c = base + tris[t + 2];
      // The same triangles serve both sides, so on one of them the winding has to be turned round
      // to face outwards.
      if (glm::dot(glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]), normal) < 0.0f)
        std::swap(b, c);
      m.indices.insert(m.indices.end(), {a, b, c});
    }
  }
  for (std::size_t i = first_vertex; i < m.positions.size(); ++i) m.positions[i].x += x_offset;
}

// A box of `size` at `centre` with bevelled edges along x.
void bevelled_box(engine::Mesh& m, glm::vec3 centre, glm::vec3 size, float bevel, glm::vec4 colour) {
  const float hz = size.z * 0.5f, hy = size.y * 0.5f;
  // Keeps the bevel under half of the height and length, so the eight points stay in order. The
  // 0.06 high roof slab asks for 0.025 but gets 0.03 * 0.45 = 0.0135.
  const float b = std::min({bevel, hz * 0.45f, hy * 0.45f});
  std::vector<ProfilePoint> pts;
  for (glm::vec2 p : {glm::vec2(-hz + b, -hy), glm::vec2(hz - b, -hy), glm::vec2(hz, -hy + b), glm::vec2(hz, hy - b),
                      glm::vec2(hz - b, hy), glm::vec2(-hz + b, hy), glm::vec2(-hz, hy - b), glm::vec2(-hz, -hy + b)}) {
    pts.push_back({p + glm::vec2(centre.z, centre.y), colour});
  }
  bevelled_profile(m, pts, size.x * 0.5f, std::min(b, size.x * 0.2f), colour, centre.x);
}

void box(engine::Mesh& m, glm::vec3 centre, glm::vec3 size, glm::vec4 colour) {
  engine::append(m, engine::make_box(size, colour), glm::translate(glm::mat4(1.0f), centre));
}

// A square beam of `thickness` from a to b.
void beam(engine::Mesh& m, glm::vec3 a, glm::vec3 b, float thickness, glm::vec4 colour) {
  const glm::vec3 axis = b - a;
  const float len = glm::length(axis);
  if (len < 1e-4f) return;
  const glm::vec3 z = axis / len;
  // A nearly vertical beam would be almost parallel to the usual up vector and the cross product
  // would vanish, so the x axis stands in for it.
  const glm::vec3 up = std::abs(z.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  const glm::vec3 x = glm::normalize(glm::cross(up, z));
  const glm::vec3 y = glm::cross(z, x);
  glm::mat4 t(1.0f);
  t[0] = glm::vec4(x, 0.0f);
  t[1] = glm::vec4(y, 0.0f);
  t[2] = glm::vec4(z, 0.0f);
  t[3] = glm::vec4((a + b) * 0.5f, 1.0f);
  engine::append(m, engine::make_box({thickness, thickness, len}, colour), t);
}

glm::vec2 lerp2(glm::vec2 a, glm::vec2 b, float t) { return a + (b - a) * t; }

// The bottom edge from rear to front, cut up round each wheel.
void bottom_with_arches(std::vector<ProfilePoint>& pts, const CarDims& d, float z_rear) {
  const float y0 = d.base_y_m;
  // The arch is a circle 0.07 larger than the wheel, around the same centre. `rise` is how far the
  // bottom edge lies above that centre.
  const float ra = d.wheel_radius_m + 0.07f;
  const float rise = y0 - d.wheel_centre_y_m;
  pts.push_back({{z_rear, y0}, kUnder});
  // The bottom edge clears the whole arch circle, so there is nothing to cut and the edge stays
  // straight.
  if (rise >= ra) return;
  const float s = std::clamp(rise / ra, -0.95f, 0.95f);
  // The two angles at which the circle crosses the bottom edge. With rise 0.2 and ra 0.4, s is
  // 0.5, giving 30 and 150 degrees, so the cut runs 0.346 either side of the wheel centre. The
  // clamp stops the angles from meeting at 90 degrees, where the arch would shrink to a point.
  const float t1 = std::asin(s), t2 = kPi - t1;
  for (float zc : {-d.wheel_base_m * 0.5f, d.wheel_base_m * 0.5f}) {
    constexpr int kSteps = 7;
    for (int k = 0; k <= kSteps; ++k) {
      // Runs from the rear crossing over the top to the front one, the rear wheel first, so the
      // outline keeps moving towards the nose. Going the other way would make it cross itself.
      const float a = t2 - (t2 - t1) * static_cast<float>(k) / kSteps;
      const glm::vec2 p{zc + ra * std::cos(a), d.wheel_centre_y_m + ra * std::sin(a)};
      // A point's colour belongs to the edge after it, so the last point of an arch already starts
      // the flat underside.
      pts.push_back({p, k == kSteps ? kUnder : kTrim});
    }
  }
}

}  // namespace

// body_size_m is width, height, length in x, y, z. The two heights come from the caller and must
// be measured from the same origin, since their difference shapes the wheel arches.
CarDims car_dims(const VehicleData& v, float base_y_m, float wheel_centre_y_m) {
  CarDims d;
  d.width_m = v.body_size_m.x;
  d.body_height_m = v.body_size_m.y;
  d.length_m = v.body_size_m.z;
  d.cabin_height_m = v.cabin_height_m;
  d.wheel_base_m = v.wheel_base_m;
  d.track_m = v.track_m;
  d.wheel_radius_m = v.wheel_radius_m;
  d.base_y_m = base_y_m;
  d.wheel_centre_y_m = wheel_centre_y_m;
  return d;
}

namespace {

// The lines every part of the body is placed from, in the car frame (metres; z along the car, +z
// forward; y up), worked out once from the car's size and its style's proportions.
struct BodyLines {
  float length_m, half_width_m;
  bool boxy;                         // no glasshouse above the body: vans and buses
  float bottom_y, belt_y, roof_y;    // the body's bottom, the belt line (window sills), the roof
  float nose_y, deck_y;              // the top of the front face, the boot lid or bed rim
  float body_height_m;               // bottom to belt
  float front_z, rear_z;             // the bumperless ends
  float windscreen_foot_z, windscreen_top_z, roof_end_z, rear_window_foot_z;
  float end_corner_m;                // the rounding of the nose's and tail's top corners
  float bottom_corner_m;             // the rounding of the bottom's corners
  float bevel_m;                     // the chamfer along the body's long edges
  float bumper_height_m;
};

BodyLines body_lines(const CarDims& d, const BodyShape& s) {
  BodyLines b{};
  b.length_m = d.length_m;
  b.half_width_m = d.width_m * 0.5f;
  b.boxy = d.cabin_height_m <= 0.01f;
  b.bottom_y = d.base_y_m;
  b.belt_y = b.boxy ? b.bottom_y + d.body_height_m * s.belt_height : b.bottom_y + d.body_height_m;
  b.roof_y = b.boxy ? b.bottom_y + d.body_height_m : b.belt_y + d.cabin_height_m;
  b.body_height_m = b.belt_y - b.bottom_y;
  b.front_z = d.length_m * 0.5f;
  b.rear_z = -d.length_m * 0.5f;
  const BodyDetails& k = s.details;
  b.end_corner_m = std::min(k.end_corner_max_m, b.body_height_m * k.end_corner);
  b.windscreen_foot_z = std::min(b.front_z - s.hood_length * d.length_m, b.front_z - b.end_corner_m * 1.3f - 0.05f);
  b.windscreen_top_z = b.windscreen_foot_z - s.windscreen_run * d.length_m;
  b.roof_end_z = b.windscreen_top_z - s.roof_length * d.length_m;
  b.rear_window_foot_z = std::max(b.roof_end_z - s.rear_window_run * d.length_m, b.rear_z + 0.04f);
  b.nose_y = b.bottom_y + s.nose_height * b.body_height_m;
  b.deck_y = b.bottom_y + s.deck_height * b.body_height_m;
  b.bottom_corner_m = std::min(k.bottom_corner_max_m, b.body_height_m * k.bottom_corner);
  b.bevel_m = std::min(k.bevel_max_m, d.width_m * k.bevel);
  b.bumper_height_m = std::min(k.bumper_max_m, b.body_height_m * k.bumper);
  return b;
}

// The lower body as one side profile extruded across the width: the bottom with the arches, the
// front face, the bonnet, the cabin's floor, the boot or the open bed, the tail.
void add_lower_body(engine::Mesh& m, const BodyLines& b, const CarDims& d, const BodyShape& s, glm::vec4 paint) {
  const float zf = b.front_z, zr = b.rear_z, cn = b.end_corner_m, c = b.bottom_corner_m;
  std::vector<ProfilePoint> pts;
  bottom_with_arches(pts, d, zr + c);
  pts.push_back({{zf - c, b.bottom_y}, paint});
  pts.push_back({{zf, b.bottom_y + c}, paint});
  pts.push_back({{zf, b.nose_y - cn}, paint});
  pts.push_back({{zf - cn * 1.3f, b.nose_y}, paint});
  // The bonnet bulges a little on its way up to the windscreen.
  pts.push_back({lerp2({zf - cn * 1.3f, b.nose_y}, {b.windscreen_foot_z, b.belt_y}, 0.5f) +
                     glm::vec2(0.0f, (b.belt_y - b.nose_y) * 0.18f),
                 paint});
  const float bed_floor = b.bottom_y + b.body_height_m * s.details.bed_floor;
  if (s.bed) {
    pts.push_back({{b.windscreen_foot_z, b.belt_y}, kInterior});
    pts.push_back({{b.rear_window_foot_z, b.belt_y}, paint});
    pts.push_back({{b.rear_window_foot_z - 0.08f, b.belt_y}, kInterior});
    pts.push_back({{b.rear_window_foot_z - 0.08f, bed_floor}, kInterior});
    pts.push_back({{zr + 0.07f, bed_floor}, kInterior});
    pts.push_back({{zr + 0.07f, b.deck_y}, paint});
    pts.push_back({{zr, b.deck_y}, paint});
  } else {
    pts.push_back({{b.windscreen_foot_z, b.belt_y}, b.boxy ? paint : kInterior});
    pts.push_back({{b.rear_window_foot_z, b.belt_y}, paint});
    pts.push_back({lerp2({b.rear_window_foot_z, b.belt_y}, {zr + cn * 1.2f, b.deck_y}, 0.5f) +
                       glm::vec2(0.0f, (b.belt_y - b.deck_y) * 0.1f),
                   paint});
    pts.push_back({{zr + cn * 1.2f, b.deck_y}, paint});
    pts.push_back({{zr, b.deck_y - cn}, paint});
  }
  pts.push_back({{zr, b.bottom_y + c}, paint});
  bevelled_profile(m, pts, b.half_width_m, b.bevel_m, paint);

  if (s.bed) {
    for (float side : {-1.0f, 1.0f}) {
      box(m, {side * (b.half_width_m - 0.04f), (bed_floor + b.deck_y) * 0.5f, (b.rear_window_foot_z + zr) * 0.5f},
          {0.08f, b.deck_y - bed_floor, b.rear_window_foot_z - zr}, paint);
    }
  }
}

// Where the glasshouse stands: its half-widths at the belt and under the roof, and the panes' top.
struct Glasshouse {
  float foot_half_w;
  float top_half_w;
  float top_y;
};

// The panes from the belt line to the roof (into `glass`), the pillars between them, the mirrors,
// the roof slab and its rails.
Glasshouse add_glasshouse(engine::Mesh& m, engine::Mesh& glass, const BodyLines& b, const BodyShape& s,
                          glm::vec4 paint) {
  Glasshouse g;
  g.foot_half_w = b.half_width_m - b.bevel_m * 0.9f;
  g.top_half_w = g.foot_half_w * s.cabin_taper;
  constexpr float kRoofThickness_m = 0.06f;
  g.top_y = b.roof_y - kRoofThickness_m;
  const float gx0 = g.foot_half_w, gx1 = g.top_half_w;
  const float z_ws = b.windscreen_foot_z, z_wt = b.windscreen_top_z, z_rt = b.roof_end_z,
              z_rw = b.rear_window_foot_z;
  const glm::vec3 ws0l(-gx0, b.belt_y, z_ws), ws0r(gx0, b.belt_y, z_ws);
  const glm::vec3 ws1l(-gx1, g.top_y, z_wt), ws1r(gx1, g.top_y, z_wt);
  const glm::vec3 rw0l(-gx0, b.belt_y, z_rw), rw0r(gx0, b.belt_y, z_rw);
  const glm::vec3 rw1l(-gx1, g.top_y, z_rt), rw1r(gx1, g.top_y, z_rt);
  quad(glass, ws0l, ws0r, ws1r, ws1l, {0, 0.3f, 1}, kGlass);
  if (s.side_glass > 0.99f && !s.bed) {
    quad(glass, rw0l, rw0r, rw1r, rw1l, {0, 0.3f, -1}, kGlass);
  } else {
    quad(m, rw0l, rw0r, rw1r, rw1l, {0, 0.3f, -1}, paint);
    // A cab's small rear window, in from the pillars.
    if (s.bed)
      quad(glass, rw0l * glm::vec3(0.6f, 1, 1) + glm::vec3(0, 0.12f, -0.005f),
           rw0r * glm::vec3(0.6f, 1, 1) + glm::vec3(0, 0.12f, -0.005f),
           rw1r * glm::vec3(0.7f, 1, 1) + glm::vec3(0, -0.06f, -0.005f),
           rw1l * glm::vec3(0.7f, 1, 1) + glm::vec3(0, -0.06f, -0.005f), {0, 0, -1}, kGlass);
  }
  // A point on the cabin's side, `t` of the way from the windscreen to the rear window.
  auto side_point = [&](float side, float t, bool top) {
    return top ? glm::vec3(side * gx1, g.top_y, z_wt + (z_rt - z_wt) * t)
               : glm::vec3(side * gx0, b.belt_y, z_ws + (z_rw - z_ws) * t);
  };
  const float glass_end = std::clamp(s.side_glass, 0.0f, 1.0f);
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 out(side, 0.15f, 0.0f);
    quad(glass, side_point(side, 0.0f, false), side_point(side, glass_end, false), side_point(side, glass_end, true),
         side_point(side, 0.0f, true), out, kGlass);
    if (glass_end < 0.99f) {
      quad(m, side_point(side, glass_end, false), side_point(side, 1.0f, false), side_point(side, 1.0f, true),
           side_point(side, glass_end, true), out, paint);
    }
    // A pillars, C pillars (thicker), the pillars between the windows, the belt trim.
    beam(m, side_point(side, 0.0f, false), side_point(side, 0.0f, true), 0.07f, paint);
    beam(m, side_point(side, 1.0f, false), side_point(side, 1.0f, true), s.side_glass > 0.99f ? 0.12f : 0.07f, paint);
    for (int k = 1; k < s.side_windows; ++k) {
      const float t = glass_end * static_cast<float>(k) / static_cast<float>(s.side_windows);
      beam(m, side_point(side, t, false), side_point(side, t, true), 0.07f, kTrim);
    }
    beam(m, side_point(side, 0.0f, false) + glm::vec3(side * 0.01f, 0, 0),
         side_point(side, glass_end, false) + glm::vec3(side * 0.01f, 0, 0), 0.04f, kTrim);
    // Mirror on the door, ahead of the A pillar.
    if (!b.boxy || s.side_windows < 4) {
      box(m, {side * (gx0 + 0.1f), b.belt_y + 0.07f, z_ws - 0.12f}, {0.16f, 0.1f, 0.1f}, paint);
    }
  }
  // Roof slab, a little over the panes.
  bevelled_box(m, {0.0f, b.roof_y - kRoofThickness_m * 0.5f, (z_wt + z_rt) * 0.5f},
               {gx1 * 2.0f + 0.05f, kRoofThickness_m, z_wt - z_rt + 0.06f}, 0.025f, paint);
  if (s.roof_rails) {
    for (float side : {-1.0f, 1.0f}) {
      beam(m, {side * (gx1 - 0.06f), b.roof_y + 0.05f, z_wt - 0.12f},
           {side * (gx1 - 0.06f), b.roof_y + 0.05f, z_rt + 0.12f}, 0.04f, kTrim);
    }
  }
  return g;
}

// Behind the glass: the dashboard, the steering wheel and the seats, where the cabin has room.
void add_interior(engine::Mesh& m, const BodyLines& b, const Glasshouse& g, const BodyShape& s) {
  const float z_ws = b.windscreen_foot_z, z_rw = b.rear_window_foot_z;
  const float cabin_len = z_ws - z_rw;
  if (cabin_len <= 0.6f || g.top_y - b.belt_y <= 0.25f) return;
  const float inner = g.foot_half_w - 0.08f;
  box(m, {0.0f, b.belt_y + 0.06f, z_ws - 0.2f}, {inner * 2.0f, 0.12f, 0.35f}, kInterior);
  box(m, {-inner * 0.45f, b.belt_y + 0.16f, z_ws - 0.45f}, {0.34f, 0.3f, 0.04f}, kTrim);
  // Seat backs rise to about half the window's height, so they show without touching the roof.
  const float ch = g.top_y - b.belt_y;
  const float back_h = 0.3f + ch * 0.45f, back_y = b.belt_y - 0.3f + back_h * 0.5f;
  const float front_seat = std::max(z_ws - 1.05f, z_rw + 0.25f);
  for (float side : {-1.0f, 1.0f}) {
    box(m, {side * inner * 0.45f, back_y, front_seat}, {0.46f, back_h, 0.14f}, kSeat);
    if (back_y + back_h * 0.5f + 0.14f < g.top_y - 0.04f) {
      box(m, {side * inner * 0.45f, back_y + back_h * 0.5f + 0.07f, front_seat - 0.02f}, {0.26f, 0.12f, 0.1f}, kSeat);
    }
  }
  const float rear_seat = front_seat - 0.9f;
  if (rear_seat > z_rw + 0.2f && !s.bed) {
    box(m, {0.0f, back_y - 0.02f, rear_seat}, {inner * 1.8f, back_h, 0.16f}, kSeat);
  }
}

// Where the lamps went: the right-hand ones' centres (x mirrored for the left) and the lenses' sizes.
struct LampPlaces {
  glm::vec3 head;
  glm::vec3 tail_red;
  glm::vec2 tail_red_size;
  glm::vec3 reverse;
  glm::vec2 reverse_size;
};

// Bumpers and plates at both ends, the grille, the head lamps with their indicators, and the tail
// clusters: a red lens (into `tails` when it lights with the brake) and a reversing lens.
LampPlaces add_bumpers_and_lamps(engine::Mesh& m, engine::Mesh& tails, const BodyLines& b, const BodyShape& s,
                                 const CarColours& colours) {
  const float L = b.length_m, W = b.half_width_m * 2.0f, hw = b.half_width_m, y0 = b.bottom_y;
  const float bumper_h = b.bumper_height_m;
  for (float end : {-1.0f, 1.0f}) {
    bevelled_box(m, {0.0f, y0 + bumper_h * 0.5f + 0.02f, end * (L * 0.5f - 0.03f)}, {W + 0.03f, bumper_h, 0.2f}, 0.05f,
                 kTrim);
    box(m, {0.0f, y0 + bumper_h * 0.55f + 0.02f, end * (L * 0.5f + 0.075f)}, {0.52f, 0.12f, 0.02f}, kPlate);
  }
  const float face_top = b.nose_y - b.end_corner_m;
  const float grille_h = std::max(0.06f, std::min(0.2f, face_top - (y0 + bumper_h + 0.06f)));
  box(m, {0.0f, y0 + bumper_h + 0.04f + grille_h * 0.5f, b.front_z + 0.005f}, {W * 0.42f, grille_h, 0.02f}, kUnder);
  const float lamp_h = std::clamp((face_top - y0 - bumper_h) * 0.45f, 0.07f, 0.14f);
  LampPlaces out;
  out.head = {hw - b.bevel_m - W * 0.11f, face_top - lamp_h * 0.5f - 0.02f, b.front_z + 0.01f};
  for (float side : {-1.0f, 1.0f}) {
    box(m, {side * out.head.x, out.head.y, out.head.z}, {W * 0.2f, lamp_h, 0.03f}, kLens);
    box(m, {side * (out.head.x + W * 0.11f), out.head.y - lamp_h * 0.2f, out.head.z - 0.005f},
        {0.06f, lamp_h * 0.6f, 0.03f}, kAmber);
  }
  const float tail_top = s.bed ? b.deck_y : b.deck_y - b.end_corner_m;
  const float tail_h = s.bed ? std::min(0.3f, (tail_top - y0 - bumper_h) * 0.7f)
                             : std::clamp((tail_top - y0 - bumper_h) * 0.4f, 0.07f, 0.16f);
  const float tail_w = s.bed ? 0.12f : W * 0.22f;
  const glm::vec3 tail{hw - b.bevel_m - tail_w * 0.5f - 0.02f, tail_top - tail_h * 0.5f - 0.03f, b.rear_z - 0.012f};
  // Each cluster: the red lens outboard (or above, on a narrow upright cluster) and the reversing
  // lens inboard (or below).
  const bool upright = tail_h > tail_w;
  const glm::vec2 red_size = upright ? glm::vec2(tail_w, tail_h * 0.68f) : glm::vec2(tail_w * 0.66f, tail_h);
  const glm::vec2 white_size = upright ? glm::vec2(tail_w, tail_h - red_size.y) : glm::vec2(tail_w - red_size.x, tail_h);
  const glm::vec2 red_at = upright ? glm::vec2(tail.x, tail.y + (tail_h - red_size.y) * 0.5f)
                                   : glm::vec2(tail.x + (tail_w - red_size.x) * 0.5f, tail.y);
  const glm::vec2 white_at = upright ? glm::vec2(tail.x, tail.y - (tail_h - white_size.y) * 0.5f)
                                     : glm::vec2(tail.x - (tail_w - white_size.x) * 0.5f, tail.y);
  for (float side : {-1.0f, 1.0f}) {
    box(colours.brake_lights ? tails : m, {side * red_at.x, red_at.y, tail.z}, {red_size, 0.03f},
        colours.brake_lights ? kTailRed : kTailLens);
    box(m, {side * white_at.x, white_at.y, tail.z + 0.002f}, {white_size, 0.026f}, kReverseLens);
  }
  out.tail_red = {red_at, tail.z};
  out.tail_red_size = red_size;
  out.reverse = {white_at, tail.z};
  out.reverse_size = white_size;
  return out;
}

// What sets one style or livery apart: door seams, the police band, a bonnet scoop, side intakes, a
// bus's door and chrome bars.
void add_details(engine::Mesh& m, engine::Mesh& glass, const BodyLines& b, const CarDims& d, const BodyShape& s,
                 const CarColours& colours, glm::vec4 paint) {
  const float L = b.length_m, W = b.half_width_m * 2.0f, hw = b.half_width_m, y0 = b.bottom_y,
              hb = b.body_height_m;
  const float zf = b.front_z, z_ws = b.windscreen_foot_z;
  const float bumper_h = b.bumper_height_m;
  if (!b.boxy && !s.bed) {
    const float seam_z = z_ws + (b.rear_window_foot_z - z_ws) * 0.45f;
    for (float side : {-1.0f, 1.0f}) {
      box(m, {side * (hw + 0.002f), (y0 + bumper_h + b.belt_y) * 0.5f, seam_z},
          {0.01f, b.belt_y - y0 - bumper_h - 0.1f, 0.015f}, kTrim);
    }
  }
  if (colours.stripe_on) {
    const float band_y = y0 + hb * 0.58f;
    for (float side : {-1.0f, 1.0f}) {
      box(m, {side * (hw + 0.004f), band_y, 0.0f}, {0.01f, std::min(0.14f, hb * 0.16f), L - 0.6f},
          glm::vec4(colours.stripe, 0.8f));
    }
  }
  if (s.hood_scoop) {
    bevelled_box(m, {0.0f, (b.nose_y + b.belt_y) * 0.5f + 0.07f, (zf + z_ws) * 0.5f},
                 {W * 0.3f, 0.12f, (zf - z_ws) * 0.4f}, 0.04f, paint);
    box(m, {0.0f, (b.nose_y + b.belt_y) * 0.5f + 0.08f, (zf + z_ws) * 0.5f + (zf - z_ws) * 0.2f + 0.005f},
        {W * 0.24f, 0.07f, 0.02f}, kUnder);
  }
  if (s.side_intakes) {
    for (float side : {-1.0f, 1.0f}) {
      box(m, {side * (hw + 0.003f), y0 + hb * 0.45f, -d.wheel_base_m * 0.5f + d.wheel_radius_m + 0.45f},
          {0.01f, hb * 0.32f, 0.55f}, kUnder);
    }
  }
  if (b.boxy && s.side_windows >= 4) {
    // A bus: the door beside the driver, chrome bars under the windows.
    for (float side : {-1.0f, 1.0f})
      beam(m, {side * (hw + 0.01f), b.belt_y - 0.08f, b.rear_z + 0.4f},
           {side * (hw + 0.01f), b.belt_y - 0.08f, zf - 0.4f}, 0.03f, kChrome);
    quad(glass, {hw + 0.004f, y0 + 0.25f, zf - 0.35f}, {hw + 0.004f, y0 + 0.25f, zf - 1.35f},
         {hw + 0.004f, b.belt_y - 0.1f, zf - 1.35f}, {hw + 0.004f, b.belt_y - 0.1f, zf - 0.35f}, {1, 0, 0}, kGlass);
  }
}

}  // namespace

CarMeshes build_car_meshes(const CarDims& d, const BodyShape& s, const CarColours& colours) {
  const glm::vec4 paint(colours.paint, 1.0f);
  const BodyLines lines = body_lines(d, s);
  auto body = std::make_shared<engine::Mesh>();
  auto glass = std::make_shared<engine::Mesh>();
  auto tails = std::make_shared<engine::Mesh>();

  add_lower_body(*body, lines, d, s, paint);
  const Glasshouse house = add_glasshouse(*body, *glass, lines, s, paint);
  if (colours.interior) add_interior(*body, lines, house, s);
  const LampPlaces lamps = add_bumpers_and_lamps(*body, *tails, lines, s, colours);
  add_details(*body, *glass, lines, d, s, colours, paint);

  CarMeshes out;
  out.body = body;
  out.glass = glass;
  out.tail_lamps = tails;
  out.roof_top = {0.0f, lines.roof_y, (lines.windscreen_top_z + lines.roof_end_z) * 0.5f};
  out.deck_y_m = lines.deck_y;
  out.rear_z_m = lines.rear_z;
  out.head_lamp = lamps.head;
  out.tail_lamp = lamps.tail_red;
  out.tail_lamp_size = lamps.tail_red_size;
  out.reverse_lamp = lamps.reverse;
  out.reverse_lamp_size = lamps.reverse_size;
  return out;
}

// Sweeps the profile round the x axis, centred on the origin. The tyre is open inside 0.64 of its
// radius, leaving room for a rim: a 0.33 tyre has a hole of radius 0.211. It takes at least three
// segments to close the ring, and zero gives an empty mesh.
engine::Mesh make_tyre(float radius_m, float width_m, int segments) {
  const float hw = width_m * 0.5f;
  // The profile from the inner edge of one sidewall round the tread to the other: (x, radius).
  const glm::vec2 profile[] = {{-hw, radius_m * 0.64f}, {-hw, radius_m * 0.86f}, {-hw * 0.8f, radius_m * 0.97f},
                               {-hw * 0.55f, radius_m}, {hw * 0.55f, radius_m},  {hw * 0.8f, radius_m * 0.97f},
                               {hw, radius_m * 0.86f},  {hw, radius_m * 0.64f}};
  engine::Mesh m;
  const glm::vec4 colour{1.0f, 1.0f, 1.0f, 0.2f};
  for (std::size_t k = 0; k + 1 < std::size(profile); ++k) {
    const glm::vec2 a = profile[k], b = profile[k + 1];
    const glm::vec2 e = b - a;
    // The profile runs from -x to +x, so a quarter turn to the left points away from the axle: the
    // tread's (1, 0) becomes (0, 1).
    const glm::vec2 n2 = glm::normalize(glm::vec2(-e.y, e.x));  // outward in (x, radius)
    for (int i = 0; i < segments; ++i) {
      const float t0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
      const float t1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
      auto point = [](glm::vec2 p, float t) { return glm::vec3(p.x, std::cos(t) * p.y, std::sin(t) * p.y); };
      // The facet's middle angle gives a direction that fits the whole facet, which quad needs to
      // choose the winding.
      const float tm = (t0 + t1) * 0.5f;
      const glm::vec3 out(n2.x, std::cos(tm) * n2.y, std::sin(tm) * n2.y);
      quad(m, point(a, t0), point(b, t0), point(b, t1), point(a, t1), out, colour);
    }
  }
  return m;
}

}  // namespace content
