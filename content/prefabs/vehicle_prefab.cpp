/*
 * Builds the game's cars as scene objects: driven cars with physics, parked cars that are only a
 * collider and meshes, and the look put over traffic cars the kit has already made. For a driven
 * car the data first becomes kit settings, the kit then makes the body and wheels, and the drawn
 * parts are hung on them: tyres and rims on the wheel models, the rest under one shell. The role
 * decides the extras, such as the light bar or the player's rules. Lamps, flares, spoilers and
 * sensors are built up front and left inactive. Lengths are in metres, with +z forward and -x
 * left.
 */
#include "content/prefabs/vehicle_prefab.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "content/prefabs/car_looks.h"
#include "content/prefabs/paint.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "game/garage/CustomsAppliedToCar.h"
#include "game/play/gyro.h"
#include "game/vehicle/VehicleBody.h"
#include "kit/vehicle_builder.h"
#include "kit/vehicle_controller.h"

namespace content {

namespace {

// The chassis box starts this high above the car's origin; the wheels' suspension tops sit at
// kWheelTop so the origin stands a little above the road.
constexpr float kClearance_m = 0.32f;
constexpr float kWheelTop_m = 0.5f;
// How far the shell hangs below the car's origin. Parts under the shell that must lie on the road
// subtract it again: 0.03 - (-0.025) = 0.055 in the shell is 0.03 above the car's origin.
constexpr float kStockDropLevel_m = -0.025f;

// Makes a 4x1 RGBA strip for one phase of the light bar. The stronger of red and blue picks the
// lit half: {1.0, 0.1, 0.05} gives two pixels of 255, 26, 13 and then two black ones, while a blue
// colour lights the last two. Equal red and blue would leave both halves dark. Channels must lie
// in 0 to 1 to fit a byte.
std::shared_ptr<engine::Image2D> flash_texture(glm::vec3 colour) {
  auto img = std::make_shared<engine::Image2D>();
  img->width = 4;
  img->height = 1;
  img->channels = 4;
  for (int x = 0; x < 4; ++x) {
    // One half of the bar lit in the phase's colour, the other dark.
    const float on = x < 2 ? (colour.r > colour.b ? 1.0f : 0.0f) : (colour.b > colour.r ? 1.0f : 0.0f);
    for (float c : {colour.r * on, colour.g * on, colour.b * on, 1.0f}) {
      img->pixels.push_back(static_cast<std::uint8_t>(std::lround(c * 255.0f)));
    }
  }
  return img;
}

// Builds a rim around the x axis, the wheel's axle, as a darker disc with spokes and a hub. The
// widths grow from 1.04 to 1.1 to 1.12 times the tyre's, so each layer stands proud of the one
// before and their faces don't coincide.
engine::Mesh rim_mesh(const RimVariant& rim, float radius, float width) {
  engine::Mesh mesh = engine::make_cylinder(radius * 0.62f, width * 1.04f, 16, glm::vec4(rim.colour * 0.7f, 1.0f));
  const int spokes = rim.spokes;
  for (int k = 0; k < spokes; ++k) {
    // The shift is applied before the turn, so each spoke first moves out to run from the hub to
    // 0.6 of the radius, just inside the 0.62 disc, and then swings to its place. Five spokes
    // stand 72 degrees apart.
    glm::mat4 t = glm::rotate(glm::mat4(1.0f), glm::radians(360.0f * k / static_cast<float>(spokes)), {1, 0, 0});
    t = glm::translate(t, {0.0f, radius * 0.3f, 0.0f});
    engine::append(mesh, engine::make_box({width * 1.1f, radius * 0.6f, radius * 0.14f}, glm::vec4(rim.colour, 1.0f)),
                   t);
  }
  engine::append(mesh, engine::make_cylinder(radius * 0.12f, width * 1.12f, 10, glm::vec4(rim.colour, 1.0f)));
  return mesh;
}

// The wheels at rest hang this far below their suspension tops (the rest length, less the sag under
// the car's weight).
float l_front(const VehicleData& v) { return v.body_size_m.z * 0.5f; }

// With a rest length of 0.3 this gives 0.5 - 0.3 + 0.04 = 0.24 above the car's origin. The drawn
// body is shaped around this height, so it has to follow the suspension values that
// vehicle_settings hands to the kit.
float wheel_centre_y(const VehicleData& v) { return kWheelTop_m - v.handling.suspension_rest_m + 0.04f; }

// Puts a tyre and every rim of the catalogue on each wheel, with only the first rim showing. Child
// "Rim" + i matches catalogue entry i, so changing rims is a matter of which child is active. The
// meshes and materials are made once and shared by the car's wheels.
void dress_wheels(kit::VehicleController& car, const VehicleData& v, const VehicleCatalogue& catalogue,
                  CarLooks& looks) {
  auto tyre = looks.tyre(v.wheel_radius_m, v.wheel_width_m);
  std::vector<std::shared_ptr<engine::Mesh>> rims;
  std::vector<std::shared_ptr<engine::Material>> rim_mats;
  for (const RimVariant& r : catalogue.rims) {
    rims.push_back(std::make_shared<engine::Mesh>(rim_mesh(r, v.wheel_radius_m, v.wheel_width_m)));
    // White, because rim_mesh has already put the rim's colour into the vertices.
    rim_mats.push_back(lit("Rim " + r.name, glm::vec3(1.0f)));
    rim_mats.back()->set_float("_Glossiness", 1.0f);
  }
  for (kit::VehicleWheel& wheel : car.wheels) {
    engine::SceneObject* model = wheel.model.get();
    // A wheel may have no model to dress; it is left bare.
    if (!model) continue;
    model->add_component<engine::MeshRenderer>(tyre, looks.materials().tyre);
    for (std::size_t i = 0; i < rims.size(); ++i) {
      engine::SceneObject& rim = model->create_child("Rim" + std::to_string(i));
      rim.add_component<engine::MeshRenderer>(rims[i], rim_mats[i]);
      rim.set_active(i == 0);
    }
  }
}

// Adds one inactive child per catalogue entry, at the rear deck 0.25 ahead of the body's rear
// edge. An entry without height still gets its child, only empty, so that child numbers keep
// matching catalogue numbers.
void add_spoilers(engine::SceneObject& shell, const VehicleData& v, const VehicleCatalogue& catalogue, float deck_y,
                  float rear_z) {
  engine::SceneObject& holder = shell.create_child("Spoilers");
  for (std::size_t i = 0; i < catalogue.spoilers.size(); ++i) {
    const SpoilerItem& s = catalogue.spoilers[i];
    engine::SceneObject& item = holder.create_child("Spoiler" + std::to_string(i));
    item.transform().local_position = {0.0f, deck_y, rear_z + 0.25f};
    if (s.height_m > 0.0f) {
      auto mat = lit("Spoiler " + s.name, s.colour);
      // The wing stays within 95% of the body's width: on a 1.8 wide car, a 1.9 wing is cut to
      // 1.71.
      const float w = std::min(s.width_m, v.body_size_m.x * 0.95f);
      engine::Mesh mesh = engine::make_box({w, 0.05f, 0.3f});
      engine::Mesh stand = engine::make_box({0.05f, s.height_m, 0.1f});
      // The stands hang from the wing's centre down by the full height. With height 0.2 they are
      // centred 0.1 below the wing, which itself sits 0.2 above the deck, so their feet just reach
      // it.
      engine::append(mesh, stand, glm::translate(glm::mat4(1.0f), {-w * 0.35f, -s.height_m * 0.5f, 0.0f}));
      engine::append(mesh, stand, glm::translate(glm::mat4(1.0f), {w * 0.35f, -s.height_m * 0.5f, 0.0f}));
      add_part(item, "Wing", std::move(mesh), mat, {0.0f, s.height_m, 0.0f});
    }
    item.set_active(false);
  }
}

// The police light bar on the roof: its material is its own, the gyro swaps the emission map.
void add_light_bar(engine::SceneObject& shell, const VehicleData& v, const CarMeshes& meshes) {
  const float w = v.body_size_m.x;
  const float roof_y = meshes.roof_top.y;
  const float roof_z = meshes.roof_top.z;
  auto bar_mat = std::make_shared<engine::Material>("LightBar " + v.name);
  bar_mat->set_color({0.9f, 0.9f, 0.95f, 1.0f});
  bar_mat->set_color("_EmissionColor", {1.0f, 1.0f, 1.0f, 1.0f});
  // A 1.8 wide car would give 1.26 and is held to 1.2; a 1.6 wide one gets 1.12. The lenses are
  // placed from this width, centred 0.1 in from each end, so their 0.2 length finishes flush with
  // the bar. They are also 0.01 taller and deeper than the bar, which keeps their faces clear of
  // its own.
  const float bar_w = std::min(1.2f, w * 0.7f);
  engine::SceneObject& bar =
      add_part(shell, "LightBar", engine::make_box({bar_w, 0.11f, 0.26f}), bar_mat, {0.0f, roof_y + 0.055f, roof_z});
  // Coloured lenses at the ends, so the bar reads as a police bar while it is dark.
  add_part(bar, "LensRed", engine::make_box({0.2f, 0.12f, 0.27f}), lit("LensRed", {0.7f, 0.05f, 0.04f}),
           {-(bar_w * 0.5f - 0.1f), 0.0f, 0.0f});
  add_part(bar, "LensBlue", engine::make_box({0.2f, 0.12f, 0.27f}), lit("LensBlue", {0.05f, 0.15f, 0.75f}),
           {bar_w * 0.5f - 0.1f, 0.0f, 0.0f});
  engine::SceneObject& red = add_part(bar, "RedFlare", engine::make_sphere(0.16f, 6, 10),
                                      glow("RedFlare", {1.0f, 0.1f, 0.08f}), {-0.35f, 0.06f, 0.0f});
  engine::SceneObject& blue = add_part(bar, "BlueFlare", engine::make_sphere(0.16f, 6, 10),
                                       glow("BlueFlare", {0.1f, 0.25f, 1.0f}), {0.35f, 0.06f, 0.0f});
  red.set_active(false);
  blue.set_active(false);
  auto& g = bar.add_component<game::gyro>();
  g.MainMat = bar.get_component<engine::MeshRenderer>();
  g.redTexture = flash_texture({1.0f, 0.1f, 0.05f});
  g.blueTexture = flash_texture({0.1f, 0.2f, 1.0f});
  g.redFlare = &red;
  g.blueFlare = &blue;
}

}  // namespace

kit::VehicleSettings vehicle_settings(const VehicleData& v) {
  kit::VehicleSettings s;
  const Handling& h = v.handling;
  s.mass_kg = h.mass_kg;
  s.body_size = v.body_size_m;
  s.body_center = {0.0f, kClearance_m + v.body_size_m.y * 0.5f, 0.0f};
  // The data's height for the centre of mass counts from 0.15 above the bottom of the box: 0 means
  // 0.47 above the car's origin and -0.1 means 0.37.
  s.centre_of_mass = {h.centre_of_mass_m.x, kClearance_m + 0.15f + h.centre_of_mass_m.y, h.centre_of_mass_m.z};
  const float ht = v.track_m * 0.5f, hb = v.wheel_base_m * 0.5f;
  // The order is front left, front right, rear left, rear right. dress_traffic_car reads the wheel
  // base and track back from the kit's settings by these indices.
  s.wheel_positions = {
      {{-ht, kWheelTop_m, hb}, {ht, kWheelTop_m, hb}, {-ht, kWheelTop_m, -hb}, {ht, kWheelTop_m, -hb}}};
  s.wheel_radius_m = v.wheel_radius_m;
  s.wheel_width_m = v.wheel_width_m;
  s.suspension_rest_m = h.suspension_rest_m;
  s.max_speed_kmh = h.max_speed_kmh;
  s.max_steer_deg = h.max_steer_deg;
  s.roll_influence = h.roll_influence;
  // Every car shares the kit's torque curve shape, lifted so its peak is the car's own.
  float peak_nm = 0.0f;
  // The peak has to be found before any point is scaled. A curve peaking at 400 on a car with 600
  // Nm is multiplied by 1.5 throughout; at least one point must be above zero, as the peak is the
  // divisor.
  for (const auto& point : s.torque_curve) peak_nm = std::max(peak_nm, point.second);
  for (auto& point : s.torque_curve) point.second *= h.engine_torque_nm / peak_nm;
  s.brake_torque_nm = h.brake_torque_nm;
  s.tyre_grip = h.tyre_grip;
  s.suspension_stiffness = h.suspension_stiffness;
  s.suspension_damping = h.suspension_damping;
  s.suspension_compression = h.suspension_compression;
  return s;
}

// Builds a car at the root of the scene. The other overload needs a parent, so a temporary holder
// serves as one; the car leaves it before it is destroyed, so it is no longer part of what goes
// away.
engine::SceneObject& build_vehicle_model(engine::Scene& scene, const VehicleCatalogue& catalogue, int index,
                                         VehicleRole role, glm::vec3 position_ws, float yaw_deg) {
  engine::SceneObject& holder = scene.create_object("VehicleHolder");
  engine::SceneObject& car = build_vehicle_model(holder, catalogue, index, role, position_ws, yaw_deg);
  car.set_parent(nullptr, true);
  holder.destroy();
  return car;
}

engine::SceneObject& build_vehicle_model(engine::SceneObject& parent, const VehicleCatalogue& catalogue, int index,
                                         VehicleRole role, glm::vec3 position_ws, float yaw_deg) {
  // An index outside the catalogue throws std::out_of_range here, before the car is made; a
  // negative one becomes a huge unsigned number and throws as well.
  const VehicleData& v = catalogue.vehicles.at(static_cast<std::size_t>(index));
  kit::VehicleController& controller = kit::build_vehicle(parent, vehicle_settings(v), v.name, position_ws, yaw_deg);
  engine::SceneObject& car = controller.object();
  car.tag = role == VehicleRole::player ? "Player" : "Untagged";
  if (role == VehicleRole::garage) {
    // A garage car is on show: as a kinematic body without gravity it stays where it was placed.
    if (engine::RigidBody* body = controller.body()) {
      body->is_kinematic = true;
      body->use_gravity = false;
    }
  }
  CarLooks looks;
  dress_wheels(controller, v, catalogue, looks);

  const float w = v.body_size_m.x;
  // The same clearance and resting wheel height as in the physics, so the drawn body sits over its
  // collision box and the arches over the wheels.
  const CarDims dims = car_dims(v, kClearance_m, wheel_centre_y(v));
  // A race rival is a civilian car: no police band along its sides and no light bar.
  const bool police = role != VehicleRole::ai;
  const CarMeshes& meshes = looks.meshes(v, dims, {v.body_colour, v.stripe_colour, police});

  engine::SceneObject& shell = car.create_child("Shell");
  // The joint's anchor and the shell's position start out equal, both at the stock drop.
  // Everything hung on the shell moves with it, while the wheel models stay outside, so lowering
  // the shell brings the body down over the wheels.
  auto& joint = shell.add_component<engine::ConfigurableJoint>();
  joint.connected_anchor = {0.0f, kStockDropLevel_m, 0.0f};
  shell.transform().local_position = joint.connected_anchor;
  shell.create_child("Paint").add_component<engine::MeshRenderer>(meshes.body, looks.materials().body);
  shell.create_child("Glass").add_component<engine::MeshRenderer>(meshes.glass, looks.materials().glass).cast_shadows =
      false;

  if (police) add_light_bar(shell, v, meshes);

  // Lamps: headlights (switched from the HUD), tail lights whose emission follows the brake, and the
  // brake and reversing glows.
  const glm::vec3 head = meshes.head_lamp;
  engine::SceneObject& heads = shell.create_child("HeadLights");
  for (float side : {-1.0f, 1.0f}) {
    engine::SceneObject& beam =
        add_part(heads, side < 0 ? "BeamL" : "BeamR", engine::make_sphere(0.12f, 5, 8),
                 glow("HeadGlow", {1.0f, 0.95f, 0.8f}), {side * head.x, head.y, head.z + 0.06f});
    beam.get_component<engine::MeshRenderer>()->cast_shadows = false;
    auto& lamp = beam.add_component<engine::Light>();
    lamp.type = engine::LightType::spot;
    lamp.color = {1.0f, 0.95f, 0.85f, 1.0f};
    lamp.intensity = 2.5f;
    lamp.range = 30.0f;
    lamp.spot_angle_deg = 50.0f;
    // Aimed a little down, so the beams reach the road well ahead, where the chase view sees it.
    beam.transform().set_local_euler_degrees({4.0f, 0.0f, 0.0f});
  }
  // What the beams light, seen from behind the car at night: a fading cone from each lamp and a
  // bright patch on the road ahead.
  auto beam_glow = night_glow("HeadBeam", {1.0f, 0.95f, 0.82f});
  for (float side : {-1.0f, 1.0f}) {
    constexpr float kReach_m = 11.0f;
    engine::Mesh cone = engine::make_cone(1.4f, kReach_m, 12);
    for (std::size_t i = 0; i < cone.positions.size(); ++i) {
      const float along = cone.positions[i].y / kReach_m;  // 0 at the wide end, 1 at the lamp
      cone.colors[i] = {1.0f, 1.0f, 1.0f, 0.14f * along};
    }
    // The cone's wide end lies ahead and a little down, its tip at the lamp.
    constexpr float kDip_rad = 0.122f;
    // The cone is built standing on its base with the tip at the top. Turned by -90 degrees plus
    // the dip, its tip points back and a little up: 11 long at 0.122 rad (about 7 degrees), it
    // ends 10.92 behind and 1.34 above the base. The base is therefore moved by the same amounts
    // ahead of and below the lamp, and the two must change together.
    glm::mat4 t = glm::translate(glm::mat4(1.0f), {side * head.x, head.y - kReach_m * std::sin(kDip_rad),
                                                   head.z + kReach_m * std::cos(kDip_rad)});
    t = glm::rotate(t, glm::radians(-90.0f) + kDip_rad, {1.0f, 0.0f, 0.0f});
    // Scaling comes first, in the cone's own axes, where z ends up nearly vertical. The beam is
    // flattened from 1.4 to 0.63 above and below its axis, and the tip, lying on that axis,
    // doesn't move.
    t = glm::scale(t, {1.0f, 1.0f, 0.45f});
    engine::Mesh placed;
    engine::append(placed, cone, t);
    add_part(heads, side < 0 ? "ConeL" : "ConeR", std::move(placed), beam_glow, {0.0f, 0.0f, 0.0f})
        .get_component<engine::MeshRenderer>()
        ->cast_shadows = false;
  }
  engine::Mesh patch;
  // The pool of radius 4 is stretched to 10.4 each way along the road. Centred 10 ahead of the
  // nose, it runs from 0.4 under the car to 20.4 in front.
  engine::append(patch, light_pool_mesh(4.0f, {0.9f, 0.85f, 0.72f}), glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, 2.6f}));
  add_part(heads, "RoadGlow", std::move(patch), beam_glow, {0.0f, 0.03f - kStockDropLevel_m, l_front(v) + 10.0f})
      .get_component<engine::MeshRenderer>()
      ->cast_shadows = false;
  heads.set_active(false);

  // Made anew for each car, since the player's rules get a pointer to it and a shared material
  // would change the lamps of other cars too.
  auto tail_mat = std::make_shared<engine::Material>("TailLights " + v.name);
  tail_mat->set_color({0.55f, 0.02f, 0.02f, 1.0f});
  tail_mat->set_color("_EmissionColor", {1.0f, 0.05f, 0.02f, 1.0f});
  tail_mat->set_float("_Glossiness", 0.9f);
  engine::SceneObject& tails = shell.create_child("TailLights");
  tails.add_component<engine::MeshRenderer>(meshes.tail_lamps, tail_mat);
  // After dark the tail lamps glow on their own, as a car's running lights do.
  engine::SceneObject& tail_glow =
      add_part(tails, "NightGlow", engine::Mesh(*meshes.tail_lamps), night_glow("TailGlow", {0.35f, 0.02f, 0.01f}),
               {0.0f, 0.0f, -0.006f});
  // The glow is a copy of the lamp mesh set 6 mm further back, so that it doesn't lie in the same
  // plane as the lenses.
  tail_glow.get_component<engine::MeshRenderer>()->cast_shadows = false;
  // Braking and reversing light their lenses with a flat halo just behind them (in the cluster,
  // facing back), not a ball over the bumper.
  engine::SceneObject& brake = shell.create_child("BrakeFlare");
  engine::SceneObject& reverse = shell.create_child("ReverseFlare");
  // A bright core the lens's size and a fainter, wider fringe round it, as a lit lamp bleeds.
  auto halo = [](glm::vec2 lens) {
    // For a lens of 0.3 by 0.1 the core is 0.34 by 0.14 and the fringe 0.46 by 0.22. The fringe
    // lies 4 mm further back, nearer to someone behind the car; the additive glow lets the core
    // add to it.
    engine::Mesh m = engine::make_box({lens.x + 0.04f, lens.y + 0.04f, 0.004f}, glm::vec4(1.0f));
    engine::append(m, engine::make_box({lens.x + 0.16f, lens.y + 0.12f, 0.004f}, glm::vec4(0.3f, 0.3f, 0.3f, 1.0f)),
                   glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -0.004f}));
    return m;
  };
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 red{side * meshes.tail_lamp.x, meshes.tail_lamp.y, meshes.tail_lamp.z - 0.03f};
    const glm::vec3 white{side * meshes.reverse_lamp.x, meshes.reverse_lamp.y, meshes.reverse_lamp.z - 0.03f};
    add_part(brake, side < 0 ? "BrakeL" : "BrakeR", halo(meshes.tail_lamp_size),
             glow("BrakeGlow", {1.0f, 0.08f, 0.03f}), red)
        .get_component<engine::MeshRenderer>()
        ->cast_shadows = false;
    add_part(reverse, side < 0 ? "ReverseL" : "ReverseR", halo(meshes.reverse_lamp_size),
             glow("ReverseGlow", {0.95f, 0.95f, 0.9f}), white)
        .get_component<engine::MeshRenderer>()
        ->cast_shadows = false;
  }
  engine::Mesh brake_pool;
  // The red pool reaches 0.91 each way along the road from a point 0.7 behind the bumper, so it
  // starts 0.21 under the car. As a child of the brake flare it is switched along with it.
  engine::append(brake_pool, light_pool_mesh(1.3f, {0.32f, 0.02f, 0.01f}),
                 glm::scale(glm::mat4(1.0f), {1.2f, 1.0f, 0.7f}));
  add_part(brake, "BrakePool", std::move(brake_pool), night_glow("BrakePool", {1.0f, 1.0f, 1.0f}),
           {0.0f, 0.03f - kStockDropLevel_m, meshes.rear_z_m - 0.7f})
      .get_component<engine::MeshRenderer>()
      ->cast_shadows = false;
  engine::Mesh pool;
  // This pool is narrower than long, 1.6 to each side and 2.0 along, and reaches from 0.1 under
  // the car to 3.9 behind it.
  engine::append(pool, light_pool_mesh(2.0f, {0.45f, 0.45f, 0.43f}), glm::scale(glm::mat4(1.0f), {0.8f, 1.0f, 1.0f}));
  add_part(reverse, "ReversePool", std::move(pool), night_glow("ReversePool", {1.0f, 1.0f, 1.0f}),
           {0.0f, 0.03f - kStockDropLevel_m, meshes.rear_z_m - 1.9f})
      .get_component<engine::MeshRenderer>()
      ->cast_shadows = false;
  brake.set_active(false);
  reverse.set_active(false);

  const float l = v.body_size_m.z;
  const float base_y = kClearance_m;
  add_spoilers(shell, v, catalogue, meshes.deck_y_m, meshes.rear_z_m);

  engine::SceneObject& sensor = shell.create_child("Sensor");
  auto sensor_mat = lit("Sensor", {0.15f, 0.15f, 0.16f});
  for (int k = 0; k < 4; ++k) {
    // Spreads the four heads evenly about the middle: on a 1.8 wide car they stand at -0.594,
    // -0.198, 0.198 and 0.594.
    const float x = (static_cast<float>(k) - 1.5f) * w * 0.22f;
    add_part(sensor, "Head" + std::to_string(k), engine::make_cylinder(0.035f, 0.03f, 8), sensor_mat,
             {x, base_y + 0.14f, -l * 0.5f - 0.04f});
  }
  sensor.set_active(false);

  if (role == VehicleRole::player) {
    auto& body_rules = car.add_component<game::VehicleBody>();
    body_rules.BodyMaterial = tail_mat.get();
    body_rules.HeadLights = &heads;
    body_rules.brakeFlare = &brake;
    body_rules.reverseFlare = &reverse;
    engine::AudioSystem* audio = car.engine().get<engine::AudioSystem>();
    // The source is added even without a sound system, just with no clip, so sensorAduio is set
    // for every player car.
    auto& beep = car.add_component<engine::AudioSource>(audio ? audio->clip("beep") : nullptr, true);
    beep.play_on_enable = true;
    body_rules.sensorAduio = &beep;
    auto& customs = car.add_component<game::CustomsAppliedToCar>();
    // Found by name, so add_spoilers must have run before this.
    customs.Spoiler = shell.find_child("Spoilers");
    customs.Sensor = &sensor;
  }
  // The material outlives this function: the renderers hold it; VehicleBody keeps a plain pointer.
  return car;
}

