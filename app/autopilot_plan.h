#pragma once
// What the autopilot drives to reach one element of a level's chain: the element's route points,
// split into legs wherever the gear changes, and the element's own approach (through a gate, or into
// a bay and stopping with the car's centre on the bay's centre). Plain geometry in world x/z.
#include <vector>

#include <glm/glm.hpp>

#include "content/data/level_data.h"

namespace app {

struct Leg {
  std::vector<glm::vec2> points;  // driven in order; the first is where the leg starts
  bool reverse = false;
  // Stop at the last point (a gear change follows, or the car parks there); otherwise drive on.
  bool stop = false;
  // The last leg of a park spot: its points run on past the bay's centre (so the car keeps aiming
  // along the bay's axis) and the car stops with its centre on `bay_centre`, travelling along
  // `bay_axis`.
  bool into_bay = false;
  glm::vec2 bay_centre{0.0f};
  glm::vec2 bay_axis{0.0f, 1.0f};
  float cruise_ms = 8.0f;  // speed cap along this leg
  // A kerbside bay backed into with an S of two arcs of this radius, steered by the car's own
  // heading and offset rather than by the points (which only mark the way for a trace).
  bool parallel = false;
  float parallel_radius_m = 0.0f;
};

struct Plan {
  std::vector<Leg> legs;
};

// Unit vector of a yaw (degrees about +y, 0 faces +z, positive turns right), as world (x, z).
glm::vec2 heading_xz(float yaw_deg);

// The radius the autopilot plans its turns with (the cars turn in about 4 m).
inline constexpr float kPlanTurnRadius_m = 5.5f;

// The legs that take a car standing at `from`, facing `heading`, through `element`. Route points
// the car already stands on or has just passed are left out; every corner of a leg is rounded to
// `kPlanTurnRadius_m` (less where the legs are too short). Into a bay the route's last point is on
// the lane in front of it: a forward bay is entered with a turn off the lane, a reverse bay by
// driving on past it and backing in with a turn. `cruise_ms` caps the speed on the way.
Plan plan_element(const content::ChainElement& element, glm::vec2 from, glm::vec2 heading, float cruise_ms);

// Replaces each inner corner of a polyline with an arc of `radius_m` (smaller where a segment is too
// short to hold it), in steps of about half a metre.
std::vector<glm::vec2> round_corners(const std::vector<glm::vec2>& points, float radius_m);

// A short out-and-back shuffle that straightens a car stopped crooked in a bay: out along the bay's
// axis by `out_m`, then back in, stopping centred.
Plan plan_bay_retry(const content::ChainElement& element, glm::vec2 from, float out_m);

}  // namespace app
