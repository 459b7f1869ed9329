/*
 * Turns one level's data into a subtree of gates, bays, obstacles, trigger volumes and an optional
 * race opponent. build_level switches the level off first, then fills it group by group and hands
 * game::CityLevelCP pointers to the spawn, the chain and the opponent's controller. The chain
 * keeps the order of the data, and its elements start inactive. Triggers are told apart by the tag
 * on their object, while solid obstacles get a plain box collider. Levels have to be built in
 * index order, since a child's place in the container stands for its level number.
 */
#include "content/prefabs/level_prefab.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/prefabs/car_looks.h"
#include "content/prefabs/paint.h"
#include "content/prefabs/vehicle_feel.h"
#include "content/prefabs/vehicle_prefab.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/animator.h"
#include "game/levels/CityLevelCP.h"
#include "kit/ai_driver.h"
#include "kit/vehicle_controller.h"

namespace content {

namespace {

constexpr glm::vec3 kSpotYellow{1.0f, 0.92156863f, 0.015686275f};

// Pads to two digits: 3 gives "Level 03" and 12 gives "Level 12". snprintf cuts longer text at 15
// characters instead of running past the buffer.
std::string level_name(int index) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "Level %02d", index);
  return buf;
}

// The position is set in world space but the yaw is local, so data poses come out as written only
// under parents that are not rotated.
void place(engine::SceneObject& o, const Pose& p) {
  o.transform().set_position(p.position_m);
  o.transform().set_local_euler_degrees({0.0f, p.yaw_deg, 0.0f});
}

// The tag belongs to the object and not to the box, so a trigger with its own meaning needs its
// own object. That is why gates and finishes carry a separate Volume child.
engine::BoxCollider& trigger(engine::SceneObject& o, glm::vec3 size, glm::vec3 centre, const char* tag) {
  auto& box = o.add_component<engine::BoxCollider>();
  box.size = size;
  box.center = centre;
  box.is_trigger = true;
  o.tag = tag;
  return box;
}

engine::SceneObject& build_checkpoint(engine::SceneObject& parent, const ChainElement& e) {
  engine::SceneObject& cp = parent.create_child(e.name);
  place(cp, e.pose);
  // The posts stand on the ends of the width: a 6 m gate has them at x = -3 and x = 3. They are
  // 3.2 m tall and centred at 1.6 m, so their feet meet the ground.
  const float half = e.size_m.x * 0.5f;
  auto post = lit("GatePost", {0.95f, 0.95f, 0.95f});
  add_part(cp, "PostL", engine::make_box({0.25f, 3.2f, 0.25f}), post, {-half, 1.6f, 0.0f});
  add_part(cp, "PostR", engine::make_box({0.25f, 3.2f, 0.25f}), post, {half, 1.6f, 0.0f});
  add_part(cp, "Banner", engine::make_box({e.size_m.x, 0.6f, 0.12f}), glow("GateBanner", {0.1f, 0.45f, 1.0f}),
           {0.0f, 3.0f, 0.0f});
  add_part(cp, "Line", engine::make_box({e.size_m.x, 0.02f, 0.4f}), glow("GateLine", {0.2f, 0.6f, 1.0f}),
           {0.0f, 0.02f, 0.0f});
  engine::SceneObject& volume = cp.create_child("Volume");
  // size_m.y is the depth of the gate along its z axis, not a height; the volume is a fixed 3 m
  // tall and rests on the ground.
  trigger(volume, {e.size_m.x, 3.0f, e.size_m.y}, {0.0f, 1.5f, 0.0f}, "cp");
  return cp;
}

