#pragma once
// The standing in an AI race, read from how far each car still has to go along the race's route:
// the player's start, then each element of the level's chain, the finish last.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace game {

// From the point of the route nearest to `position` (on the ground plane) along the route to its
// end, in metres. An empty route leaves nothing to go.
float route_left_m(const std::vector<glm::vec3>& route, const glm::vec3& position);

// What the HUD shows in place of the spots left: "POSITION: 1/2".
std::string race_position_text(int position, int cars);

}  // namespace game
