/*
 * Turns the loaded city data into scene objects. load_content reads the data files into one
 * ContentSet, collecting problems instead of stopping at the first, and build_city consumes that
 * set: levels, then traffic, then streets, blocks and street furniture. Plan positions in the data
 * are 2D, and their y becomes the scene's z throughout. Flat surfaces are stacked a centimetre or
 * so apart (grass at -0.02, asphalt at 0, block floors at 0.01, paint and light pools just above),
 * so a new ground layer needs a height of its own. Repeated meshes and glow materials are made
 * once and handed down, so the many copies share them.
 */
#include "content/prefabs/city_prefab.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "content/data/city_loader.h"
#include "content/data/level_loader.h"
#include "content/data/settings_loader.h"
#include "content/data/vehicle_loader.h"
#include "content/prefabs/car_looks.h"
#include "content/prefabs/level_prefab.h"
#include "content/prefabs/paint.h"
#include "content/prefabs/vehicle_prefab.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "kit/traffic.h"
#include "kit/vehicle_builder.h"
#include "kit/vehicle_controller.h"

namespace content {

namespace {

// A parking lot's bays: two rows this far either side of the block's middle, each bay this long.
constexpr float kLotBayRow_m = 12.0f;
constexpr float kLotBayLength_m = 5.5f;

// Placement for engine::append, which merges small pieces into one mesh; the translation is in the
// frame of the part that will hold the mesh.
glm::mat4 at(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }

// Adds an invisible collider as its own child, so the box is centred on the child's position. It
// draws nothing; the caller adds the visible part separately with the same size and centre.
void static_box(engine::SceneObject& parent, const std::string& name, glm::vec3 size, glm::vec3 centre) {
  engine::SceneObject& o = parent.create_child(name);
  o.transform().local_position = centre;
  auto& box = o.add_component<engine::BoxCollider>();
  box.size = size;
}

// Windows as darker bands on each storey, so a box reads as a building.
engine::Mesh building_mesh(glm::vec3 size, glm::vec3 colour) {
  // The box is centred on its own origin, so heights here run from -size.y/2 to +size.y/2 and the
  // caller has to lift the building by half its height. Storeys are 3.2 m: a 10 m building gets
  // int(3.125) = 3 bands, their middles 1.76, 4.96 and 8.16 m above the ground.
  engine::Mesh m = engine::make_box(size, glm::vec4(colour, 1.0f));
  const glm::vec4 glass(colour * 0.35f + glm::vec3(0.05f, 0.07f, 0.1f), 1.0f);
  const int floors = std::max(1, static_cast<int>(size.y / 3.2f));
  for (int f = 0; f < floors; ++f) {
    const float y = -size.y * 0.5f + 3.2f * (static_cast<float>(f) + 0.55f);
    // Only reached by buildings under 2.56 m: they still count as one storey, but its band at 1.76
    // m would lie within 0.8 m of the top, so they stay windowless. window_glow_mesh repeats this
    // test and the storey formula; change both together or the lit panes leave their bands.
    if (y > size.y * 0.5f - 0.8f) break;
    m = [&] {
      engine::Mesh out = std::move(m);
      // Each band is a box slightly larger than the building in one direction and only 90% of it
      // in the other, so it shows 2 cm proud of two opposite walls and leaves plain wall at the
      // corners. The second box does the same for the other pair of walls.
      engine::append(out, engine::make_box({size.x + 0.04f, 1.3f, size.z * 0.9f}, glass), at({0, y, 0}));
      engine::append(out, engine::make_box({size.x * 0.9f, 1.3f, size.z + 0.04f}, glass), at({0, y, 0}));
      return out;
    }();
  }
  // A roof slab 0.4 m thick resting on the top and overhanging by 1% on each side. It lies above
  // size.y, so the building's collider does not include it.
  engine::append(m, engine::make_box({size.x * 1.02f, 0.4f, size.z * 1.02f}, glm::vec4(colour * 0.8f, 1.0f)),
                 at({0, size.y * 0.5f + 0.2f, 0}));
  return m;
}

// The lit windows of a building at night: some panes of each storey's band, picked by a hash of the
// building's place so the city looks the same every night. Each pane is one flat quad standing a
// little off the band (far enough that the depth test keeps them apart even across the city) and
// as wide as its share of the band allows, so none reaches round a corner.
engine::Mesh window_glow_mesh(glm::vec3 size, glm::vec2 place) {
  engine::Mesh m;
  const int floors = std::max(1, static_cast<int>(size.y / 3.2f));
  auto lit_pane = [&](int floor, int face, int k) {
    // Absolute values come first because converting a negative float to unsigned is undefined; the
    // multiplication may then wrap, which unsigned arithmetic allows. The seed depends only on
    // place, floor, face and pane, never on a random generator, so rebuilding the city gives the
    // same windows.
    const auto h = static_cast<unsigned>(std::abs(place.x) * 31.0f + std::abs(place.y) * 17.0f) * 2654435761u +
                   static_cast<unsigned>(floor * 131 + face * 37 + k * 7);
    return (h >> 7) % 5 < 2;
  };
  const glm::vec4 warm(0.8f, 0.6f, 0.32f, 1.0f);
  // Must match the 0.04 m that building_mesh adds to its bands, half of it on each side; a thicker
  // band there would swallow the panes.
  constexpr float kBandOut_m = 0.02f;   // the window band stands this far off the wall
  constexpr float kPaneOut_m = 0.07f;   // the lit pane this far
  for (int f = 0; f < floors; ++f) {
    const float y = -size.y * 0.5f + 3.2f * (static_cast<float>(f) + 0.55f);
    if (y > size.y * 0.5f - 0.8f) break;
    for (int face = 0; face < 4; ++face) {
      // Faces 0 and 1 are the -x and +x walls, whose panes run along z; faces 2 and 3 are the -z
      // and +z walls, whose panes run along x.
      const bool along_z = face < 2;
      const float sign = face % 2 ? 1.0f : -1.0f;
      const float span = (along_z ? size.z : size.x) * 0.9f;
      const int panes = std::max(1, static_cast<int>(span / 2.6f));
      const float share = span / static_cast<float>(panes);
      // A 10 m wall has a 9 m band, so int(9 / 2.6) = 3 panes with a 3 m share each, and the width
      // is capped at 0.9 m either side of the middle. Only a band shorter than 2.2 m narrows its
      // single pane, and one of 0.6 m or less gets none.
      const float half_w = std::min(0.9f, share * 0.5f - 0.2f);
      if (half_w <= 0.1f) continue;
      const glm::vec3 normal = along_z ? glm::vec3(sign, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, sign);
      const glm::vec3 across = along_z ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
      const float out = (along_z ? size.x : size.z) * 0.5f + kBandOut_m + kPaneOut_m;
      for (int k = 0; k < panes; ++k) {
        if (!lit_pane(f, face, k)) continue;
        const float t = -span * 0.5f + share * (static_cast<float>(k) + 0.5f);
        const glm::vec3 centre = normal * out + across * t + glm::vec3(0.0f, y, 0.0f);
        // Taken before the four corners are added, so the two triangles index this pane's own
        // vertices in the shared mesh.
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
          m.positions.push_back(centre + across * (corner.x * half_w) + glm::vec3(0.0f, corner.y * 0.5f, 0.0f));
          m.normals.push_back(normal);
          m.uvs.emplace_back(0.0f);
          m.colors.push_back(warm);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      }
    }
  }
  return m;
}

// Draws the whole street grid as two merged meshes, asphalt and markings, with the coordinates of
// the root's frame baked into the vertices; that is why both parts sit at zero. A grid of n blocks
// has n + 1 streets along that axis, hence the extra street width in the spans and the <= in the
// street loops.
void build_streets(engine::SceneObject& root, const CityData& city) {
  const StreetGrid& g = city.grid;
  const float span_x = g.pitch_m() * g.blocks_x + g.street_width_m;
  const float span_z = g.pitch_m() * g.blocks_z + g.street_width_m;
  const glm::vec3 centre{g.origin_m.x + g.pitch_m() * g.blocks_x * 0.5f, 0.0f,
                         g.origin_m.y + g.pitch_m() * g.blocks_z * 0.5f};

  engine::SceneObject& ground = root.create_child("Ground");
  auto& box = ground.add_component<engine::BoxCollider>();
  // The box is 2 m thick and centred 1 m down, so its top is exactly y = 0, the level of the
  // asphalt. It is the only collider made for the ground and streets, and it reaches 100 m beyond
  // the outermost streets on every side.
  box.size = {span_x + 200.0f, 2.0f, span_z + 200.0f};
  box.center = {centre.x, -1.0f, centre.z};
  add_part(ground, "Grass", engine::make_plane(span_x + 200.0f, span_z + 200.0f), lit("Grass", city.ground_colour),
           {centre.x, -0.02f, centre.z}, true);

  engine::Mesh roads, marks;
  for (int i = 0; i <= g.blocks_x; ++i) {
    const float x = g.street_centre_x(i);
    engine::append(roads, engine::make_plane(g.street_width_m, span_z), at({x, 0.0f, centre.z}));
  }
  for (int j = 0; j <= g.blocks_z; ++j) {
    const float z = g.street_centre_z(j);
    // The streets along x lie 1 mm above those along z. At the junctions the two overlap, and at
    // equal height they would flicker against each other.
    engine::append(roads, engine::make_plane(span_x, g.street_width_m), at({centre.x, 0.001f, z}));
  }
  // Centre lines (double yellow) and dashed lane lines, broken at the junctions.
  const glm::vec4 white(0.92f, 0.92f, 0.9f, 1.0f), yellow(0.95f, 0.8f, 0.1f, 1.0f);
  const float half_street = g.street_width_m * 0.5f;
  for (int i = 0; i <= g.blocks_x; ++i) {
    for (int j = 0; j < g.blocks_z; ++j) {
      const float x = g.street_centre_x(i);
      // The stretch between two junctions: from the far edge of one cross street to the near edge
      // of the next, so no line is painted across a junction.
      const float z0 = g.street_centre_z(j) + half_street, z1 = g.street_centre_z(j + 1) - half_street;
      const float mid = (z0 + z1) * 0.5f, len = z1 - z0;
      for (float dx : {-0.12f, 0.12f})
        engine::append(marks, engine::make_box({0.12f, 0.01f, len}, yellow), at({x + dx, 0.005f, mid}));
      // z is where a dash starts, so its 3 m box is centred 1.5 m further on. With 60 m between
      // junctions the dashes start 1.5, 7.5 and so on up to 55.5 m along, ten in all, with 3 m
      // gaps.
      for (float z = z0 + 1.5f; z < z1 - 1.5f; z += 6.0f) {
        for (float dx : {-g.lane_width_m, g.lane_width_m})
          engine::append(marks, engine::make_box({0.12f, 0.01f, 3.0f}, white), at({x + dx, 0.005f, z + 1.5f}));
      }
    }
  }
  // The same markings for the streets along x, with the roles of x and z swapped.
  for (int j = 0; j <= g.blocks_z; ++j) {
    for (int i = 0; i < g.blocks_x; ++i) {
      const float z = g.street_centre_z(j);
      const float x0 = g.street_centre_x(i) + half_street, x1 = g.street_centre_x(i + 1) - half_street;
      const float mid = (x0 + x1) * 0.5f, len = x1 - x0;
      for (float dz : {-0.12f, 0.12f})
        engine::append(marks, engine::make_box({len, 0.01f, 0.12f}, yellow), at({mid, 0.005f, z + dz}));
      for (float x = x0 + 1.5f; x < x1 - 1.5f; x += 6.0f) {
        for (float dz : {-g.lane_width_m, g.lane_width_m})
          engine::append(marks, engine::make_box({3.0f, 0.01f, 0.12f}, white), at({x + 1.5f, 0.005f, z + dz}));
      }
    }
  }
  engine::SceneObject& streets = root.create_child("Streets");
  add_part(streets, "Asphalt", std::move(roads), lit("Asphalt", city.road_colour), {0.0f, 0.0f, 0.0f}, true);
  add_part(streets, "Markings", std::move(marks), lit("Markings", glm::vec3(1.0f)), {0.0f, 0.0f, 0.0f}, true);
}

// Builds one block as an object placed at the block's centre, so everything inside, including the
// building offsets from the data, is relative to that centre. All kinds get pavement, floor and
// their listed buildings; the chain at the end adds what belongs to one kind only.
void build_block(engine::SceneObject& parent, const CityData& city, const Block& b,
                 const std::shared_ptr<engine::Material>& window_glow) {
  const StreetGrid& g = city.grid;
  const glm::vec2 c = g.block_centre(b.i, b.j);
  engine::SceneObject& block = parent.create_child(std::string("Block ") + block_kind_name(b.kind));
  block.transform().local_position = {c.x, 0.0f, c.y};
  const float s = g.block_size_m, pw = g.pavement_width_m, kh = g.kerb_height_m;

  // Pavement ring with its kerb: visual only, the car's wheels ride over it.
  engine::Mesh pave;
  const glm::vec4 stone(city.pavement_colour, 1.0f), kerb(city.pavement_colour * 0.8f, 1.0f);
  for (int side = 0; side < 4; ++side) {
    const bool along_x = side < 2;
    const float sign = side % 2 ? 1.0f : -1.0f;
    // The two sides along x run the block's full length and the two along z are shortened by a
    // pavement width at each end, so the slabs meet at the corners without overlapping.
    const glm::vec3 size = along_x ? glm::vec3(s, kh, pw) : glm::vec3(pw, kh, s - 2 * pw);
    const glm::vec3 pos =
        along_x ? glm::vec3(0, kh * 0.5f, sign * (s - pw) * 0.5f) : glm::vec3(sign * (s - pw) * 0.5f, kh * 0.5f, 0);
    engine::append(pave, engine::make_box(size, stone), at(pos));
    // The kerb is 2 cm taller than the pavement but centred at the same height, so its top stands
    // 1 cm clear of the paving and does not flicker with it.
    const glm::vec3 ksize = along_x ? glm::vec3(s, kh + 0.02f, 0.2f) : glm::vec3(0.2f, kh + 0.02f, s);
    const glm::vec3 kpos =
        along_x ? glm::vec3(0, kh * 0.5f, sign * (s * 0.5f - 0.1f)) : glm::vec3(sign * (s * 0.5f - 0.1f), kh * 0.5f, 0);
    engine::append(pave, engine::make_box(ksize, kerb), at(kpos));
  }
  add_part(block, "Pavement", std::move(pave), lit("Pavement", glm::vec3(1.0f)), {0.0f, 0.0f, 0.0f}, true);

  // The block's own floor.
  glm::vec3 floor_colour = city.pavement_colour * 0.9f;
  if (b.kind == BlockKind::park) floor_colour = {0.25f, 0.45f, 0.22f};
  // These are the kinds is_car_park lists; a new kind of car park has to be added in both places
  // to get both the asphalt floor and the yard lamps.
  if (b.kind == BlockKind::parking_lot || b.kind == BlockKind::police_station || b.kind == BlockKind::garages)
    floor_colour = city.road_colour * 1.25f;
  if (b.kind == BlockKind::construction) floor_colour = {0.45f, 0.38f, 0.3f};
  add_part(block, "Floor", engine::make_plane(s - 2 * pw, s - 2 * pw), lit("BlockFloor", floor_colour),
           {0.0f, 0.01f, 0.0f}, true);

  for (const Building& h : b.buildings) {
    engine::SceneObject& o =
        add_part(block, "Building", building_mesh(h.size_m, h.colour), lit("Building", glm::vec3(1.0f)),
                 {h.offset_m.x, h.size_m.y * 0.5f, h.offset_m.y}, true);
    auto& box = o.add_component<engine::BoxCollider>();
    box.size = h.size_m;
    // Hashed with the building's place in the city rather than its offset in the block; otherwise
    // blocks with the same layout would light the same windows.
    engine::Mesh glow_panes = window_glow_mesh(h.size_m, c + h.offset_m);
    // The mesh is empty when the building is too small for panes or the hash lit none, and then no
    // part is made.
    if (!glow_panes.positions.empty()) {
      add_part(o, "LitWindows", std::move(glow_panes), window_glow, {0.0f, 0.0f, 0.0f}, true)
          .get_component<engine::MeshRenderer>()
          ->cast_shadows = false;
    }
  }

  const glm::vec4 line(0.92f, 0.92f, 0.9f, 1.0f);
  if (b.kind == BlockKind::parking_lot) {
    engine::Mesh bays;
    for (int k = 0; k <= 13; ++k) {
      const float x = -14.0f - 1.35f + 2.7f * static_cast<float>(k) - 0.0f;
      for (float z : {kLotBayRow_m, -kLotBayRow_m})
        engine::append(bays, engine::make_box({0.1f, 0.01f, kLotBayLength_m}, line), at({x, 0.02f, z}));
    }
    add_part(block, "BayLines", std::move(bays), lit("Paint", glm::vec3(1.0f)), {0.0f, 0.0f, 0.0f}, true);
  } else if (b.kind == BlockKind::police_station) {
    engine::Mesh bays;
    // Sixteen lines from x = -20.25 to 20.25, symmetric about the block's middle, bound fifteen
    // bays in a single row.
    for (int k = 0; k <= 15; ++k) {
      engine::append(bays, engine::make_box({0.1f, 0.01f, 5.5f}, line),
                     at({-20.25f + 2.7f * static_cast<float>(k), 0.02f, 1.5f}));
    }
    // A blue 6 m square painted in the yard, set slightly lower than the bay lines but above the
    // floor.
    engine::append(bays, engine::make_box({6.0f, 0.01f, 6.0f}, {0.15f, 0.25f, 0.6f, 1.0f}),
                   at({-17.0f, 0.015f, -16.0f}));
    add_part(block, "YardLines", std::move(bays), lit("Paint", glm::vec3(1.0f)), {0.0f, 0.0f, 0.0f}, true);
    // The station sign and its blue lamp above the door.
    add_part(block, "Sign", engine::make_box({10.0f, 1.2f, 0.2f}), lit("Sign", {0.1f, 0.2f, 0.6f}), {0.0f, 9.0f, 8.3f},
             true);
    engine::SceneObject& lamp = add_part(block, "StationLamp", engine::make_box({0.6f, 0.6f, 0.6f}),
                                         glow("StationLamp", {0.2f, 0.4f, 1.0f}), {0.0f, 4.0f, 8.2f});
    // A real point light. The street, yard and wall lamps have none: they consist of a glowing
    // head and a pool mesh laid on the ground.
    auto& light = lamp.add_component<engine::Light>();
    light.type = engine::LightType::point;
    light.color = {0.4f, 0.6f, 1.0f, 1.0f};
    light.range = 14.0f;
  } else if (b.kind == BlockKind::harbour) {
    // The water covers z = 2 to 26 and lies 2 cm above the block's floor, which continues
    // underneath. The quay edge, 0.3 m high, straddles the near shoreline at z = 2 and hides the
    // seam.
    add_part(block, "Sea", engine::make_plane(s, 24.0f), lit("Sea", {0.08f, 0.25f, 0.4f}), {0.0f, 0.03f, 14.0f}, true);
    add_part(block, "QuayEdge", engine::make_box({s - 2 * pw, 0.3f, 0.5f}), lit("Quay", {0.5f, 0.48f, 0.45f}),
             {0.0f, 0.15f, 1.8f}, true);
  } else if (b.kind == BlockKind::construction) {
    // A fence round the back and sides; the site is entered from the south.
    auto fence = lit("Fence", {0.85f, 0.5f, 0.1f});
    for (float sx : {-1.0f, 1.0f}) {
      add_part(block, "FenceSide", engine::make_box({0.15f, 1.8f, s - 2 * pw}), fence,
               {sx * (s * 0.5f - pw - 0.2f), 0.9f, 0.0f}, true);
      // The fence is drawn by one object and blocked by another, so size and position are written
      // twice and must be changed together.
      static_box(block, "FenceSideCollider", {0.15f, 1.8f, s - 2 * pw}, {sx * (s * 0.5f - pw - 0.2f), 0.9f, 0.0f});
    }
    add_part(block, "FenceBack", engine::make_box({s - 2 * pw, 1.8f, 0.15f}), fence, {0.0f, 0.9f, s * 0.5f - pw - 0.2f},
             true);
    static_box(block, "FenceBackCollider", {s - 2 * pw, 1.8f, 0.15f}, {0.0f, 0.9f, s * 0.5f - pw - 0.2f});
    add_part(block, "Crane", engine::make_box({1.0f, 30.0f, 1.0f}), lit("Crane", {0.95f, 0.75f, 0.1f}),
             {-12.0f, 15.0f, 16.0f}, true);
    // The jib spans x = -17 to 9 at the top of the 30 m mast, which stands at x = -12: a short arm
    // of 5 m and a long one of 21 m.
    add_part(block, "Jib", engine::make_box({26.0f, 1.0f, 1.0f}), lit("Crane", {0.95f, 0.75f, 0.1f}),
             {-4.0f, 30.0f, 16.0f}, true);
  } else if (b.kind == BlockKind::park) {
    // The quarter turn about z takes the x axis to y, so a thin disc built about x lies flat as
    // the water's surface.
    add_part(block, "Pond", engine::make_cylinder(8.0f, 0.05f, 24), lit("Pond", {0.1f, 0.3f, 0.45f}),
             {0.0f, 0.03f, 0.0f}, true)
        .transform()
        .set_local_euler_degrees({0.0f, 0.0f, 90.0f});
  }
}

bool is_car_park(BlockKind kind) {
  return kind == BlockKind::parking_lot || kind == BlockKind::police_station || kind == BlockKind::garages;
}

// Filled by position in build_furniture, and the three materials have the same type, so reordering
// the fields would still compile but swap the materials.
struct LampParts {
  std::shared_ptr<const engine::Mesh> pole, head;
  std::shared_ptr<engine::Material> plain, head_glow, pool_glow;
};

// A car park is lit from its own edges and from the walls round it, not only by the street lamps
// outside: poles on the inner half of the pavement ring lean over the yard, lamps on each wall that
// faces the yard hang above its bays, and each throws a wide pool inward. Nothing stands in a
// gateway or inside a building.
void add_car_park_lamps(engine::SceneObject& furniture, const CityData& city, const Block& b, const LampParts& parts) {
  const StreetGrid& g = city.grid;
  const glm::vec2 c = g.block_centre(b.i, b.j);
  const float inner = g.block_size_m * 0.5f - g.pavement_width_m;
  auto pool_mesh = std::make_shared<engine::Mesh>(light_pool_mesh(city.car_park_pool_radius_m, {0.52f, 0.41f, 0.26f}));
  // Tests a point against each building's footprint grown by the margin. The footprints are taken
  // as aligned with the axes, and local.y is compared with the size along z.
  auto clear_of_buildings = [&](glm::vec2 local, float margin) {
    for (const Building& h : b.buildings) {
      const glm::vec2 half = glm::vec2(h.size_m.x, h.size_m.z) * 0.5f + margin;
      if (std::abs(local.x - h.offset_m.x) < half.x && std::abs(local.y - h.offset_m.y) < half.y) return false;
    }
    return true;
  };
  // Wall lamps are floodlights: from higher up they light a wider pool further out into the yard.
  auto flood_mesh =
      std::make_shared<engine::Mesh>(light_pool_mesh(city.car_park_pool_radius_m * 1.5f, {0.45f, 0.36f, 0.23f}));
  // Lamps hang under the city-wide furniture object, not under the block, so the block's centre is
  // added here. The inward direction is the way the head leans and the pool is thrown, and reach
  // is how far the pool's centre lies from the lamp. These lamps get no collider, unlike the
  // street lamps.
  auto lamp = [&](glm::vec2 local, glm::vec2 inward, float height, bool pole, float reach) {
    engine::SceneObject& o = furniture.create_child(pole ? "YardLamp" : "WallLamp");
    const glm::vec2 p = c + local;
    o.transform().local_position = {p.x, 0.0f, p.y};
    if (pole) {
      engine::SceneObject& pl = o.create_child("Pole");
      pl.transform().local_position = {0.0f, 2.75f, 0.0f};
      pl.add_component<engine::MeshRenderer>(parts.pole, parts.plain, true);
    }
    engine::SceneObject& hd = o.create_child("Head");
    hd.transform().local_position = {inward.x * 0.5f, height, inward.y * 0.5f};
    hd.add_component<engine::MeshRenderer>(parts.head, parts.head_glow, true);
    engine::SceneObject& pool = o.create_child("LightPool");
    pool.transform().local_position = {inward.x * reach, 0.025f, inward.y * reach};
    auto& pr = pool.add_component<engine::MeshRenderer>(pole ? pool_mesh : flood_mesh, parts.pool_glow, true);
    pr.cast_shadows = false;
    pr.receive_shadows = false;
  };
  const float spacing = city.car_park_lamp_spacing_m;
  for (int side = 0; side < 4; ++side) {
    const glm::vec2 dir = side < 2 ? glm::vec2(1, 0) : glm::vec2(0, 1);
    const glm::vec2 out = side < 2 ? glm::vec2(0, side % 2 ? 1 : -1) : glm::vec2(side % 2 ? 1 : -1, 0);
    // The row is centred on the side. With inner = 26 and a spacing of 12, int(44 / 12) + 1 gives
    // 4 lamps at -18, -6, 6 and 18; the middle two fall in the gate and are skipped. The spacing
    // must be above zero, here and in the lot's loop below, which would otherwise never end.
    const int count = std::max(1, static_cast<int>((2.0f * inner - 8.0f) / spacing) + 1);
    const float first = -(static_cast<float>(count) - 1.0f) * spacing * 0.5f;
    for (int k = 0; k < count; ++k) {
      const float t = first + spacing * static_cast<float>(k);
      if (std::abs(t) < 7.0f) continue;  // the block's gate
      const glm::vec2 local = dir * t + out * (inner + 0.6f);
      if (clear_of_buildings(local, 1.0f)) lamp(local, -out, 5.5f, true, city.car_park_pool_radius_m * 0.6f);
    }
  }
  // A lot's two rows of bays get a row of lamps each at their far ends, leaning over the bays.
  if (b.kind == BlockKind::parking_lot) {
    for (float row : {-1.0f, 1.0f}) {
      for (float x = -12.0f; x <= 22.0f; x += spacing * 0.6f) {
        // The poles stand 0.7 m beyond the bays' far ends, at 12 + 2.75 + 0.7 = 15.45 m from the
        // middle, and their reach of 3.45 m brings the pool back onto the row's centre line at 12
        // m.
        const glm::vec2 local{x, row * (kLotBayRow_m + kLotBayLength_m * 0.5f + 0.7f)};
        if (clear_of_buildings(local, 1.0f)) lamp(local, {0.0f, -row}, 5.5f, true, kLotBayLength_m * 0.5f + 0.7f);
      }
    }
  }
  for (const Building& h : b.buildings) {
    for (int side = 0; side < 4; ++side) {
      const glm::vec2 out = side < 2 ? glm::vec2(0, side % 2 ? 1 : -1) : glm::vec2(side % 2 ? 1 : -1, 0);
      const glm::vec2 along = side < 2 ? glm::vec2(1, 0) : glm::vec2(0, 1);
      const float half_out = side < 2 ? h.size_m.z * 0.5f : h.size_m.x * 0.5f;
      const float half_along = side < 2 ? h.size_m.x * 0.5f : h.size_m.z * 0.5f;
      const glm::vec2 face = h.offset_m + out * (half_out + 0.3f);
      // Only walls that look onto the yard, long enough to carry a lamp, and low ones are skipped.
      if (glm::dot(out, -h.offset_m) <= 0.0f || half_along < 4.0f || h.size_m.y < 4.5f) continue;
      const int count = std::max(1, static_cast<int>((2.0f * half_along - 4.0f) / spacing) + 1);
      const float first = -(static_cast<float>(count) - 1.0f) * spacing * 0.5f;
      for (int k = 0; k < count; ++k) {
        const glm::vec2 local = face + along * (first + spacing * static_cast<float>(k));
        // A long wall can extend past the yard, so lamps that would hang over the pavement ring
        // are dropped. clear_of_buildings cannot be used here: the lamp is 0.3 m from its own
        // wall, and the 1 m margin would reject it.
        if (std::abs(local.x) > inner || std::abs(local.y) > inner) continue;
        lamp(local, out, std::min(4.5f, h.size_m.y - 0.8f), false, city.car_park_pool_radius_m * 1.2f);
      }
    }
  }
}

// Lines the pavements with trees and street lamps, then hands the same meshes and materials to
// add_car_park_lamps for blocks that are car parks. Everything is placed in the city's frame under
// one object.
void build_furniture(engine::SceneObject& root, const CityData& city,
                     const std::shared_ptr<engine::Material>& night_glow) {
  const StreetGrid& g = city.grid;
  engine::SceneObject& furniture = root.create_child("Furniture");
  auto trunk = std::make_shared<engine::Mesh>(engine::make_box({0.3f, 2.4f, 0.3f}, {0.4f, 0.28f, 0.18f, 1.0f}));
  auto crown = std::make_shared<engine::Mesh>(engine::make_sphere(1.6f, 6, 10, {0.2f, 0.45f, 0.18f, 1.0f}));
  auto pole = std::make_shared<engine::Mesh>(engine::make_box({0.15f, 5.5f, 0.15f}, {0.25f, 0.25f, 0.27f, 1.0f}));
  auto head = std::make_shared<engine::Mesh>(engine::make_box({0.5f, 0.15f, 0.9f}, {1.0f, 0.9f, 0.7f, 1.0f}));
  auto plain = lit("Furniture", glm::vec3(1.0f));
  auto lamp_glow = glow("LampHead", {1.0f, 0.88f, 0.6f});
  auto pool_mesh = std::make_shared<engine::Mesh>(light_pool_mesh(6.0f, {0.8f, 0.62f, 0.38f}));
  // The middle line of the pavement, measured from the block's centre. Trees stand 0.2 and lamps
  // 0.35 of the pavement's width further out, so on a 4 m pavement they are 1.2 m and 0.6 m from
  // its outer edge.
  const float edge = g.block_size_m * 0.5f - g.pavement_width_m * 0.5f;
  for (const Block& b : city.blocks) {
    const glm::vec2 c = g.block_centre(b.i, b.j);
    const bool leafy = b.kind != BlockKind::harbour && b.kind != BlockKind::construction;
    for (int side = 0; side < 4; ++side) {
      const glm::vec2 dir = side < 2 ? glm::vec2(1, 0) : glm::vec2(0, 1);
      const glm::vec2 normal = side < 2 ? glm::vec2(0, side % 2 ? 1 : -1) : glm::vec2(side % 2 ? 1 : -1, 0);
      // Furniture stands on the pavement's outer half, leaving the block's driveways clear.
      const float spacing = leafy ? city.tree_spacing_m : city.lamp_spacing_m;
      for (float t = -edge + 4.0f; t <= edge - 4.0f; t += spacing) {
        const glm::vec2 p = c + dir * t + normal * (edge + g.pavement_width_m * 0.2f);
        if (std::abs(t) < 6.0f) continue;  // the block's gate
        if (leafy) {
          engine::SceneObject& tree = furniture.create_child("Tree");
          tree.transform().local_position = {p.x, 0.0f, p.y};
          engine::SceneObject& tk = tree.create_child("Trunk");
          tk.transform().local_position = {0.0f, 1.2f, 0.0f};
          tk.add_component<engine::MeshRenderer>(trunk, plain, true);
          engine::SceneObject& cr = tree.create_child("Crown");
          cr.transform().local_position = {0.0f, 3.4f, 0.0f};
          cr.add_component<engine::MeshRenderer>(crown, plain, true);
          // Only the trunk is solid; the crown, which starts 1.8 m above the ground, has no
          // collider.
          auto& box = tree.add_component<engine::BoxCollider>();
          box.size = {0.35f, 2.4f, 0.35f};
          box.center = {0.0f, 1.2f, 0.0f};
        }
      }
      // Counted from one end of the side, not from its middle: with edge = 28 and a spacing of 18,
      // t is -18, 0 and 18, and the lamp at 0 is dropped for the gate. The spacing must be above
      // zero or the loop never ends.
      for (float t = -edge + 10.0f; t <= edge - 4.0f; t += city.lamp_spacing_m) {
        const glm::vec2 p = c + dir * t + normal * (edge + g.pavement_width_m * 0.35f);
        if (std::abs(t) < 6.0f) continue;
        engine::SceneObject& lamp = furniture.create_child("StreetLamp");
        lamp.transform().local_position = {p.x, 0.0f, p.y};
        engine::SceneObject& pl = lamp.create_child("Pole");
        pl.transform().local_position = {0.0f, 2.75f, 0.0f};
        pl.add_component<engine::MeshRenderer>(pole, plain, true);
        engine::SceneObject& hd = lamp.create_child("Head");
        hd.transform().local_position = {normal.x * 0.5f, 5.5f, normal.y * 0.5f};
        hd.add_component<engine::MeshRenderer>(head, lamp_glow, true);
        auto& box = lamp.add_component<engine::BoxCollider>();
        box.size = {0.2f, 5.5f, 0.2f};
        box.center = {0.0f, 2.75f, 0.0f};
        // The pool it throws on the road, out from the kerb under its head.
        engine::SceneObject& pool = lamp.create_child("LightPool");
        pool.transform().local_position = {normal.x * 3.2f, 0.02f, normal.y * 3.2f};
        auto& pr = pool.add_component<engine::MeshRenderer>(pool_mesh, night_glow, true);
        pr.cast_shadows = false;
        pr.receive_shadows = false;
      }
    }
    if (is_car_park(b.kind)) add_car_park_lamps(furniture, city, b, {pole, head, plain, lamp_glow, night_glow});
  }
}

}  // namespace

// Loads everything even after a refusal, so one run reports all problems together. A refused
// vehicle, city or settings file leaves that member at its default and clears core_ok.
std::shared_ptr<const ContentSet> load_content(const std::string& data_dir) {
  auto set = std::make_shared<ContentSet>();
  auto append = [&](const Problems& p) { set->problems.insert(set->problems.end(), p.begin(), p.end()); };
  auto vehicles = load_vehicles(data_dir);
  auto city = load_city(data_dir);
  auto settings = load_settings(data_dir);
  append(vehicles.problems);
  append(city.problems);
  append(settings.problems);
  set->core_ok = vehicles.ok() && city.ok() && settings.ok();
  if (vehicles.ok()) set->catalogue = *vehicles.value;
  if (city.ok()) set->city = *city.value;
  if (settings.ok()) set->settings = *settings.value;
  for (int i = 0; i < kLevelCount; ++i) {
    // Levels get the catalogue only if the vehicles loaded; otherwise a null pointer is passed,
    // not an empty catalogue. This is why the vehicles must be stored in the set before this loop.
    auto level = load_level(data_dir, i, vehicles.ok() ? &set->catalogue : nullptr);
    append(level.problems);
    // A refused level still takes its slot as an empty optional, so the index in the vector
    // remains the level's number.
    set->levels.push_back(level.ok() ? std::move(level.value) : std::nullopt);
  }
  for (const Problem& p : set->problems) engine::log_error("data refused: " + p.line());
  return set;
}

// Builds the whole city under one object and returns its root. The content must outlive the
// scene's traffic, because the car factory set below keeps pointers into its catalogue.
engine::SceneObject& build_city(engine::Scene& scene, const ContentSet& content) {
  engine::SceneObject& city = scene.create_object("City");
  engine::SceneObject& levels = city.create_child("Levels");
  auto looks = std::make_shared<CarLooks>();
  for (int i = 0; i < static_cast<int>(content.levels.size()); ++i) {
    // A valid level is still refused when the core data is not complete, since building it needs
    // the catalogue and the settings.
    if (content.level_ok(i) && content.core_ok) {
      build_level(levels, *content.levels[static_cast<std::size_t>(i)], content.catalogue, *looks,
                  content.settings.feel);
    } else {
      build_refused_level(levels, i);
    }
  }
  engine::SceneObject& traffic_group = city.create_child("Traffic");
  auto& traffic = traffic_group.add_component<kit::Traffic>();
  for (const TrafficLoop& loop : content.city.traffic) {
    kit::TrafficLane lane;
    for (glm::vec2 p : loop.points_m) lane.points.emplace_back(p.x, 0.0f, p.y);
    lane.cars = loop.cars;
    lane.speed_kmh = loop.speed_kmh;
    traffic.lanes.push_back(std::move(lane));
  }
  // Traffic drives the kit's cars dressed as the city's own: three looks (a model in a paint)
  // repeated, so the renderer draws each look's cars at once.
  std::vector<const VehicleData*> models;
  for (const VehicleData& v : content.catalogue.civilians) {
    if (v.body_size_m.z <= 5.6f) models.push_back(&v);
  }
  // With no model short enough the factory is not set at all, which also keeps the modulo
  // operations inside it from dividing by zero.
  if (!models.empty()) {
    const std::vector<glm::vec3> paints = content.city.parked_car_colours.empty()
                                              ? std::vector<glm::vec3>{glm::vec3(0.8f)}
                                              : content.city.parked_car_colours;
    // Called later by the traffic, after this function has returned, so it captures by value: the
    // shared pointer keeps the looks alive, and the paints are copied. The models are copied only
    // as pointers.
    traffic.make_car = [looks, models, paints](engine::SceneObject& parent, int index) -> engine::SceneObject& {
      const auto i = static_cast<std::size_t>(index);
      kit::VehicleController& car = kit::build_vehicle(parent, kit::VehicleSettings{},
                                                       "TrafficCar" + std::to_string(index), glm::vec3(0.0f), 0.0f);
      // Index 4 with five models and four paints: look 4 % 3 = 1, model 2, paint 3. Index 7 gives
      // the same look and so the same meshes. Stepping by 2 and 3 spreads the looks over both
      // lists.
      const std::size_t look = i % std::min<std::size_t>(3, models.size());
      dress_traffic_car(car.object(), *looks, *models[(look * 2) % models.size()], paints[(look * 3) % paints.size()]);
      return car.object();
    };
  }
  build_streets(city, content.city);
  engine::SceneObject& blocks = city.create_child("Blocks");
  // Made once outside the loop so that the lit windows of all blocks share a single material.
  auto window_glow = night_glow("LitWindows", glm::vec3(1.0f));
  for (const Block& b : content.city.blocks) build_block(blocks, content.city, b, window_glow);
  build_furniture(city, content.city, night_glow("LampPool", glm::vec3(1.0f)));
  return city;
}

engine::SceneObject& build_arrow(engine::Scene& scene) {
  engine::SceneObject& arrow = scene.create_object("Arrow");
  // The outline goes round from the tail's left corner and its order must be kept: a shaft 0.5 m
  // wide, a head 1.1 m wide and the tip at y = 0.75.
  engine::Mesh mesh = engine::make_extruded(
      {{-0.25f, -0.6f}, {0.25f, -0.6f}, {0.25f, 0.1f}, {0.55f, 0.1f}, {0.0f, 0.75f}, {-0.55f, 0.1f}, {-0.25f, 0.1f}},
      0.12f, {0.2f, 1.0f, 0.3f, 1.0f});
  // The outline is drawn in x/y; lay it flat so it points along +z. The arrow's root sits where the
  // game mounts it on the car, at about roof height; the shape floats a metre above that, so it is
  // never seen inside the cabin through the glass.
  engine::SceneObject& shape =
      add_part(arrow, "Shape", std::move(mesh), glow("Arrow", glm::vec3(1.0f)), {0.0f, 1.0f, 0.0f});
  // A quarter turn about x takes +y to +z, so the tip ends 0.75 m ahead of the root and the tail
  // 0.6 m behind. The turn is on the child, which leaves the returned root's own rotation free for
  // aiming.
  shape.transform().set_local_euler_degrees({90.0f, 0.0f, 0.0f});
  shape.get_component<engine::MeshRenderer>()->cast_shadows = false;
  return arrow;
}

}  // namespace content
