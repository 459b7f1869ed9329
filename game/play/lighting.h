#pragma once
// The level's day and night light: the sun's colour and the ambient colour by day and by night, and
// how slowly one drifts into the other. The values live in data/settings.json ("lighting") only; a
// Lighting made here is black and still, so a level built without the data shows it at once.
#include <glm/glm.hpp>

namespace game {

struct Lighting {
  glm::vec4 lightColorDay{0.0f};
  glm::vec4 lightColorNight{0.0f};
  glm::vec4 SkyColorDay{0.0f};
  glm::vec4 SkyColorNight{0.0f};
  int speed = 0;  // slowness of the day/night drift (1 or more; 0 counts as 1)
};

}  // namespace game
