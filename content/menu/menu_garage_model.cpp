/*
 * Assembles a display vehicle from boxes and cylinders sized by one catalogue entry.
 * build_garage_model has the kit make its car first, stops physics from moving it, and then hangs
 * the visible pieces on that hierarchy through part. Spoilers hang from the shell and rims from
 * the wheel models, so they move with what they are mounted on. Both sets follow the order of the
 * catalogue's lists, so a child's index is also its item index.
 */
#include "content/menu/menu_garage_model.h"

#include <memory>

#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicle_builder.h"
#include "kit/vehicle_controller.h"
#include "kit/vehicle_settings.h"

namespace content::menu {

namespace {

// A new material per call, so recolouring one piece leaves the others as they are.
std::shared_ptr<engine::Material> paint(glm::vec3 c) {
  auto m = std::make_shared<engine::Material>("GaragePaint");
  m->set_color(glm::vec4(c, 1.0f));
  return m;
}

engine::SceneObject& part(engine::SceneObject& parent, const std::string& name, engine::Mesh mesh, glm::vec3 colour,
                          glm::vec3 position) {
  engine::SceneObject& o = parent.create_child(name);
  o.transform().local_position = position;
  o.add_component<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(mesh)), paint(colour));
  return o;
}

}  // namespace

engine::SceneObject& build_garage_model(engine::SceneObject& parent, const VehicleCatalogue& catalogue, int index) {
  const VehicleData& v = catalogue.vehicles[static_cast<std::size_t>(index)];
  kit::VehicleSettings settings;
  settings.body_size = {v.body_size_m.x, v.body_size_m.y * 0.6f, v.body_size_m.z};
  settings.wheel_radius_m = v.wheel_radius_m;
  settings.wheel_width_m = v.wheel_width_m;
  const float half_track = v.track_m * 0.5f;
  const float half_base = v.wheel_base_m * 0.5f;
  // Front pair first, then the rear pair, with -x before +x in both. A track of 1.6 and a wheel
  // base of 2.7 put the first wheel at x -0.8, z 1.35.
  settings.wheel_positions = {{{-half_track, 0.5f, half_base},
                               {half_track, 0.5f, half_base},
                               {-half_track, 0.5f, -half_base},
                               {half_track, 0.5f, -half_base}}};
  kit::VehicleController& car = kit::build_vehicle(parent, settings, v.name, {0.0f, 0.0f, 0.0f}, 0.0f);
  engine::SceneObject& model = car.object();
  if (auto* body = car.body()) {
    // The car is for show: a dynamic body would fall or be pushed off its place.
    body->is_kinematic = true;
    body->use_gravity = false;
  }

  // The shell rides on a joint: its connected anchor's height is the ride height.
  engine::SceneObject& shell = model.create_child("Shell");
  shell.add_component<engine::ConfigurableJoint>();
  const float body_y = v.wheel_radius_m + v.body_size_m.y * 0.3f;
  part(shell, "Body", engine::make_box({v.body_size_m.x, v.body_size_m.y * 0.55f, v.body_size_m.z}), v.body_colour,
       {0.0f, body_y + 0.1f, 0.0f});
  // The body box is 0.55 of the body height, and 0.28 is just over half of that, so the cabin's
  // underside rests on the top of the box. With a wheel radius of 0.35 and a height of 1.0, body_y
  // is 0.65 and the cabin starts at 1.03.
  part(shell, "Cabin", engine::make_box({v.body_size_m.x * 0.86f, v.cabin_height_m, v.body_size_m.z * 0.5f}),
       {0.12f, 0.16f, 0.22f}, {0.0f, body_y + v.body_size_m.y * 0.28f + v.cabin_height_m * 0.5f + 0.1f, -0.15f});
  // Wider than the body by 0.02, so it stands out by 0.01 on both sides instead of sharing the
  // body's surface.
  part(shell, "Stripe", engine::make_box({v.body_size_m.x + 0.02f, 0.12f, v.body_size_m.z * 0.7f}), v.stripe_colour,
       {0.0f, body_y + 0.1f, 0.0f});
  part(shell, "LightBar", engine::make_box({0.9f, 0.1f, 0.25f}), {0.9f, 0.1f, 0.1f},
       {0.0f, body_y + v.body_size_m.y * 0.28f + v.cabin_height_m + 0.15f, -0.15f});

  engine::SceneObject& spoilers = shell.create_child("Spoilers");
  const float tail_y = body_y + v.body_size_m.y * 0.28f + 0.1f;
  for (std::size_t i = 0; i < catalogue.spoilers.size(); ++i) {
    const SpoilerItem& item = catalogue.spoilers[i];
    engine::SceneObject& holder = spoilers.create_child(item.name.empty() ? "Spoiler" + std::to_string(i) : item.name);
    // An item without height gets an empty holder, not a skipped one, so later items keep their
    // index.
    if (item.height_m > 0.0f) {
      part(holder, "Wing", engine::make_box({item.width_m, 0.05f, 0.35f}), item.colour,
           {0.0f, tail_y + item.height_m, -v.body_size_m.z * 0.45f});
      part(holder, "Post", engine::make_box({0.08f, item.height_m, 0.1f}), item.colour,
           {0.0f, tail_y + item.height_m * 0.5f, -v.body_size_m.z * 0.45f});
    }
    holder.set_active(false);
  }

  for (auto& wheel : car.wheels) {
    engine::SceneObject* wheel_model = wheel.model.get();
    if (!wheel_model) continue;
    for (std::size_t r = 0; r < catalogue.rims.size(); ++r) {
      const RimVariant& rim = catalogue.rims[r];
      engine::SceneObject& variant = wheel_model->create_child(rim.name.empty() ? "Rim" + std::to_string(r) : rim.name);
      part(variant, "Tyre", engine::make_wheel(v.wheel_radius_m, v.wheel_width_m), {0.08f, 0.08f, 0.08f}, {0, 0, 0});
      // The hub is 0.02 wider than the tyre and so shows on both faces. More spokes give a rounder
      // hub: 5 spokes make 16 sides.
      part(variant, "Hub", engine::make_cylinder(v.wheel_radius_m * 0.62f, v.wheel_width_m + 0.02f, 6 + rim.spokes * 2),
           rim.colour, {0, 0, 0});
      variant.set_active(r == 0);
    }
  }
  return model;
}

}  // namespace content::menu