// Builds a standing car without a rigid body or controller. position_ws is the point on the ground
// beneath its middle. The position is in world space but the yaw is relative to the parent, so the
// parent should be unturned for yaw_deg to be the heading in the world.
engine::SceneObject& build_parked_car(engine::SceneObject& parent, CarLooks& looks, const VehicleData& model,
                                      glm::vec3 position_ws, float yaw_deg, glm::vec3 colour) {
  engine::SceneObject& car = parent.create_child("ParkedCar");
  car.transform().set_position(position_ws);
  car.transform().set_local_euler_degrees({0.0f, yaw_deg, 0.0f});
  auto& box = car.add_component<engine::BoxCollider>();
  // One size for every model: the box runs from 0.05 to 1.45 above the ground, whatever body is
  // drawn.
  box.size = {1.8f, 1.4f, 4.5f};
  box.center = {0.0f, 0.75f, 0.0f};
  // Parked cars sit on their springs: the body lower than a driven car's, the wheels on the ground.
  const float radius = model.wheel_radius_m;
  const CarDims dims = car_dims(model, 0.22f, radius);
  const CarMeshes& meshes = looks.meshes(model, dims, {colour, glm::vec3(0.0f), false, false, false});
  engine::SceneObject& body = car.create_child("Paint");
  body.add_component<engine::MeshRenderer>(meshes.body, looks.materials().body, true);
  engine::SceneObject& glass = car.create_child("Glass");
  glass.add_component<engine::MeshRenderer>(meshes.glass, looks.materials().glass, true).cast_shadows = false;
  const auto tyre = looks.tyre(radius, model.wheel_width_m);
  for (float x : {-0.5f * model.track_m, 0.5f * model.track_m}) {
    for (float z : {-0.5f * model.wheel_base_m, 0.5f * model.wheel_base_m}) {
      engine::SceneObject& wheel = car.create_child("Tyre");
      // A centre one radius up puts the tyre's lowest point exactly on the ground.
      wheel.transform().local_position = {x, radius, z};
      wheel.add_component<engine::MeshRenderer>(tyre, looks.materials().tyre, true);
    }
  }
  return car;
}