engine::Mesh bay_outline(glm::vec2 size) {
  const float t = 0.12f;
  engine::Mesh m;
  engine::append(m, engine::make_box({t, 0.02f, size.y}), glm::translate(glm::mat4(1.0f), {-size.x * 0.5f, 0, 0}));
  engine::append(m, engine::make_box({t, 0.02f, size.y}), glm::translate(glm::mat4(1.0f), {size.x * 0.5f, 0, 0}));
  // The end lines are longer by one line width to close the corners. In a bay 2.5 m wide the side
  // lines reach out to 1.31 m, and an end line of 2.62 m reaches just as far.
  engine::append(m, engine::make_box({size.x + t, 0.02f, t}), glm::translate(glm::mat4(1.0f), {0, 0, size.y * 0.5f}));
  engine::append(m, engine::make_box({size.x + t, 0.02f, t}), glm::translate(glm::mat4(1.0f), {0, 0, -size.y * 0.5f}));
  // A faint fill so the target reads from the driver's seat.
  engine::append(m, engine::make_box({size.x, 0.005f, size.y}, glm::vec4(1.0f, 1.0f, 1.0f, 0.35f)));
  return m;
}

engine::SceneObject& build_park_spot(engine::SceneObject& parent, const ChainElement& e) {
  engine::SceneObject& spot = parent.create_child(e.name);
  place(spot, e.pose);
  // glow makes a new material on each call, so this bay can be recoloured without touching the
  // lines of another bay.
  auto marking_mat = glow("SpotMarking", kSpotYellow);
  engine::SceneObject& marking = add_part(spot, "Marking", bay_outline(e.size_m), marking_mat, {0.0f, 0.03f, 0.0f});
  // Front is +z and right is +x. A corner span of 1.6 by 4 m puts FR at (0.8, 2) and RL at (-0.8,
  // -2) in x and z.
  const float hx = e.corner_span_m.x * 0.5f, hz = e.corner_span_m.y * 0.5f;
  const struct {
    const char* tag;
    glm::vec3 at;
  } corners[] = {{"FR", {hx, 0.0f, hz}}, {"FL", {-hx, 0.0f, hz}}, {"RR", {hx, 0.0f, -hz}}, {"RL", {-hx, 0.0f, -hz}}};
  for (const auto& c : corners) {
    engine::SceneObject& corner = marking.create_child(c.tag);
    // Raised by half a metre so the small trigger hangs around the lower part of a car and not in
    // the road.
    corner.transform().local_position = c.at + glm::vec3(0.0f, 0.5f, 0.0f);
    trigger(corner, glm::vec3(kCornerVolumeSize_m), glm::vec3(0.0f), c.tag);
  }
  engine::SceneObject& marker = spot.create_child("Marker");
  marker.transform().local_position = {0.0f, 2.6f, 0.0f};
  // make_cone puts its base at y = 0 and its tip up, so the half turn makes it point down at the
  // bay, with the tip 2.6 - 0.9 = 1.7 m above the ground.
  add_part(marker, "Arrow", engine::make_cone(0.45f, 0.9f, 12), glow("SpotArrow", kSpotYellow), {0.0f, 0.0f, 0.0f})
      .transform()
      .set_local_euler_degrees({180.0f, 0.0f, 0.0f});
  // The Animator sits on the cone's parent, so motion given to this object carries the cone along
  // without disturbing its half turn.
  auto& anim = marker.add_component<engine::Animator>();
  (void)anim;
  return spot;
}

