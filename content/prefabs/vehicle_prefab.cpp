#include "content/prefabs/vehicle_prefab.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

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
constexpr float kStockDropLevel_m = -0.025f;

struct Silhouette {
  float cabin_length;  // fraction of the body length
  float cabin_offset;  // fraction of the length, + toward the front
  float cabin_width;   // fraction of the body width
};

Silhouette silhouette(BodyStyle s) {
  switch (s) {
    case BodyStyle::sedan: return {0.46f, -0.04f, 0.86f};
    case BodyStyle::hatchback: return {0.56f, -0.12f, 0.88f};
    case BodyStyle::suv: return {0.62f, -0.1f, 0.9f};
    case BodyStyle::pickup: return {0.3f, 0.1f, 0.92f};
    case BodyStyle::van: return {0.0f, 0.0f, 0.0f};
    case BodyStyle::sports: return {0.38f, -0.06f, 0.8f};
    case BodyStyle::muscle: return {0.4f, -0.1f, 0.84f};
    case BodyStyle::estate: return {0.62f, -0.14f, 0.88f};
    case BodyStyle::coupe: return {0.4f, -0.06f, 0.84f};
    case BodyStyle::truck: return {0.3f, 0.16f, 0.94f};
  }
  return {0.46f, -0.04f, 0.86f};
}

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

engine::Mesh rim_mesh(const RimVariant& rim, float radius, float width) {
  engine::Mesh mesh = engine::make_cylinder(radius * 0.62f, width * 1.04f, 16, glm::vec4(rim.colour * 0.7f, 1.0f));
  const int spokes = rim.spokes;
  for (int k = 0; k < spokes; ++k) {
    glm::mat4 t = glm::rotate(glm::mat4(1.0f), glm::radians(360.0f * k / static_cast<float>(spokes)), {1, 0, 0});
    t = glm::translate(t, {0.0f, radius * 0.3f, 0.0f});
    engine::append(mesh, engine::make_box({width * 1.1f, radius * 0.6f, radius * 0.14f}, glm::vec4(rim.colour, 1.0f)), t);
  }
  engine::append(mesh, engine::make_cylinder(radius * 0.12f, width * 1.12f, 10, glm::vec4(rim.colour, 1.0f)));
  return mesh;
}

void dress_wheels(kit::VehicleController& car, const VehicleData& v, const VehicleCatalogue& catalogue) {
  auto tyre_mat = lit("Tyre", {0.06f, 0.06f, 0.07f});
  auto tyre = std::make_shared<engine::Mesh>(engine::make_wheel(v.wheel_radius_m, v.wheel_width_m));
  std::vector<std::shared_ptr<engine::Mesh>> rims;
  std::vector<std::shared_ptr<engine::Material>> rim_mats;
  for (const RimVariant& r : catalogue.rims) {
    rims.push_back(std::make_shared<engine::Mesh>(rim_mesh(r, v.wheel_radius_m, v.wheel_width_m)));
    rim_mats.push_back(lit("Rim " + r.name, glm::vec3(1.0f)));
  }
  for (kit::VehicleWheel& wheel : car.wheels) {
    engine::SceneObject* model = wheel.model.get();
    if (!model) continue;
    model->add_component<engine::MeshRenderer>(tyre, tyre_mat);
    for (std::size_t i = 0; i < rims.size(); ++i) {
      engine::SceneObject& rim = model->create_child("Rim" + std::to_string(i));
      rim.add_component<engine::MeshRenderer>(rims[i], rim_mats[i]);
      rim.set_active(i == 0);
    }
  }
}

void add_spoilers(engine::SceneObject& shell, const VehicleData& v, const VehicleCatalogue& catalogue, float deck_y,
                  float rear_z) {
  engine::SceneObject& holder = shell.create_child("Spoilers");
  for (std::size_t i = 0; i < catalogue.spoilers.size(); ++i) {
    const SpoilerItem& s = catalogue.spoilers[i];
    engine::SceneObject& item = holder.create_child("Spoiler" + std::to_string(i));
    item.transform().local_position = {0.0f, deck_y, rear_z + 0.25f};
    if (s.height_m > 0.0f) {
      auto mat = lit("Spoiler " + s.name, s.colour);
      const float w = std::min(s.width_m, v.body_size_m.x * 0.95f);
      engine::Mesh mesh = engine::make_box({w, 0.05f, 0.3f});
      engine::Mesh stand = engine::make_box({0.05f, s.height_m, 0.1f});
      engine::append(mesh, stand, glm::translate(glm::mat4(1.0f), {-w * 0.35f, -s.height_m * 0.5f, 0.0f}));
      engine::append(mesh, stand, glm::translate(glm::mat4(1.0f), {w * 0.35f, -s.height_m * 0.5f, 0.0f}));
      add_part(item, "Wing", std::move(mesh), mat, {0.0f, s.height_m, 0.0f});
    }
    item.set_active(false);
  }
}

}  // namespace

