#pragma once
// Police and service cars built from data/vehicles.json. Every role shares one hierarchy, the kit's
// car dressed with its looks:
//   <name>           RigidBody, kit::VehicleController (+ player: game::VehicleBody,
//                    game::CustomsAppliedToCar, the sensor beep AudioSource)
//     Body           collider (child 0: the arrow mount)
//     CentreOfMass
//     WheelFL/FR/RL/RR  tyre; children "Rim0".."RimN" (one shown)
//     Shell          ConfigurableJoint: its connected anchor height is the ride height
//       Paint, Glass, Stripe, TailLights (BodyMaterial: emission follows the brake)
//       LightBar     game::gyro; children RedFlare, BlueFlare
//       HeadLights   (inactive) two spot lights and their glow
//       BrakeFlare, ReverseFlare  (inactive glows)
//       Spoilers     child i = spoiler item i (all hidden; 0 is the stock boot lid)
//       Sensor       (inactive) the parking sensor heads on the rear bumper
#include <string>

#include <glm/glm.hpp>

#include "content/data/vehicle_data.h"
#include "engine/core/scene.h"
#include "kit/vehicle_settings.h"

namespace content {

enum class VehicleRole {
  player,  // the rules, the customisation applier, the sensor beep
  garage,  // a display model: kinematic, no rules
  ai,      // a race opponent: drivable, no rules
};

kit::VehicleSettings vehicle_settings(const VehicleData& vehicle);

engine::SceneObject& build_vehicle_model(engine::Scene& scene, const VehicleCatalogue& catalogue, int index,
                                         VehicleRole role, glm::vec3 position_ws = glm::vec3(0.0f),
                                         float yaw_deg = 0.0f);
engine::SceneObject& build_vehicle_model(engine::SceneObject& parent, const VehicleCatalogue& catalogue, int index,
                                         VehicleRole role, glm::vec3 position_ws = glm::vec3(0.0f),
                                         float yaw_deg = 0.0f);

class CarLooks;

// A parked car: a static box body with the look of `model`, one of the city's cars (obstacles, city
// dressing). Cars built through the same looks share materials and, per model and paint, meshes.
engine::SceneObject& build_parked_car(engine::SceneObject& parent, CarLooks& looks, const VehicleData& model,
                                      glm::vec3 position_ws, float yaw_deg, glm::vec3 colour);
// Gives a traffic car the kit builds (a VehicleController with its wheels) the look of `model`.
void dress_traffic_car(engine::SceneObject& car, CarLooks& looks, const VehicleData& model, glm::vec3 colour);

}  // namespace content
