#pragma once
// One level under the city's level container, built inactive from its LevelData:
//   Level NN            game::CityLevelCP (spawnPos, CheckPointParent, ParkSpots, missions, isAI,
//                       isTraffic, AIVehicle)
//     SpawnPos          the spawn marker; carries the intro camera
//     CheckPointParent  the chain, every element inactive:
//       CheckPoint k    gate; child "Volume" is a trigger tagged "cp"
//       ParkSpot k      child "Marking" (the bay lines, own material) with the corner triggers
//                       "FR", "FL", "RR", "RL"; child "Marker" (the bobbing arrow, an Animator)
//       RaceFinish      banner; child "Volume" is a trigger tagged "RaceFinish"
//     Obstacles         parked cars, cones and barriers ("hurdle"), walls, garages: static colliders
//     Volumes           "Fail" triggers (water, off-limits ground)
//     AI                the race opponent (kit::AiDriver on its route), AI levels only
#include "content/data/level_data.h"
#include "content/data/settings_data.h"
#include "content/data/vehicle_data.h"
#include "engine/core/scene_object.h"

namespace content {

class CarLooks;

// `looks` draws the parked cars (shared by every level of a city, so they batch together); `feel`
// tunes a race opponent's sounds.
engine::SceneObject& build_level(engine::SceneObject& container, const LevelData& level,
                                 const VehicleCatalogue& catalogue, CarLooks& looks, const FeelSettings& feel = {});

// A stand-in for a level whose data was refused: an empty inactive child without a chain, so the
// container keeps one child per level number.
engine::SceneObject& build_refused_level(engine::SceneObject& container, int index);

}  // namespace content
