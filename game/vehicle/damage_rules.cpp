/*
 * Turns an impact speed into whole damage points, and a damage total into the bar, stars and wreck
 * flag; both functions are stateless, so the caller keeps the total.
 */
#include "game/vehicle/damage_rules.h"

#include <algorithm>
#include <cmath>

namespace game {

int collision_points(float relative_speed) {
  // Positive infinity gives the full 21; NaN fails the comparison and gives 0.
  if (!std::isfinite(relative_speed)) return relative_speed > 0.0f ? 21 : 0;
  float rounded = std::round(relative_speed);
  // std::round sends halves away from zero, so they are redone at half scale: 2.5 gives 2, 3.5
  // gives 4.
  if (std::fabs(relative_speed - std::trunc(relative_speed)) == 0.5f) {
    rounded = 2.0f * std::round(relative_speed / 2.0f);
  }
  return static_cast<int>(std::clamp(rounded, 0.0f, 21.0f));
}

DamageReadout damage_readout(float car_damage) {
  DamageReadout out;
  out.bar_fill = std::clamp(1.0f - car_damage / 100.0f, 0.0f, 1.0f);
  if (car_damage > 75.0f) {
    out.bar_colour = {1.0f, 0.0f, 0.0f, 1.0f};
  } else if (car_damage > 50.0f) {
    out.bar_colour = {1.0f, 0.92156863f, 0.015686275f, 1.0f};
  } else {
    out.bar_colour = {0.0f, 1.0f, 0.0f, 1.0f};
  }
  out.star_icons = {car_damage < 25.0f, car_damage < 50.0f, car_damage < 75.0f};
  out.stars = car_damage <= 25.0f ? 3 : car_damage <= 50.0f ? 2 : car_damage <= 75.0f ? 1 : 0;
  out.wrecked = car_damage > 100.0f;
  return out;
}

}  // namespace game