kit::VehicleSettings vehicle_settings(const VehicleData& v) {
  kit::VehicleSettings s;
  const Handling& h = v.handling;
  s.mass_kg = h.mass_kg;
  s.body_size = v.body_size_m;
  s.body_center = {0.0f, kClearance_m + v.body_size_m.y * 0.5f, 0.0f};
  s.centre_of_mass = {h.centre_of_mass_m.x, kClearance_m + 0.15f + h.centre_of_mass_m.y, h.centre_of_mass_m.z};
  const float ht = v.track_m * 0.5f, hb = v.wheel_base_m * 0.5f;
  s.wheel_positions = {{{-ht, kWheelTop_m, hb}, {ht, kWheelTop_m, hb}, {-ht, kWheelTop_m, -hb}, {ht, kWheelTop_m, -hb}}};
  s.wheel_radius_m = v.wheel_radius_m;
  s.wheel_width_m = v.wheel_width_m;
  s.suspension_rest_m = h.suspension_rest_m;
  s.max_speed_kmh = h.max_speed_kmh;
  s.max_steer_deg = h.max_steer_deg;
  s.roll_influence = h.roll_influence;
  // Every car shares the kit's torque curve shape, lifted so its peak is the car's own.
  float peak_nm = 0.0f;
  for (const auto& point : s.torque_curve) peak_nm = std::max(peak_nm, point.second);
  for (auto& point : s.torque_curve) point.second *= h.engine_torque_nm / peak_nm;
  s.brake_torque_nm = h.brake_torque_nm;
  s.tyre_grip = h.tyre_grip;
  s.suspension_stiffness = h.suspension_stiffness;
  s.suspension_damping = h.suspension_damping;
  s.suspension_compression = h.suspension_compression;
  return s;
}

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
  const VehicleData& v = catalogue.vehicles.at(static_cast<std::size_t>(index));
  kit::VehicleController& controller = kit::build_vehicle(parent, vehicle_settings(v), v.name, position_ws, yaw_deg);
  engine::SceneObject& car = controller.object();
  car.tag = role == VehicleRole::player ? "Player" : "Untagged";
  if (role == VehicleRole::garage) {
    if (engine::RigidBody* body = controller.body()) {
      body->is_kinematic = true;
      body->use_gravity = false;
    }
  }
  dress_wheels(controller, v, catalogue);

  const float w = v.body_size_m.x, h = v.body_size_m.y, l = v.body_size_m.z;
  const float base_y = kClearance_m;
  const float top_y = base_y + h;
  const Silhouette sil = silhouette(v.style);

  engine::SceneObject& shell = car.create_child("Shell");
  auto& joint = shell.add_component<engine::ConfigurableJoint>();
  joint.connected_anchor = {0.0f, kStockDropLevel_m, 0.0f};
  shell.transform().local_position = joint.connected_anchor;

  auto paint = lit("Paint " + v.name, v.body_colour);
  // Above the wheel tops the body is full width; below, it is cut back round each wheel (the arches),
  // so the tyres and rims show from the side.
  const float sill = std::min(0.26f, h * 0.35f);
  const float arch = v.wheel_radius_m + 0.08f;
  const float axle = v.wheel_base_m * 0.5f;
  add_part(shell, "Paint", engine::make_box({w, h - sill, l}), paint, {0.0f, base_y + sill + (h - sill) * 0.5f, 0.0f});
  engine::Mesh lower = engine::make_box({std::max(0.4f, v.track_m - v.wheel_width_m - 0.12f), sill, l});
  const float overhang = l * 0.5f - axle - arch;
  if (overhang > 0.05f) {
    for (float end : {-1.0f, 1.0f}) {
      engine::append(lower, engine::make_box({w, sill, overhang}),
                     glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, end * (l * 0.5f - overhang * 0.5f)}));
    }
  }
  const float between = 2.0f * (axle - arch);
  if (between > 0.05f) engine::append(lower, engine::make_box({w, sill, between}));
  add_part(shell, "Sills", std::move(lower), paint, {0.0f, base_y + sill * 0.5f, 0.0f});
  add_part(shell, "Stripe", engine::make_box({w + 0.02f, h * 0.18f, l * 0.7f}), lit("Stripe", v.stripe_colour),
           {0.0f, base_y + std::max(h * 0.55f, sill + h * 0.1f), 0.0f});
  auto bumper = lit("Bumper", {0.1f, 0.1f, 0.11f});
  for (float end : {-1.0f, 1.0f}) {
    add_part(shell, end < 0 ? "BumperRear" : "BumperFront", engine::make_box({w + 0.04f, 0.16f, 0.2f}), bumper,
             {0.0f, base_y + 0.12f, end * (l * 0.5f - 0.07f)});
  }
  float roof_y = top_y;
  float roof_z = 0.0f;
  if (sil.cabin_length > 0.0f && v.cabin_height_m > 0.0f) {
    roof_z = l * sil.cabin_offset;
    add_part(shell, "Glass", engine::make_box({w * sil.cabin_width, v.cabin_height_m, l * sil.cabin_length}),
             lit("Glass", {0.1f, 0.13f, 0.18f}), {0.0f, top_y + v.cabin_height_m * 0.5f, roof_z});
    add_part(shell, "Roof", engine::make_box({w * sil.cabin_width * 0.96f, 0.05f, l * sil.cabin_length * 0.8f}), paint,
             {0.0f, top_y + v.cabin_height_m, roof_z});
    roof_y = top_y + v.cabin_height_m + 0.025f;
  } else {
    add_part(shell, "Windscreen", engine::make_box({w * 0.9f, h * 0.35f, 0.04f}), lit("Glass", {0.1f, 0.13f, 0.18f}),
             {0.0f, top_y - h * 0.25f, l * 0.5f + 0.01f});
  }
  if (v.style == BodyStyle::pickup || v.style == BodyStyle::truck) {
    add_part(shell, "BedLiner", engine::make_box({w * 0.9f, 0.03f, l * 0.36f}), lit("Bed", {0.12f, 0.12f, 0.12f}),
             {0.0f, top_y + 0.005f, -l * 0.28f});
  }

  // Light bar: its material is its own, the gyro swaps the emission map.
  auto bar_mat = std::make_shared<engine::Material>("LightBar " + v.name);
  bar_mat->set_color({0.9f, 0.9f, 0.95f, 1.0f});
  bar_mat->set_color("_EmissionColor", {1.0f, 1.0f, 1.0f, 1.0f});
  const float bar_w = std::min(1.2f, w * 0.7f);
  engine::SceneObject& bar = add_part(shell, "LightBar", engine::make_box({bar_w, 0.11f, 0.26f}),
                                      bar_mat, {0.0f, roof_y + 0.055f, roof_z});
  // Coloured lenses at the ends, so the bar reads as a police bar while it is dark.
  add_part(bar, "LensRed", engine::make_box({0.2f, 0.12f, 0.27f}), lit("LensRed", {0.7f, 0.05f, 0.04f}),
           {-(bar_w * 0.5f - 0.1f), 0.0f, 0.0f});
  add_part(bar, "LensBlue", engine::make_box({0.2f, 0.12f, 0.27f}), lit("LensBlue", {0.05f, 0.15f, 0.75f}),
           {bar_w * 0.5f - 0.1f, 0.0f, 0.0f});
  engine::SceneObject& red = add_part(bar, "RedFlare", engine::make_sphere(0.16f, 6, 10), glow("RedFlare", {1.0f, 0.1f, 0.08f}),
                                      {-0.35f, 0.06f, 0.0f});
  engine::SceneObject& blue = add_part(bar, "BlueFlare", engine::make_sphere(0.16f, 6, 10), glow("BlueFlare", {0.1f, 0.25f, 1.0f}),
                                       {0.35f, 0.06f, 0.0f});
  red.set_active(false);
  blue.set_active(false);
  auto& g = bar.add_component<game::gyro>();
  g.MainMat = bar.get_component<engine::MeshRenderer>();
  g.redTexture = flash_texture({1.0f, 0.1f, 0.05f});
  g.blueTexture = flash_texture({0.1f, 0.2f, 1.0f});
  g.redFlare = &red;
  g.blueFlare = &blue;

  // Lamps: headlights (switched from the HUD), tail lights whose emission follows the brake, and the
  // brake and reversing glows.
  const float lamp_y = base_y + h * 0.62f;
  auto lens = lit("HeadLens", {0.95f, 0.95f, 0.9f});
  for (float side : {-1.0f, 1.0f}) {
    add_part(shell, side < 0 ? "HeadLensL" : "HeadLensR", engine::make_box({0.3f, 0.12f, 0.04f}), lens,
             {side * w * 0.34f, lamp_y, l * 0.5f + 0.01f});
  }
  engine::SceneObject& heads = shell.create_child("HeadLights");
  for (float side : {-1.0f, 1.0f}) {
    engine::SceneObject& beam = add_part(heads, side < 0 ? "BeamL" : "BeamR", engine::make_sphere(0.12f, 5, 8),
                                         glow("HeadGlow", {1.0f, 0.95f, 0.8f}), {side * w * 0.34f, lamp_y, l * 0.5f + 0.08f});
    auto& lamp = beam.add_component<engine::Light>();
    lamp.type = engine::LightType::spot;
    lamp.color = {1.0f, 0.95f, 0.85f, 1.0f};
    lamp.intensity = 2.5f;
    lamp.range = 30.0f;
    lamp.spot_angle_deg = 50.0f;
    beam.transform().set_local_euler_degrees({8.0f, 0.0f, 0.0f});
  }
  heads.set_active(false);

  auto tail_mat = std::make_shared<engine::Material>("TailLights " + v.name);
  tail_mat->set_color({0.55f, 0.02f, 0.02f, 1.0f});
  tail_mat->set_color("_EmissionColor", {1.0f, 0.05f, 0.02f, 1.0f});
  engine::SceneObject& tails = shell.create_child("TailLights");
  engine::SceneObject& brake = shell.create_child("BrakeFlare");
  engine::SceneObject& reverse = shell.create_child("ReverseFlare");
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 at{side * w * 0.36f, lamp_y, -l * 0.5f - 0.01f};
    auto& tail = add_part(tails, side < 0 ? "TailL" : "TailR", engine::make_box({0.34f, 0.14f, 0.04f}), tail_mat, at);
    (void)tail;
    add_part(brake, side < 0 ? "BrakeL" : "BrakeR", engine::make_sphere(0.14f, 5, 8), glow("BrakeGlow", {1.0f, 0.05f, 0.02f}),
             at + glm::vec3(0.0f, 0.0f, -0.05f));
    add_part(reverse, side < 0 ? "ReverseL" : "ReverseR", engine::make_sphere(0.1f, 5, 8),
             glow("ReverseGlow", {0.95f, 0.95f, 1.0f}), at + glm::vec3(-side * 0.18f, -0.1f, -0.05f));
  }
  brake.set_active(false);
  reverse.set_active(false);

  add_spoilers(shell, v, catalogue, top_y, -l * 0.5f);

  engine::SceneObject& sensor = shell.create_child("Sensor");
  auto sensor_mat = lit("Sensor", {0.15f, 0.15f, 0.16f});
  for (int k = 0; k < 4; ++k) {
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
    auto& beep = car.add_component<engine::AudioSource>(audio ? audio->clip("beep") : nullptr, true);
    beep.play_on_enable = true;
    body_rules.sensorAduio = &beep;
    auto& customs = car.add_component<game::CustomsAppliedToCar>();
    customs.Spoiler = shell.find_child("Spoilers");
    customs.Sensor = &sensor;
  }
  // The material outlives this function: the renderers hold it; VehicleBody keeps a plain pointer.
  return car;
}

