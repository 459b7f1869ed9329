#pragma once
// Fits the player's car and the chase camera with the feel of driving from data/settings.json's
// "feel": the pedal ramps and keyboard steering, the car's sounds (engine, squeal, hits, the volume
// beep), sparks, skid marks and damage marks, the camera's closest approach and shake.
#include "content/data/settings_data.h"

namespace engine {
class SceneObject;
}
namespace kit {
class VehicleCamera;
}

namespace content {

// The pedals, the keyboard steering, the car's sounds and the hit effects.
void add_player_car_feel(engine::SceneObject& car, const FeelSettings& feel);
// The engine, squeal and hit sounds alone (a race opponent).
void add_car_sounds(engine::SceneObject& car, const FeelSettings& feel);
void apply_camera_feel(kit::VehicleCamera& camera, const FeelSettings& feel);

}  // namespace content
