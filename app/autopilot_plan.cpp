#include "app/autopilot_plan.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr float kPi = 3.14159265f;
// Past the bay's centre the path runs on this far, so the aim point stays on the bay's axis.
constexpr float kBayExtension_m = 4.0f;
constexpr float kParallelTurnRadius_m = 4.3f;
constexpr float kParallelDeep_m = 1.0f;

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

// True when the segment a-b passes through the gate's volume (its width, and a metre either side
// of its line).
bool crosses_gate(glm::vec2 a, glm::vec2 b, const content::ChainElement& gate) {
  const glm::vec2 centre = xz(gate.pose.position_m);
  const glm::vec2 facing = heading_xz(gate.pose.yaw_deg);
  const glm::vec2 side(facing.y, -facing.x);
  const float len = glm::length(b - a);
  const int steps = std::max(1, static_cast<int>(len / 0.25f));
  for (int k = 0; k <= steps; ++k) {
    const glm::vec2 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps)) - centre;
    if (std::abs(glm::dot(p, side)) < gate.size_m.x * 0.5f - 0.5f && std::abs(glm::dot(p, facing)) < 1.0f) return true;
  }
  return false;
}

}  // namespace

glm::vec2 heading_xz(float yaw_deg) {
  const float r = yaw_deg * kPi / 180.0f;
  return {std::sin(r), std::cos(r)};
}

std::vector<glm::vec2> round_corners(const std::vector<glm::vec2>& p, float radius_m) {
  if (p.size() < 3) return p;
  std::vector<glm::vec2> out{p.front()};
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    const glm::vec2 in = p[i] - p[i - 1], next = p[i + 1] - p[i];
    const float len_in = glm::length(in), len_out = glm::length(next);
    if (len_in < 1e-3f || len_out < 1e-3f) continue;
    const glm::vec2 a = in / len_in, b = next / len_out;
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    if (angle < 0.02f || angle > 3.0f) {
      out.push_back(p[i]);
      continue;
    }
    // Room on each side: the whole of the first and last segments, half of a shared one.
    const float room_in = i == 1 ? len_in : len_in * 0.5f;
    const float room_out = i + 2 == p.size() ? len_out : len_out * 0.5f;
    const float half_tan = std::tan(angle * 0.5f);
    const float t = std::min({radius_m * half_tan, room_in, room_out});
    const float r = t / half_tan;
    const glm::vec2 start = p[i] - a * t;
    // The arc's centre lies to the side the path turns to.
    const float turn = a.x * b.y - a.y * b.x;
    const glm::vec2 normal = turn > 0.0f ? glm::vec2(-a.y, a.x) : glm::vec2(a.y, -a.x);
    const glm::vec2 centre = start + normal * r;
    const int steps = std::max(2, static_cast<int>(angle * r / 0.5f));
    const glm::vec2 from = start - centre;
    for (int k = 0; k <= steps; ++k) {
      const float phi = angle * static_cast<float>(k) / static_cast<float>(steps) * (turn > 0.0f ? 1.0f : -1.0f);
      const float c = std::cos(phi), s = std::sin(phi);
      const glm::vec2 q = centre + glm::vec2(from.x * c - from.y * s, from.x * s + from.y * c);
      // Two arcs that meet half-way along a short segment share that point once.
      if (glm::length(q - out.back()) > 1e-3f) out.push_back(q);
    }
  }
  out.push_back(p.back());
  return out;
}