engine::SceneObject& build_finish(engine::SceneObject& parent, const ChainElement& e) {
  engine::SceneObject& f = parent.create_child(e.name);
  place(f, e.pose);
  const float half = e.size_m.x * 0.5f;
  auto post = lit("FinishPost", {0.15f, 0.15f, 0.15f});
  add_part(f, "PostL", engine::make_box({0.3f, 4.0f, 0.3f}), post, {-half, 2.0f, 0.0f});
  add_part(f, "PostR", engine::make_box({0.3f, 4.0f, 0.3f}), post, {half, 2.0f, 0.0f});
  // A chequered banner and line.
  engine::Mesh banner, line;
  // Rounds down to whole squares of about 0.7 m, with at least four: a width of 8 m gives 11
  // squares of 0.727 m, and 2 m gives 4 squares of 0.5 m. Dividing the width by the count
  // afterwards makes the row end exactly at the posts.
  const int squares = std::max(4, static_cast<int>(e.size_m.x / 0.7f));
  const float sq = e.size_m.x / static_cast<float>(squares);
  for (int i = 0; i < squares; ++i) {
    for (int row = 0; row < 2; ++row) {
      // Adding the row to the column swaps the colours between the two rows, which makes a chequer
      // instead of stripes.
      const glm::vec4 c = (i + row) % 2 ? glm::vec4(1.0f) : glm::vec4(0.05f, 0.05f, 0.05f, 1.0f);
      const float x = -half + sq * (static_cast<float>(i) + 0.5f);
      // The rows are centred at 3.4 and 3.8 m, so the banner covers 3.2 to 4.0 m and ends level
      // with the post tops.
      engine::append(banner, engine::make_box({sq, 0.4f, 0.1f}, c),
                     glm::translate(glm::mat4(1.0f), {x, 3.4f + 0.4f * row, 0}));
      // The two rows lie at z = -0.25 and 0.25, so the line is 1 m deep and centred on the finish
      // pose.
      engine::append(line, engine::make_box({sq, 0.02f, 0.5f}, c),
                     glm::translate(glm::mat4(1.0f), {x, 0.02f, 0.5f * row - 0.25f}));
    }
  }
  // The material is white because the black and white come from the vertex colours of the squares.
  add_part(f, "Banner", std::move(banner), lit("Chequer", glm::vec3(1.0f)), {0.0f, 0.0f, 0.0f});
  add_part(f, "Line", std::move(line), lit("Chequer", glm::vec3(1.0f)), {0.0f, 0.0f, 0.0f});
  engine::SceneObject& volume = f.create_child("Volume");
  trigger(volume, {e.size_m.x, 3.0f, e.size_m.y}, {0.0f, 1.5f, 0.0f}, "RaceFinish");
  return f;
}

// Adds a collider without a rigid body, for things that stay where they are put.
void solid(engine::SceneObject& o, glm::vec3 size, glm::vec3 centre) {
  auto& box = o.add_component<engine::BoxCollider>();
  box.size = size;
  box.center = centre;
}

// One of the city's cars that fits a parking bay, picked by where it stands so a level always
// looks the same.
const VehicleData& parked_model(const VehicleCatalogue& catalogue, glm::vec3 position_m) {
  // Keeps civilian cars up to 4.7 m long that have a cabin height above zero.
  std::vector<const VehicleData*> fits;
  for (const VehicleData& v : catalogue.civilians) {
    if (v.body_size_m.z <= 4.7f && v.cabin_height_m > 0.0f) fits.push_back(&v);
  }
  // With no fitting civilian the first vehicle of the catalogue stands in, so the catalogue must
  // hold at least one.
  if (fits.empty()) return catalogue.vehicles.front();
  // Position (10.5, 0, -4) gives 73.5 + 52 = 125.5, cut to 125; with four fitting cars that picks
  // number 1. The absolute values matter because converting a negative float to an unsigned type
  // is undefined. Changing the list of fitting civilians can change the cars in existing levels.
  const auto pick = static_cast<std::size_t>(std::abs(position_m.x) * 7.0f + std::abs(position_m.z) * 13.0f);
  return *fits[pick % fits.size()];
}

