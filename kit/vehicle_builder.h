#pragma once
// Builds the standard car hierarchy from settings, for tests, benchmarks, traffic and content that
// has no model of its own:
//   <name>            RigidBody, VehicleController (+ the collider child "Body")
//     Body            BoxCollider of settings.body_size at settings.body_center
//     CentreOfMass    the centre-of-mass point
//     WheelFL/FR/RL/RR  wheel model objects (children are rim variants, none here)
// The car is placed with its origin at position, facing yaw_deg about y.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/scene.h"
#include "kit/vehicle_settings.h"

namespace kit {

class VehicleController;

VehicleController& build_vehicle(engine::SceneObject& parent_or_root, const VehicleSettings& settings,
                                 const std::string& name, glm::vec3 position_ws, float yaw_deg);
VehicleController& build_vehicle(engine::Scene& scene, const VehicleSettings& settings, const std::string& name,
                                 glm::vec3 position_ws, float yaw_deg);

}  // namespace kit