// Gives a car already built by the kit a body and tyres without touching its physics. A car
// without a controller is left as it is. Each call adds another shell, so a car is dressed once.
void dress_traffic_car(engine::SceneObject& car, CarLooks& looks, const VehicleData& model, glm::vec3 colour) {
  auto* controller = car.get_component<kit::VehicleController>();
  if (!controller) return;
  const kit::VehicleSettings& settings = controller->settings;
  // The kit's car drives; the model gives the look, stretched to the kit's wheels so the arches fit.
  VehicleData fitted = model;
  fitted.wheel_base_m = settings.wheel_positions[0].z - settings.wheel_positions[2].z;
  fitted.track_m = settings.wheel_positions[1].x - settings.wheel_positions[0].x;
  fitted.wheel_radius_m = settings.wheel_radius_m;
  fitted.wheel_width_m = settings.wheel_width_m;
  fitted.body_size_m.x = std::max(model.body_size_m.x, settings.body_size.x);
  // The body must cover the wheels with 0.3 to spare at each end: a wheel base of 2.7 and radius
  // of 0.34 need 3.98, so a 4.5 long model keeps its length and a 3.8 one grows to 3.98.
  fitted.body_size_m.z = std::max(model.body_size_m.z, fitted.wheel_base_m + 2.0f * fitted.wheel_radius_m + 0.6f);
  // The underside of the kit's own collision box, for example 0.9 - 0.6 = 0.3, takes the place of
  // kClearance_m here, and the wheel height below likewise starts from the kit's suspension tops.
  const float base_y = settings.body_center.y - settings.body_size.y * 0.5f;
  const float wheel_y = settings.wheel_positions[0].y - settings.suspension_rest_m + 0.04f;
  const CarMeshes& meshes =
      looks.meshes(fitted, car_dims(fitted, base_y, wheel_y), {colour, glm::vec3(0.0f), false, false, false});
  engine::SceneObject& shell = car.create_child("Shell");
  shell.create_child("Paint").add_component<engine::MeshRenderer>(meshes.body, looks.materials().body);
  shell.create_child("Glass").add_component<engine::MeshRenderer>(meshes.glass, looks.materials().glass).cast_shadows =
      false;
  const auto tyre = looks.tyre(fitted.wheel_radius_m, fitted.wheel_width_m);
  for (kit::VehicleWheel& wheel : controller->wheels) {
    if (engine::SceneObject* w = wheel.model.get())
      w->add_component<engine::MeshRenderer>(tyre, looks.materials().tyre);
  }
}

}  // namespace content
