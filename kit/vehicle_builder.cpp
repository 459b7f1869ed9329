/*
 * Assembles a drivable car from settings alone. Both public overloads only create the root object,
 * under a parent or in the scene, and hand it to one shared function that adds the collider, body,
 * controller and wheels.
 */
#include "kit/vehicle_builder.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "kit/vehicle_controller.h"

namespace kit {

namespace {
// Same order as settings.wheel_positions and the controller's wheels: the controller treats
// indices 0 and 1 as the front axle and even indices as one side.
constexpr const char* kWheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

VehicleController& fill(engine::SceneObject& car, const VehicleSettings& settings, glm::vec3 position, float yaw_deg) {
  car.transform().set_position(position);
  car.transform().set_rotation(glm::angleAxis(glm::radians(yaw_deg), glm::vec3(0, 1, 0)));
  engine::SceneObject& body = car.create_child("Body");
  auto& box = body.add_component<engine::BoxCollider>();
  box.size = settings.body_size;
  box.center = settings.body_center;
  box.friction = 0.4f;
  engine::SceneObject& com = car.create_child("CentreOfMass");
  com.transform().local_position = settings.centre_of_mass;
  auto& rb = car.add_component<engine::RigidBody>();
  rb.mass = settings.mass_kg;
  rb.drag = settings.drag;
  rb.angular_drag = settings.angular_drag;
  // A sleeping body would not respond when the throttle comes back.
  rb.never_sleep = true;
  // Must match the marker above: the controller compares the two before each physics step and
  // moves the body's centre of mass if they differ.
  rb.set_centre_of_mass(settings.centre_of_mass);
  auto& controller = car.add_component<VehicleController>();
  // Setting this after the component is added is in time, because the controller validates its
  // settings only when it first builds the vehicle in a physics step.
  controller.settings = settings;
  controller.centre_of_mass = &com;
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject& wheel = car.create_child(kWheelNames[i]);
    wheel.transform().local_position = settings.wheel_positions[static_cast<std::size_t>(i)];
    controller.wheels[static_cast<std::size_t>(i)].model = &wheel;
  }
  return controller;
}
}  // namespace

VehicleController& build_vehicle(engine::SceneObject& parent, const VehicleSettings& settings, const std::string& name,
                                 glm::vec3 position_ws, float yaw_deg) {
  return fill(parent.create_child(name), settings, position_ws, yaw_deg);
}

VehicleController& build_vehicle(engine::Scene& scene, const VehicleSettings& settings, const std::string& name,
                                 glm::vec3 position_ws, float yaw_deg) {
  return fill(scene.create_object(name), settings, position_ws, yaw_deg);
}

}  // namespace kit
