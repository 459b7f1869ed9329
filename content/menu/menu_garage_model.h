#pragma once
// A garage display model of one catalogue vehicle: the kit's car hierarchy (kinematic, so it stands
// still on the turntable) dressed with a body shell on a ride-height joint, a "Spoilers" holder with
// one child per spoiler item, and the rim variants under each wheel model.
#include "content/data/vehicle_data.h"
#include "engine/core/scene_object.h"

namespace content::menu {

engine::SceneObject& build_garage_model(engine::SceneObject& parent, const VehicleCatalogue& catalogue, int index);

}  // namespace content::menu