engine::SceneObject& build_parked_car(engine::SceneObject& parent, glm::vec3 position_ws, float yaw_deg,
                                      glm::vec3 colour) {
  engine::SceneObject& car = parent.create_child("ParkedCar");
  car.transform().set_position(position_ws);
  car.transform().set_local_euler_degrees({0.0f, yaw_deg, 0.0f});
  auto& box = car.add_component<engine::BoxCollider>();
  box.size = {1.8f, 1.4f, 4.5f};
  box.center = {0.0f, 0.75f, 0.0f};
  add_part(car, "Paint", engine::make_box({1.8f, 0.75f, 4.5f}), lit("ParkedPaint", colour), {0.0f, 0.55f, 0.0f}, true);
  add_part(car, "Glass", engine::make_box({1.55f, 0.5f, 2.3f}), lit("Glass", {0.1f, 0.13f, 0.18f}),
           {0.0f, 1.17f, -0.2f}, true);
  auto tyre = lit("Tyre", {0.06f, 0.06f, 0.07f});
  for (float x : {-0.8f, 0.8f}) {
    for (float z : {-1.4f, 1.4f}) add_part(car, "Tyre", engine::make_wheel(0.33f, 0.22f, 12), tyre, {x, 0.33f, z}, true);
  }
  return car;
}

}  // namespace content