Plan plan_element(const content::ChainElement& element, glm::vec2 from, glm::vec2 heading, float cruise_ms) {
  Plan plan;
  Leg leg;
  leg.points = {from};
  leg.cruise_ms = cruise_ms;
  std::size_t first = 0;
  // Points the car stands on, or has just driven past, belong to the way here.
  while (first < element.route.size()) {
    const glm::vec2 d = element.route[first].xz_m - from;
    const bool behind = glm::dot(d, heading) < 0.0f && !element.route[first].reverse;
    if (glm::length(d) > 3.0f && !behind) break;
    ++first;
  }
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
      const std::size_t n = leg.points.size();
      if (n >= 2 && crosses_gate(leg.points[n - 2], leg.points[n - 1], element)) {
        // The route itself runs through the gate: keep going the same way.
        const glm::vec2 on = glm::normalize(leg.points[n - 1] - leg.points[n - 2]);
        leg.points.push_back(leg.points.back() + on * 10.0f);
        plan.legs.push_back(leg);
        break;
      }
      glm::vec2 dir = centre - leg.points.back();
      dir = glm::length(dir) > 0.5f ? glm::normalize(dir) : facing;
      // Out of a gate straight on through it, when the car comes at it roughly head on.
      const float across = glm::dot(dir, facing);
      if (std::abs(across) > 0.5f) {
        dir = across > 0.0f ? facing : -facing;
        add_point(leg, centre);
      }
      // Otherwise the way on is the line through the gate's centre, with no corner there.
      leg.points.push_back(centre + dir * 10.0f);
      plan.legs.push_back(leg);
      break;
    }
    case content::ElementKind::park_spot: {
      const float half_length = element.size_m.y * 0.5f;
      const float min_lane = half_length + kPlanTurnRadius_m + 2.0f;
      if (element.entry == content::ParkEntry::forward) {
        turn_gear(plan, leg, false);
        const glm::vec2 last = leg.points.back();
        if (!lined_up(last, centre, facing, half_length + 3.0f)) {
          const float lane = std::max(glm::dot(centre - last, facing), min_lane);
          add_point(leg, centre - facing * lane);
        }
        finish_into_bay(plan, leg, centre, facing);
      } else if (element.size_m.y >= 7.5f && !leg.reverse) {
        // Parallel: on along the lane past the bay, then back in with an S of two equal arcs.
        const glm::vec2 last = leg.points.back();
        const glm::vec2 side = glm::vec2(facing.y, -facing.x);
        const float offset = glm::dot(last - centre, side);
        // Tighter than other turns: the tail has to clear the car in front of the bay.
        const float r = kParallelTurnRadius_m;
        const float phi = std::acos(std::clamp(1.0f - std::abs(offset) / (2.0f * r), -1.0f, 1.0f));
        const float run = 2.0f * r * std::sin(phi);
        // The S ends a metre deep, away from the car in front of the bay, and the car then pulls
        // forward onto the centre.
        const glm::vec2 deep = centre - facing * kParallelDeep_m;
        const glm::vec2 start = deep + facing * run + side * offset;
        add_point(leg, start - facing * 3.0f);
        add_point(leg, start);
        plan.legs.push_back(Leg{leg});
        plan.legs.back().stop = true;
        Leg back{{start}, true, false, false, {}, {0.0f, 1.0f}, leg.cruise_ms};
        back.parallel = true;
        back.parallel_radius_m = r;
        Plan only_bay;
        finish_into_bay(only_bay, back, deep, -facing);
        Leg up{{deep}, false, false, false, {}, {0.0f, 1.0f}, 1.0f};
        finish_into_bay(only_bay, up, centre, facing);
        plan.legs.insert(plan.legs.end(), only_bay.legs.begin(), only_bay.legs.end());
        plan.legs.front().points = round_corners(plan.legs.front().points, kPlanTurnRadius_m);
        return plan;
      } else if (leg.reverse) {
        // The route already reverses toward the bay (parallel parking): back in along its axis.
        finish_into_bay(plan, leg, centre, -facing);
      } else {
        // Along the lane in front of the bay, on past its axis, then back in with a turn.
        const glm::vec2 last = leg.points.back();
        const float lane = std::max(glm::dot(last - centre, facing), min_lane);
        const glm::vec2 corner = centre + facing * lane;
        glm::vec2 along = corner - last;
        along = glm::length(along) > 1.0f ? glm::normalize(along) : glm::vec2(facing.y, -facing.x);
        add_point(leg, corner);
        const glm::vec2 stand = corner + along * (kPlanTurnRadius_m + 2.0f);
        add_point(leg, stand);
        turn_gear(plan, leg, true);
        add_point(leg, corner);
        finish_into_bay(plan, leg, centre, -facing);
      }
      break;
    }
  }
  for (Leg& l : plan.legs) l.points = round_corners(l.points, kPlanTurnRadius_m);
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