void build_obstacle(engine::SceneObject& parent, const Obstacle& o, const VehicleCatalogue& catalogue,
                    CarLooks& looks) {
  switch (o.kind) {
    case ObstacleKind::parked_car:
      // build_parked_car adds the collider itself, so solid is not called here.
      build_parked_car(parent, looks, parked_model(catalogue, o.pose.position_m), o.pose.position_m, o.pose.yaw_deg,
                       o.colour);
      return;
    case ObstacleKind::cone: {
      engine::SceneObject& c = parent.create_child("Cone");
      place(c, o.pose);
      add_part(c, "Body", engine::make_cone(0.22f, 0.75f, 12, {1.0f, 0.4f, 0.05f, 1.0f}), lit("Cone", glm::vec3(1.0f)),
               {0.0f, 0.0f, 0.0f}, true);
      // make_cylinder lays its axis along x, as a wheel needs, so a quarter turn about z stands
      // the band upright. Its radius of 0.14 m exceeds the cone's 0.114 m at the band's lower
      // edge, which keeps the band outside the cone.
      add_part(c, "Band", engine::make_cylinder(0.14f, 0.12f, 10), lit("ConeBand", {0.95f, 0.95f, 0.95f}),
               {0.0f, 0.42f, 0.0f}, true)
          .transform()
          .set_local_euler_degrees({0.0f, 0.0f, 90.0f});
      // The box encloses the cone: 0.44 m is twice the base radius, and the centre lies at half
      // the height.
      solid(c, {0.44f, 0.75f, 0.44f}, {0.0f, 0.375f, 0.0f});
      // Cones, bollards and barriers read the hurdle flag; the other kinds of obstacle ignore it.
      if (o.hurdle) c.tag = "hurdle";
      return;
    }
    case ObstacleKind::bollard: {
      engine::SceneObject& b = parent.create_child("Bollard");
      place(b, o.pose);
      add_part(b, "Body", engine::make_cylinder(0.12f, 0.9f, 10), lit("Bollard", {0.2f, 0.2f, 0.22f}), {0, 0.45f, 0},
               true)
          .transform()
          .set_local_euler_degrees({0.0f, 0.0f, 90.0f});
      solid(b, {0.24f, 0.9f, 0.24f}, {0.0f, 0.45f, 0.0f});
      if (o.hurdle) b.tag = "hurdle";
      return;
    }
    case ObstacleKind::barrier: {
      engine::SceneObject& b = parent.create_child("Barrier");
      place(b, o.pose);
      engine::Mesh m;
      // Rounds down to whole stripes of at least 0.5 m, but never fewer than two: 2.4 m gives 4
      // stripes of 0.6 m, while 0.8 m gives 2 of 0.4 m.
      const int stripes = std::max(2, static_cast<int>(o.size_m.x / 0.5f));
      const float w = o.size_m.x / static_cast<float>(stripes);
      for (int i = 0; i < stripes; ++i) {
        const glm::vec4 c = i % 2 ? glm::vec4(0.95f, 0.95f, 0.95f, 1.0f) : glm::vec4(0.9f, 0.1f, 0.08f, 1.0f);
        // The striped board fills 55% to 95% of the height, so a barrier 1 m high is open below
        // 0.55 m to the eye.
        engine::append(
            m, engine::make_box({w, o.size_m.y * 0.4f, o.size_m.z}, c),
            glm::translate(glm::mat4(1.0f), {-o.size_m.x * 0.5f + w * (i + 0.5f), o.size_m.y * 0.75f, 0.0f}));
      }
      engine::append(m, engine::make_box({0.1f, o.size_m.y, 0.1f}, {0.3f, 0.3f, 0.3f, 1.0f}),
                     glm::translate(glm::mat4(1.0f), {-o.size_m.x * 0.45f, o.size_m.y * 0.5f, 0}));
      engine::append(m, engine::make_box({0.1f, o.size_m.y, 0.1f}, {0.3f, 0.3f, 0.3f, 1.0f}),
                     glm::translate(glm::mat4(1.0f), {o.size_m.x * 0.45f, o.size_m.y * 0.5f, 0}));
      add_part(b, "Body", std::move(m), lit("Barrier", glm::vec3(1.0f)), {0.0f, 0.0f, 0.0f}, true);
      // The collider takes the full size, including the gap under the board, so a low car cannot
      // slip beneath it.
      solid(b, o.size_m, {0.0f, o.size_m.y * 0.5f, 0.0f});
      if (o.hurdle) b.tag = "hurdle";
      return;
    }
    case ObstacleKind::wall: {
      engine::SceneObject& w = parent.create_child("Wall");
      place(w, o.pose);
      add_part(w, "Body", engine::make_box(o.size_m), lit("Wall", o.colour), {0.0f, o.size_m.y * 0.5f, 0.0f}, true);
      solid(w, o.size_m, {0.0f, o.size_m.y * 0.5f, 0.0f});
      return;
    }
    case ObstacleKind::garage: {
      // Inner size given; walls 0.15 m thick on three sides and a roof, open toward -z.
      engine::SceneObject& g = parent.create_child("Garage");
      place(g, o.pose);
      // For an inner size of 3 by 2.5 by 6 m the left wall is centred at x = -1.575, which puts
      // its inner face at -1.5. The back wall is 3.3 m wide to close both corners. The roof runs
      // from z = -3 to 3.15, covering the back wall but not reaching past the entrance.
      const glm::vec3 in = o.size_m;
      const float t = 0.15f;
      auto mat = lit("Garage", o.colour);
      const struct {
        const char* name;
        glm::vec3 size, at;
      } parts[] = {{"WallL", {t, in.y, in.z}, {-in.x * 0.5f - t * 0.5f, in.y * 0.5f, 0.0f}},
                   {"WallR", {t, in.y, in.z}, {in.x * 0.5f + t * 0.5f, in.y * 0.5f, 0.0f}},
                   {"Back", {in.x + 2 * t, in.y, t}, {0.0f, in.y * 0.5f, in.z * 0.5f + t * 0.5f}},
                   {"Roof", {in.x + 2 * t, t, in.z + t}, {0.0f, in.y + t * 0.5f, t * 0.5f}}};
      for (const auto& p : parts) {
        // Each part's object stands at the centre of its box, so the collider needs no offset.
        engine::SceneObject& part = add_part(g, p.name, engine::make_box(p.size), mat, p.at, true);
        solid(part, p.size, glm::vec3(0.0f));
      }
      // This is the edge of a raised door: a strip 0.5 m high under the roof line. It has no
      // collider, so it does not block the entrance.
      add_part(g, "Door", engine::make_box({in.x, 0.5f, 0.08f}), lit("GarageDoor", {0.75f, 0.75f, 0.78f}),
               {0.0f, in.y - 0.25f, -in.z * 0.5f}, true);
      return;
    }
  }
}

