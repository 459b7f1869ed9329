// The autopilot's planning geometry: corners rounded to a drivable turn, and the legs it makes for
// the three ways into a bay.
#include <cmath>

#include <gtest/gtest.h>

#include "app/autopilot_plan.h"

namespace {

float max_turn(const std::vector<glm::vec2>& p) {
  float worst = 0.0f;
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    if (glm::length(p[i] - p[i - 1]) < 1e-3f || glm::length(p[i + 1] - p[i]) < 1e-3f) return 10.0f;  // a repeated point
    const glm::vec2 a = glm::normalize(p[i] - p[i - 1]), b = glm::normalize(p[i + 1] - p[i]);
    worst = std::max(worst, std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
  }
  return worst;
}

float nearest(const std::vector<glm::vec2>& p, glm::vec2 q) {
  float best = 1e9f;
  for (glm::vec2 x : p) best = std::min(best, glm::length(x - q));
  return best;
}

TEST(AutopilotPlan, CornersBecomeArcsOfTheTurnRadiusOrLessWhereLegsAreShort) {
  struct Case {
    float leg_m;
    float expect_cut_m;  // how far the path passes inside the corner
  } cases[] = {{20.0f, 5.5f * (std::sqrt(2.0f) - 1.0f)}, {6.0f, 3.0f * (std::sqrt(2.0f) - 1.0f)}};
  for (const Case& c : cases) {
    // A right-angle corner between a first leg and a shared one (whose half is its room).
    const std::vector<glm::vec2> corner{{0, 0}, {0, c.leg_m}, {c.leg_m, c.leg_m}, {c.leg_m, 2 * c.leg_m}};
    const auto round = app::round_corners(corner, app::kPlanTurnRadius_m);
    EXPECT_EQ(round.front(), corner.front());
    EXPECT_EQ(round.back(), corner.back());
    EXPECT_LT(max_turn(round), 0.2f) << c.leg_m;
    EXPECT_NEAR(nearest(round, corner[1]), c.expect_cut_m, 0.05f) << c.leg_m;
  }
}

content::ChainElement bay(content::ParkEntry entry, glm::vec2 size = {2.6f, 6.0f}) {
  content::ChainElement e;
  e.kind = content::ElementKind::park_spot;
  e.pose.position_m = {0.0f, 0.0f, 10.0f};
  e.pose.yaw_deg = 0.0f;  // the parked car faces +z
  e.size_m = size;
  e.entry = entry;
  return e;
}

TEST(AutopilotPlan, EachWayIntoABayEndsStoppedOnItsCentreTravellingAlongItsAxis) {
  struct Case {
    const char* name;
    content::ChainElement element;
    std::vector<glm::vec2> route;
    std::vector<bool> reverse_legs;
    float final_axis_z;  // the last leg's travel along z
  };
  const Case cases[] = {
      {"forward, turned into from the lane", bay(content::ParkEntry::forward), {{-12, -2}}, {false}, 1.0f},
      {"reverse, driven past and backed in", bay(content::ParkEntry::reverse), {{-12, 22}}, {false, true}, -1.0f},
      {"kerbside, an S backwards",
       bay(content::ParkEntry::reverse, {2.5f, 8.6f}),
       {{-2.8f, -4}},
       {false, true, false},
       1.0f},
  };
  for (const Case& c : cases) {
    content::ChainElement e = c.element;
    for (glm::vec2 p : c.route) e.route.push_back({p, false});
    const glm::vec2 from = c.route.front() + glm::vec2(0.0f, -8.0f);
    const app::Plan plan = app::plan_element(e, from, {0.0f, 1.0f}, 8.0f);
    ASSERT_EQ(plan.legs.size(), c.reverse_legs.size()) << c.name;
    for (std::size_t i = 0; i < plan.legs.size(); ++i) {
      EXPECT_EQ(plan.legs[i].reverse, c.reverse_legs[i]) << c.name << " leg " << i;
      EXPECT_TRUE(plan.legs[i].stop) << c.name << " leg " << i;
      // Each leg starts where the one before stopped (a bay's leg runs on past the centre it stops at).
      const glm::vec2 stopped = i == 0                      ? from
                                : plan.legs[i - 1].into_bay ? plan.legs[i - 1].bay_centre
                                                            : plan.legs[i - 1].points.back();
      EXPECT_EQ(plan.legs[i].points.front(), stopped) << c.name << " leg " << i;
    }
    const app::Leg& last = plan.legs.back();
    EXPECT_TRUE(last.into_bay) << c.name;
    EXPECT_EQ(last.bay_centre, glm::vec2(0.0f, 10.0f)) << c.name;
    EXPECT_NEAR(last.bay_axis.y, c.final_axis_z, 1e-5f) << c.name;
    for (const app::Leg& leg : plan.legs) {
      // A kerbside S is steered by the car's heading; its points only mark the way.
      if (!leg.parallel) {
        EXPECT_LT(max_turn(leg.points), 0.35f) << c.name;
      }
    }
  }
}

TEST(AutopilotPlan, RoutePointsTheCarHasPassedAreLeftOut) {
  content::ChainElement e = bay(content::ParkEntry::forward);
  e.route = {{{0, -30}, false}, {{0, -4}, false}};
  const app::Plan plan = app::plan_element(e, {0.0f, -20.0f}, {0.0f, 1.0f}, 8.0f);
  ASSERT_EQ(plan.legs.size(), 1u);
  for (glm::vec2 p : plan.legs[0].points) EXPECT_GE(p.y, -20.0f) << "drove back to a point behind";
}

}  // namespace
