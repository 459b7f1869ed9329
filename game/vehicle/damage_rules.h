#pragma once
// How a collision turns into damage points and what the HUD shows for a damage total. Pure rules,
// kept apart from VehicleBody so the thresholds can be checked without a scene.
#include <array>

#include <glm/glm.hpp>

namespace game {

// Points one collision adds: the relative speed rounded to the nearest integer (halves go to the
// even one), clamped to [0, 21].
int collision_points(float relative_speed);

struct DamageReadout {
  float bar_fill = 1.0f;             // 1 - damage / 100, clamped to 0..1
  glm::vec4 bar_colour{0, 1, 0, 1};  // green, yellow above 50, red above 75
  std::array<bool, 3> star_icons{};  // icon i shown while damage < 25 (i + 1)
  int stars = 3;                     // 3 up to 25, 2 up to 50, 1 up to 75, else 0
  bool wrecked = false;              // above 100: the crash failure
};

DamageReadout damage_readout(float car_damage);

}  // namespace game