void build_volume(engine::SceneObject& parent, const Volume& v) {
  // The look picks the name and whether a hatch is drawn; the tag comes from the data. Water gets
  // a trigger but no mesh here.
  engine::SceneObject& o = parent.create_child(v.look == VolumeLook::water ? "Water" : "OffLimits");
  place(o, v.pose);
  trigger(o, v.size_m, glm::vec3(0.0f), v.tag.c_str());
  // Takes the road to be at world height 0. A volume centred at y = 1 gives -1, so its hatch lies
  // at local -0.97, which is 3 cm above the road.
  const float ground = -v.pose.position_m.y;  // the volume's local height of the road
  if (v.look == VolumeLook::off_limits) {
    engine::Mesh hatch;
    // Stripes are 1.5 m wide or more unless the minimum of two applies: 7 m gives 4 stripes of
    // 1.75 m.
    const int n = std::max(2, static_cast<int>(v.size_m.x / 1.5f));
    for (int i = 0; i < n; ++i) {
      const glm::vec4 c = i % 2 ? glm::vec4(0.9f, 0.1f, 0.08f, 1.0f) : glm::vec4(0.95f, 0.95f, 0.95f, 1.0f);
      engine::append(
          hatch, engine::make_box({v.size_m.x / n, 0.02f, v.size_m.z}, c),
          glm::translate(glm::mat4(1.0f), {-v.size_m.x * 0.5f + v.size_m.x / n * (i + 0.5f), ground + 0.03f, 0}));
    }
    add_part(o, "Hatch", std::move(hatch), lit("OffLimits", glm::vec3(1.0f)), {0.0f, 0.0f, 0.0f}, true);
  }
}

}  // namespace

