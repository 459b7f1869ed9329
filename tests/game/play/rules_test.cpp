// The pure rules under the vehicle and the tally: damage points, the damage read-out, payouts, and
// the follow camera's smoothing.
#include <climits>

#include <gtest/gtest.h>

#include "game/cameras/_smooth_cam_follow.h"
#include "game/levels/race_route.h"
#include "game/play/level_payout.h"
#include "game/vehicle/damage_rules.h"

namespace {

// The position is projected onto the closest leg and the rest of the route is added up. At (3, 2,
// 40) the nearest point is 40 m up the first leg, leaving 60 + 50 = 110; the offset to the side
// and the height do not count. Before the start it is held at the full 150, and past the end at 0.
TEST(RaceRoute, WhatIsLeftRunsFromTheNearestPointAlongTheRoute) {
  // Up the z axis for 100 m, then 50 m along x.
  const std::vector<glm::vec3> route{{0, 0, 0}, {0, 0, 100}, {50, 0, 100}};
  struct Case {
    glm::vec3 at;
    float left_m;
  };
  for (const Case& c : {Case{{0, 0, 0}, 150.0f},
                        {{3, 2, 40}, 110.0f},
                        {{0, 0, -20}, 150.0f},
                        {{20, 0, 104}, 30.0f},
                        {{60, 0, 100}, 0.0f}}) {
    EXPECT_NEAR(game::route_left_m(route, c.at), c.left_m, 1e-3f) << c.at.x << "," << c.at.z;
  }
  // An empty route has no nearest point and gives 0.
  EXPECT_FLOAT_EQ(game::route_left_m({}, {5, 0, 5}), 0.0f);
  EXPECT_EQ(game::race_position_text(2, 2), "POSITION: 2/2");
}

// Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, where ordinary rounding would
// give 3 for the first. The result stays within 0 to 21: negative speeds and NaN give 0, infinity
// gives 21.
TEST(DamageRules, CollisionPointsRoundHalfToEvenAndClamp) {
  struct Case {
    float speed;
    int points;
  };
  for (const Case c : {Case{2.5f, 2},
                       {3.5f, 4},
                       {0.4f, 0},
                       {30.0f, 21},
                       {21.0f, 21},
                       {0.5f, 0},
                       {1.5f, 2},
                       {-3.0f, 0},
                       {std::numeric_limits<float>::quiet_NaN(), 0},
                       {std::numeric_limits<float>::infinity(), 21}}) {
    EXPECT_EQ(game::collision_points(c.speed), c.points) << "speed " << c.speed;
  }
}

// Stars and icons follow different limits: at 25 damage one icon is already off while the count is
// still 3, and at 75 all icons are off with one star left. Being wrecked needs more than 100, as
// exactly 100 is still not a wreck.
TEST(DamageRules, ReadoutThresholds) {
  struct Case {
    float damage;
    int stars;
    std::array<bool, 3> icons;
    glm::vec4 colour;
    bool wrecked;
  };
  const glm::vec4 green{0, 1, 0, 1}, yellow{1, 0.92156863f, 0.015686275f, 1}, red{1, 0, 0, 1};
  for (const Case& c :
       {Case{0, 3, {true, true, true}, green, false}, Case{25, 3, {false, true, true}, green, false},
        Case{50, 2, {false, false, true}, green, false}, Case{75, 1, {false, false, false}, yellow, false},
        Case{84, 0, {false, false, false}, red, false}, Case{100, 0, {false, false, false}, red, false},
        Case{105, 0, {false, false, false}, red, true}}) {
    const game::DamageReadout r = game::damage_readout(c.damage);
    EXPECT_EQ(r.stars, c.stars) << c.damage;
    EXPECT_EQ(r.star_icons, c.icons) << c.damage;
    EXPECT_EQ(r.bar_colour, c.colour) << c.damage;
    EXPECT_EQ(r.wrecked, c.wrecked) << c.damage;
    // The bar empties in step with damage and stops at zero: 25 leaves 0.75, while 105 would give
    // -0.05 and is held at 0.
    EXPECT_FLOAT_EQ(r.bar_fill, std::max(0.0f, 1.0f - c.damage / 100.0f));
  }
}

// A first completion pays 50 per level number, a replay a flat 50. Beating the stored best pays
// 100 per star, while equalling it with three stars pays 75. So level 4 with 3 levels stored and 2
// new stars gives 200 + 200. With 40 stored out of 31 the stored value is out of range, so level 2
// is paid as new, yet the stored level is not raised.
TEST(LevelPayout, FirstTimeReplayAndRecords) {
  struct Case {
    int level, stored, count, stars, best;
    int level_bonus, star_bonus;
    bool raise, best_up;
  };
  for (const Case& c : {
           Case{4, 3, 31, 2, 0, 200, 200, true, true},     // the worked example
           Case{4, 4, 31, 3, 2, 50, 300, false, true},     // replay beating the record
           Case{4, 4, 31, 3, 3, 50, 75, false, false},     // replay equalling it
           Case{4, 3, 31, 0, 0, 200, 0, true, false},      // no stars: level bonus alone
           Case{20, 19, 31, 3, 0, 1000, 300, true, true},  // a four-digit bonus
           Case{30, 29, 31, 3, 0, 1500, 300, true, true},  // the last level is recorded
           Case{30, 30, 31, 3, 3, 50, 75, false, false},   // ... so its replay pays the replay bonus
           Case{2, 40, 31, 1, 0, 100, 100, false, true},   // a record beyond the levels counts as new
       }) {
    const game::LevelPayout p = game::level_payout(c.level, c.stored, c.count, c.stars, c.best);
    EXPECT_EQ(p.level_bonus, c.level_bonus) << "level " << c.level << " stored " << c.stored;
    EXPECT_EQ(p.star_bonus, c.star_bonus) << "level " << c.level << " stored " << c.stored;
    EXPECT_EQ(p.raise_level, c.raise) << "level " << c.level << " stored " << c.stored;
    EXPECT_EQ(p.new_best, c.best_up) << "level " << c.level << " stored " << c.stored;
  }
}

// The sum stops at INT_MAX instead of wrapping to a negative balance. Reaching the limit exactly
// is allowed, and a negative balance is added to as usual.
TEST(LevelPayout, BalanceHoldsAtTheLimits) {
  EXPECT_EQ(game::add_coins(200, 350), 550);
  EXPECT_EQ(game::add_coins(INT_MAX, 350), INT_MAX);
  EXPECT_EQ(game::add_coins(INT_MAX - 10, 10), INT_MAX);
  EXPECT_EQ(game::add_coins(INT_MIN, 350), INT_MIN + 350);
}

TEST(SmoothDamp, ReachesTheTargetWithoutOvershoot) {
  // The rate is carried from call to call, as the smoothing continues from its last speed;
  // resetting it each step would change the curve.
  float rate = 0.0f;
  float x = 0.0f;
  float highest = 0.0f;
  // 600 steps of 1/60 s make 10 s, fifty times the 0.2 s smoothing time, so x has settled by the
  // end. The highest value is tracked at each step because the final one would not show a brief
  // overshoot.
  for (int i = 0; i < 600; ++i) {
    x = game::smooth_damp(x, 1.0f, rate, 0.2f, 1.0f / 60.0f);
    highest = std::max(highest, x);
  }
  EXPECT_NEAR(x, 1.0f, 1e-4f);
  EXPECT_LE(highest, 1.0f);
  // The difference is the shorter way round: -170 - 170 = -340, plus a full turn, is 20. An exact
  // half turn comes out as +180.
  EXPECT_FLOAT_EQ(game::delta_angle_deg(170.0f, -170.0f), 20.0f);
  EXPECT_FLOAT_EQ(game::delta_angle_deg(-170.0f, 170.0f), -20.0f);
  EXPECT_FLOAT_EQ(game::delta_angle_deg(0.0f, 180.0f), 180.0f);
}

}  // namespace
