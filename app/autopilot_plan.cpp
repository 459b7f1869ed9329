#include "app/autopilot_plan.h"

#include <cmath>

namespace app {

namespace {

constexpr float kPi = 3.14159265f;
// Past the bay's centre the path runs on this far, so the aim point stays on the bay's axis.
constexpr float kBayExtension_m = 4.0f;

glm::vec2 xz(const glm::vec3& p) { return {p.x, p.z}; }

// Closes the leg being built (when it has somewhere to go) and starts the next one where it ended.
void turn_gear(Plan& plan, Leg& leg, bool reverse) {
  if (leg.reverse == reverse) return;
  if (leg.points.size() >= 2) {
    leg.stop = true;
    plan.legs.push_back(leg);
    leg = Leg{{plan.legs.back().points.back()}, reverse, false, false, {}, {0.0f, 1.0f}, leg.cruise_ms};
  } else {
    leg.reverse = reverse;
  }
}

void add_point(Leg& leg, glm::vec2 p) {
  if (glm::length(p - leg.points.back()) > 0.05f) leg.points.push_back(p);
}

void finish_into_bay(Plan& plan, Leg& leg, glm::vec2 centre, glm::vec2 axis) {
  add_point(leg, centre);
  leg.points.push_back(centre + axis * kBayExtension_m);
  leg.stop = true;
  leg.into_bay = true;
  leg.bay_centre = centre;
  leg.bay_axis = axis;
  plan.legs.push_back(leg);
}

// True when p lies on the bay's axis line, `min_m` or more before the centre (against `axis`).
bool lined_up(glm::vec2 p, glm::vec2 centre, glm::vec2 axis, float min_m) {
  const glm::vec2 d = centre - p;
  const float along = glm::dot(d, axis);
  const float side = std::abs(d.x * axis.y - d.y * axis.x);
  return along >= min_m && side < 0.4f;
}

}  // namespace

glm::vec2 heading_xz(float yaw_deg) {
  const float r = yaw_deg * kPi / 180.0f;
  return {std::sin(r), std::cos(r)};
}

Plan plan_element(const content::ChainElement& element, glm::vec2 from, float cruise_ms, float skip_radius_m) {
  Plan plan;
  Leg leg;
  leg.points = {from};
  leg.cruise_ms = cruise_ms;
  std::size_t first = 0;
  while (first < element.route.size() && glm::length(element.route[first].xz_m - from) < skip_radius_m) ++first;
  if (first < element.route.size()) leg.reverse = element.route[first].reverse;
  for (std::size_t i = first; i < element.route.size(); ++i) {
    turn_gear(plan, leg, element.route[i].reverse);
    add_point(leg, element.route[i].xz_m);
  }

  const glm::vec2 centre = xz(element.pose.position_m);
  const glm::vec2 facing = heading_xz(element.pose.yaw_deg);
  switch (element.kind) {
    case content::ElementKind::checkpoint:
    case content::ElementKind::race_finish: {
      turn_gear(plan, leg, false);
      glm::vec2 dir = centre - leg.points.back();
      dir = glm::length(dir) > 0.5f ? glm::normalize(dir) : facing;
      add_point(leg, centre);
      leg.points.push_back(centre + dir * 10.0f);
      plan.legs.push_back(leg);
      break;
    }
    case content::ElementKind::park_spot: {
      const float half_length = element.size_m.y * 0.5f;
      if (element.entry == content::ParkEntry::forward) {
        turn_gear(plan, leg, false);
        if (!lined_up(leg.points.back(), centre, facing, half_length + 3.0f)) {
          add_point(leg, centre - facing * (half_length + 5.0f));
        }
        finish_into_bay(plan, leg, centre, facing);
      } else if (leg.reverse) {
        // The route already reverses toward the bay (parallel parking): back in along its axis.
        finish_into_bay(plan, leg, centre, -facing);
      } else {
        // Stop in front of the bay facing out of it, then back in.
        const glm::vec2 stand = centre + facing * (half_length + 5.0f);
        if (glm::length(leg.points.back() - stand) > 1.0f) add_point(leg, stand);
        add_point(leg, stand + facing * 3.0f);
        turn_gear(plan, leg, true);
        finish_into_bay(plan, leg, centre, -facing);
      }
      break;
    }
  }
  return plan;
}

Plan plan_bay_retry(const content::ChainElement& element, glm::vec2 from, float out_m) {
  const glm::vec2 centre = xz(element.pose.position_m);
  const glm::vec2 facing = heading_xz(element.pose.yaw_deg);
  // Into the bay the car travels along `in`; out of it against.
  const glm::vec2 in = element.entry == content::ParkEntry::forward ? facing : -facing;
  Plan plan;
  Leg out;
  out.points = {from, centre - in * out_m};
  out.reverse = element.entry == content::ParkEntry::forward;
  out.stop = true;
  out.cruise_ms = 1.5f;
  plan.legs.push_back(out);
  Leg back;
  back.points = {centre - in * out_m};
  back.reverse = !out.reverse;
  back.cruise_ms = 1.5f;
  finish_into_bay(plan, back, centre, in);
  return plan;
}

}  // namespace app