engine::SceneObject& build_refused_level(engine::SceneObject& container, int index) {
  engine::SceneObject& level = container.create_child(level_name(index) + " (refused)");
  level.set_active(false);
  return level;
}

engine::SceneObject& build_level(engine::SceneObject& container, const LevelData& data,
                                 const VehicleCatalogue& catalogue, CarLooks& looks, const FeelSettings& feel) {
  engine::SceneObject& level = container.create_child(level_name(data.index));
  // Switched off before anything is attached, so the components below join a level that is already
  // inactive.
  level.set_active(false);
  auto& cp = level.add_component<game::CityLevelCP>();
  cp.ParkSpots = data.ParkSpots;
  cp.missions = data.missions;
  cp.isAI = data.isAI;
  cp.isTraffic = data.isTraffic;

  engine::SceneObject& spawn = level.create_child("SpawnPos");
  place(spawn, data.spawn);
  engine::SceneObject& intro = spawn.create_child("IntroCamera");
  auto& camera = intro.add_component<engine::Camera>();
  camera.depth = -1;  // below the chase camera once that takes over
  // Points into the level's own subtree, as CheckPointParent and AIVehicle do. Replacing one of
  // those objects later means setting its pointer again.
  cp.spawnPos = &spawn.transform();

  engine::SceneObject& chain = level.create_child("CheckPointParent");
  for (const ChainElement& e : data.chain) {
    engine::SceneObject* element = nullptr;
    switch (e.kind) {
      case ElementKind::checkpoint: element = &build_checkpoint(chain, e); break;
      case ElementKind::park_spot: element = &build_park_spot(chain, e); break;
      case ElementKind::race_finish: element = &build_finish(chain, e); break;
    }
    // A new element kind needs its own case above, or this pointer stays null and is dereferenced
    // here.
    element->set_active(false);
  }
  cp.CheckPointParent = &chain.transform();

  engine::SceneObject& obstacles = level.create_child("Obstacles");
  for (const Obstacle& o : data.obstacles) build_obstacle(obstacles, o, catalogue, looks);
  engine::SceneObject& volumes = level.create_child("Volumes");
  for (const Volume& v : data.volumes) build_volume(volumes, v);

  if (data.ai) {
    engine::SceneObject& ai_root = level.create_child("AI");
    // The opponent is placed half a metre above its spawn point so that it settles onto its wheels
    // instead of starting in the road.
    engine::SceneObject& ai_car =
        build_vehicle_model(ai_root, catalogue, data.ai->vehicle, VehicleRole::ai,
                            data.ai->spawn.position_m + glm::vec3(0.0f, 0.5f, 0.0f), data.ai->spawn.yaw_deg);
    // Not tested for null, since build_vehicle_model builds the car around this controller.
    auto* controller = ai_car.get_component<kit::VehicleController>();
    controller->player_control = false;  // released by the countdown
    add_car_sounds(ai_car, feel);
    auto& driver = ai_car.add_component<kit::AiDriver>();
    // The path starts at the spawn point, so the first stretch leads from the car to the first
    // route point. Route points are flat: (12, -30) becomes (12, 0, -30), with the second number
    // as z.
    std::vector<glm::vec3> path{data.ai->spawn.position_m};
    for (glm::vec2 p : data.ai->route_m) path.emplace_back(p.x, 0.0f, p.y);
    driver.set_path(std::move(path), false);
    driver.settings.target_speed_kmh = data.ai->speed_kmh;
    cp.AIVehicle = controller;
  }
  return level;
}

}  // namespace content
