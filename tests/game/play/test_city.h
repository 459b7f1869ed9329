#pragma once
// A small city for the gameplay tests: a flat ground, a level container with a tutorial level and
// a few numbered levels (a straight park, a two-spot chain, a fail volume, a race), and car
// templates with the parts the rules use. Laid out like content's city so GameManager builds it the
// same way.
#include <vector>

#include <glm/glm.hpp>

#include "game/play/object_template.h"

namespace play_test {

struct LevelLayout {
  int park_spots = 0;  // ParkSpots
  bool race = false;
  bool fail_volume = false;
  std::vector<glm::vec3> checkpoints;  // before the spots
  std::vector<glm::vec3> spots;        // park spots in chain order
};

// Level 0 tutorial (one checkpoint, one spot), 1 straight park, 2 two spots (ParkSpots 1),
// 3 a checkpoint then a spot with a fail volume on the way, 4 a race, 5 a straight park (rate-us).
std::vector<LevelLayout> default_levels();

game::ObjectTemplate city_template(std::vector<LevelLayout> levels);
game::ObjectTemplate car_template(int index);
game::ObjectTemplate arrow_template();

// Where the fail volume of a level sits, and where spawn points are.
inline constexpr glm::vec3 kFailVolumeAt{0.0f, 0.5f, 30.0f};
inline constexpr glm::vec3 kSpawnAt{0.0f, 0.0f, 0.0f};

}  // namespace play_test
