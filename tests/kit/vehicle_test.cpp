/*
 * Drives the kit's car through scripted runs and checks its behaviour: acceleration, braking,
 * reversing, steering, collisions, wheel models and the refusal of bad settings. A Vehicle test
 * builds a fresh world, usually lets the car settle on its suspension for 60 frames, then hands
 * drive() a script that writes the controls before each physics step and often a condition that
 * ends the run early. The frame count or the final pose is then compared with a tolerance. The
 * last test covers the control scheme, which is state outside any world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "kit/control_scheme.h"
#include "tests/kit/drive_fixture.h"

namespace {

using kit::VehicleControls;
using test::DriveFixture;
using test::HookRecorder;

// Turns the frame counts returned by drive() into seconds. The frame limits in the tests are
// written as 60 times the seconds and so rely on 60 steps a second.
constexpr float kDt = engine::Time::kFixedStep;

// The fields are throttle, brake, steer and handbrake, in that order; the short brace lists below
// depend on it.
VehicleControls gas() { return {1.0f, 0.0f, 0.0f, 0.0f}; }

TEST(Vehicle, AcceleratesToHundredInAboutEightSeconds) {
  DriveFixture f;
  auto& car = f.car();
  f.settle(car);
  // If 100 km/h is never reached, drive() returns its limit of 1200 frames, or 20 s, and the upper
  // bound below fails.
  const int frames = f.drive(
      car, 60 * 20, [](int) { return gas(); }, [&] { return car.speed_kmh() >= 100.0f; });
  const float seconds = frames * kDt;
  std::printf("0-100 km/h: %.2f s\n", seconds);
  EXPECT_GT(seconds, 6.0f);
  EXPECT_LT(seconds, 10.0f);
  EXPECT_TRUE(car.upright());
  EXPECT_GT(car.rpm(), 1000.0f);
  EXPECT_GT(car.engine_load(), 0.9f);
  EXPECT_NEAR(car.transform().position().x, 0.0f, 0.5f);  // straight line
}

TEST(Vehicle, StopsFromFiftyInUnderFifteenMetres) {
  DriveFixture f;
  auto& car = f.car();
  f.settle(car);
  f.drive(
      car, 60 * 10, [](int) { return gas(); }, [&] { return car.speed_kmh() >= 50.0f; });
  // Taken after the run-up, so only the braking distance is measured.
  const glm::vec3 start = car.transform().position();
  const int frames = f.drive(
      car, 60 * 5,
      [](int) {
        return VehicleControls{0, 1, 0, 0};
      },
      [&] { return car.speed_kmh() < 0.5f; });
  // From 50 km/h (13.9 m/s), stopping in 15 m needs a mean deceleration of about 6.4 m/s² and
  // stopping in 8 m about 12. The lower bound therefore catches brakes with an implausible grip.
  // The run ends below 0.5 km/h, before the held brake can turn into reverse.
  const float distance = glm::length(car.transform().position() - start);
  std::printf("50-0 km/h: %.2f m in %.2f s\n", distance, frames * kDt);
  EXPECT_LT(distance, 15.0f);
  EXPECT_GT(distance, 8.0f);
  EXPECT_GT(car.brake_input(), 0.0f);
  EXPECT_NEAR(car.transform().position().x, 0.0f, 0.5f);
}

TEST(Vehicle, BrakeHeldAtStandstillReversesAndThrottleReturnsForward) {
  DriveFixture f;
  auto& car = f.car();
  f.settle(car);
  EXPECT_EQ(car.gear_direction(), 1);
  // One pedal does both jobs: held at a standstill, the brake changes the gear direction to -1 and
  // drives the car backwards.
  f.drive(car, 60 * 4, [](int) { return VehicleControls{0, 1, 0, 0}; });
  EXPECT_EQ(car.gear_direction(), -1);
  EXPECT_LT(car.speed_kmh(), -5.0f);
  // Reverse has its own top speed; the 2 km/h allow for a small overshoot.
  EXPECT_GE(car.speed_kmh(), -car.settings.max_reverse_kmh - 2.0f);
  EXPECT_LT(car.transform().position().z, -2.0f);
  // Throttle while rolling back brakes first, then drives forward.
  f.drive(car, 60 * 4, [](int) { return gas(); });
  EXPECT_EQ(car.gear_direction(), 1);
  EXPECT_GT(car.speed_kmh(), 5.0f);
}

// Time from a standstill to `kmh` (negative: in reverse) with the pedal held, in seconds.
float time_to(float kmh, kit::VehicleSettings settings) {
  // A new world for each call, so no run inherits speed or suspension movement from another.
  DriveFixture f;
  auto& car = f.car({0, 0.6f, 0}, 0.0f, settings);
  f.settle(car);
  // The sign of kmh picks the pedal: -20 holds the brake from rest, which reverses the car, and
  // the run ends once the speed is -20 or lower.
  const VehicleControls pedal = kmh > 0.0f ? gas() : VehicleControls{0, 1, 0, 0};
  const int frames = f.drive(
      car, 60 * 20, [&](int) { return pedal; },
      [&] { return kmh > 0.0f ? car.speed_kmh() >= kmh : car.speed_kmh() <= kmh; });
  // A speed that is never reached gives the limit of 20 s, not an error, so callers have to
  // compare the result with a bound.
  return static_cast<float>(frames) * kDt;
}

TEST(Vehicle, ReverseRampsUpMoreGentlyThanForward) {
  kit::VehicleSettings instant;
  // Zero ramps let the pedal act at once, which gives the baseline that shows what the ramps cost.
  instant.throttle_ramp_s = instant.reverse_ramp_s = 0.0f;
  const kit::VehicleSettings ramped;  // the kit's parking-speed tune
  const float forward = time_to(20.0f, ramped), reverse = time_to(-20.0f, ramped);
  const float reverse_5 = time_to(-5.0f, ramped), reverse_5_instant = time_to(-5.0f, instant);
  std::printf(
      "0-20 km/h: %.2f s forward, %.2f s reverse (unramped %.2f s, %.2f s); 0-5 km/h in reverse %.2f s "
      "(%.2f s unramped)\n",
      forward, reverse, time_to(20.0f, instant), time_to(-20.0f, instant), reverse_5, reverse_5_instant);
  // Compares two runs of the same tune, so the check still holds if the engine's power is changed
  // for both directions.
  EXPECT_GT(reverse, forward * 1.3f);
  EXPECT_GT(reverse_5, reverse_5_instant + 0.3f) << "the reverse ramp softens the first metres";
  EXPECT_LT(time_to(20.0f, instant), forward) << "the forward ramp costs a little";
  EXPECT_LT(forward, 4.0f) << "but the car still pulls away briskly";
}

TEST(Vehicle, FullLockAtLowSpeedDrivesACircleOfTheExpectedRadius) {
  DriveFixture f;
  auto& car = f.car();
  f.settle(car);
  // Starts inside out, so the first sampled position sets both corners of the box.
  glm::vec3 lo(1e9f), hi(-1e9f);
  float yaw_start = 0.0f;
  f.drive(car, 60 * 25, [&](int i) {
    VehicleControls c{0, 0, 1, 0};
    // Throttle only below 10 km/h keeps the speed low, so that the tyres hardly slip and the
    // geometry below applies.
    c.throttle = car.speed_kmh() < 10.0f ? 0.4f : 0.0f;
    if (i == 60 * 8) yaw_start = std::atan2(car.transform().forward().x, car.transform().forward().z);
    // The first 8 s are left out because the car is still pulling away and turning into the
    // circle. The remaining 17 s at about 10 km/h cover some 47 m, a full turn for any radius up
    // to about 7.5 m.
    if (i > 60 * 8) {
      lo = glm::min(lo, car.transform().position());
      hi = glm::max(hi, car.transform().position());
    }
    return c;
  });
  // Width and length of the box are each a diameter, so a quarter of their sum is the mean radius:
  // 10 m by 10 m gives 5 m.
  const float radius = 0.25f * ((hi.x - lo.x) + (hi.z - lo.z));
  const float wheelbase = car.settings.wheel_positions[0].z - car.settings.wheel_positions[2].z;
  const float lock = car.settings.max_steer_deg * 3.14159f / 180.0f;
  const float rear = -car.settings.wheel_positions[2].z;
  // The rear axle runs on a circle of wheelbase / tan(lock), and the car's origin lies ahead of
  // that axle by rear, at a right angle to the radius. With a wheelbase of 3, a lock of 45° and
  // rear 1.5 this gives sqrt(9 + 2.25) = 3.35 m.
  const float expected = std::sqrt(std::pow(wheelbase / std::tan(lock), 2.0f) + rear * rear);
  std::printf("circle radius %.2f m (geometry %.2f m)\n", radius, expected);
  // The 30 % margin is for what the formula leaves out, such as tyre slip.
  EXPECT_NEAR(radius, expected, expected * 0.3f);
  (void)yaw_start;
  // Positive steer turns right: seen from above, a right turn from +z heads towards +x first.
}

TEST(Vehicle, PositiveSteerTurnsRight) {
  DriveFixture f;
  auto& car = f.car();
  f.settle(car);
  f.drive(car, 90, [](int) { return VehicleControls{0.5f, 0, 1, 0}; });
  // The car faces +z and its left wheels are at negative x, so turning right shows up as growing
  // x, both in position and in heading.
  EXPECT_GT(car.transform().position().x, 0.2f);
  EXPECT_GT(car.transform().forward().x, 0.1f);
}

TEST(Vehicle, ParksPreciselyAtLowSpeed) {
  DriveFixture f;
  auto& car = f.car();
  f.settle(car);
  // Creep forward 3 m, then stop: the car must not slide on.
  const glm::vec3 start = car.transform().position();
  f.drive(
      car, 60 * 10,
      [&](int) {
        const float travelled = car.transform().position().z - start.z;
        // Throttle is cut at 5 km/h, and at 2.7 m the brake takes over. At 1.4 m/s the car needs
        // only a few tenths of a metre to stop, which lands it near the 3 m checked below.
        if (travelled < 2.7f) return VehicleControls{car.speed_kmh() < 5.0f ? 0.25f : 0.0f, 0, 0, 0};
        return VehicleControls{0, 1, 0, 0};
      },
      [&] { return car.transform().position().z - start.z >= 2.7f && std::abs(car.speed_kmh()) < 0.2f; });
  // Three seconds without any input would reveal a car that creeps or rolls on after it has
  // stopped.
  f.drive(car, 60 * 3, [](int) { return VehicleControls{}; });
  const float travelled = car.transform().position().z - start.z;
  EXPECT_NEAR(travelled, 3.0f, 0.4f);
  EXPECT_LT(std::abs(car.speed_kmh()), 0.3f);
}

TEST(Vehicle, StaysUprightOverAKerb) {
  DriveFixture f;
  // Three kerbs 15 cm high, at z = 12, 20 and 28. The car starts turned by 20°, so its wheels meet
  // each kerb one after another and it gets rocked sideways too.
  for (int i = 0; i < 3; ++i) f.box("Kerb", {0, 0.075f, 12.0f + i * 8.0f}, {30, 0.15f, 0.4f});
  auto& car = f.car({-4, 0.6f, 0}, 20.0f);
  f.settle(car);
  f.drive(car, 60 * 8, [&](int) { return VehicleControls{car.speed_kmh() < 40.0f ? 1.0f : 0.0f, 0, 0, 0}; });
  EXPECT_TRUE(car.upright());
  EXPECT_GT(car.transform().up().y, 0.95f);
  // Past 30 means that all three kerbs were crossed; a car stopped by the first would also be
  // upright.
  EXPECT_GT(car.transform().position().z, 30.0f);
}

TEST(Vehicle, CornerCollidersEnterAndLeaveATriggerInDrivingOrder) {
  DriveFixture f;
  auto& car = f.car();
  const char* names[4] = {"FL", "FR", "RL", "RR"};
  const glm::vec3 corners[4] = {{-0.85f, 0.6f, 2.2f}, {0.85f, 0.6f, 2.2f}, {-0.85f, 0.6f, -2.2f}, {0.85f, 0.6f, -2.2f}};
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject& corner = car.object().create_child(names[i]);
    corner.transform().local_position = corners[i];
    // Small spheres on child objects become extra colliders of the car, and events name the child
    // that touched. The corners sit 2.2 m ahead of and behind the car's origin.
    corner.add_component<engine::SphereCollider>().radius = 0.1f;
  }
  // A trigger from z = 13.5 to 16.5, so cars pass through it. The run goes on to z = 25, where the
  // rear corners at about 22.8 have long left it.
  engine::SceneObject& spot = f.box("Spot", {0, 1, 15}, {6, 2, 3}, true);
  auto& spot_rec = spot.add_component<HookRecorder>();
  auto& car_rec = car.object().add_component<HookRecorder>();
  f.settle(car);
  f.drive(
      car, 60 * 10,
      [&](int) {
        return VehicleControls{car.speed_kmh() < 15.0f ? 0.6f : 0.0f, 0, 0, 0};
      },
      [&] { return car.transform().position().z > 25.0f; });
  auto order = [&](char kind) {
    std::vector<std::string> out;
    for (const auto& e : car_rec.events) {
      // Only the corner names have two letters, so the length test drops events of the car's other
      // colliders, such as "Body", and keeps the order in which the corners reported.
      if (e.kind == kind && e.this_collider.size() == 2) out.push_back(e.this_collider);
    }
    return out;
  };
  const auto enters = order('e');
  const auto exits = order('x');
  // The counts are asserted first because the loop below indexes all four entries, and a corner
  // that reported twice would shift the order.
  ASSERT_EQ(enters.size(), 4u);
  ASSERT_EQ(exits.size(), 4u);
  // Front corners before rear ones, both on entering and on leaving.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(enters[static_cast<std::size_t>(i)][0], 'F');
    EXPECT_EQ(exits[static_cast<std::size_t>(i)][0], 'F');
    EXPECT_EQ(enters[static_cast<std::size_t>(i + 2)][0], 'R');
    EXPECT_EQ(exits[static_cast<std::size_t>(i + 2)][0], 'R');
  }
  // Seen from the trigger, whichever colliders it counts, nothing may remain inside after the car
  // has passed.
  EXPECT_EQ(spot_rec.count('e'), spot_rec.count('x'));
  for (const auto& e : car_rec.events) {
    if (e.kind == 'e' || e.kind == 'x') {
      EXPECT_EQ(e.other, "Spot");
    }
  }
}

TEST(Vehicle, HitsAWallAtThirtyWithPlausibleRelativeVelocity) {
  DriveFixture f;
  auto& car = f.car();
  engine::SceneObject& wall = f.box("Wall", {0, 1.5f, 40}, {10, 3, 1});
  auto& wall_rec = wall.add_component<HookRecorder>();
  auto& rec = car.object().add_component<HookRecorder>();
  f.settle(car);
  f.drive(
      car, 60 * 12,
      [&](int) {
        return VehicleControls{car.speed_kmh() < 30.0f ? 1.0f : 0.0f, 0, 0, 0};
      },
      [&] { return !rec.collisions.empty(); });
  ASSERT_FALSE(rec.collisions.empty());
  const engine::CollisionInfo& hit = rec.collisions[0];
  EXPECT_EQ(hit.other, &wall);
  const float rel = glm::length(hit.relative_velocity);
  std::printf("wall hit: relative velocity %.2f m/s, impulse %.0f N*s\n", rel, hit.impulse);
  // 30 km/h is 8.33 m/s. A value near it has to be the speed before the impact, since the wall
  // takes most of it away.
  EXPECT_NEAR(rel, 30.0f / 3.6f, 1.5f);
  // The car's own record is positive along its direction of travel, so the velocity is that of the
  // car relative to the wall.
  EXPECT_GT(hit.relative_velocity.z, 0.0f);
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_LT(hit.contacts[0].normal_ws.z, -0.5f);  // from the wall towards the car
  EXPECT_EQ(hit.contacts[0].this_collider->object().name, "Body");
  ASSERT_GE(wall_rec.collisions.size(), 1u);
  // Both sides report the same impact, so the magnitudes must agree, whatever the sign.
  EXPECT_NEAR(glm::length(wall_rec.collisions[0].relative_velocity), rel, 1e-4f);
}

TEST(Vehicle, PlayerControlClearedHoldsTheWrittenBrake) {
  DriveFixture f;
  auto& car = f.car();
  f.settle(car);
  f.drive(car, 60 * 3, [](int) { return gas(); });
  // From here the script's full throttle is still written at every step but must be ignored, while
  // the brake value set once below has to last through all of them.
  car.player_control = false;
  car.set_brake_input(1.0f);
  f.drive(car, 60 * 5, [](int) { return gas(); });
  EXPECT_LT(std::abs(car.speed_kmh()), 0.5f);
  EXPECT_EQ(car.gear_direction(), 1);  // no reverse while not in control
  EXPECT_FLOAT_EQ(car.brake_input(), 1.0f);
  // The input reads zero although the controls ask for full throttle.
  EXPECT_FLOAT_EQ(car.throttle_input(), 0.0f);
}

TEST(Vehicle, EngineOffDoesNotDrive) {
  DriveFixture f;
  auto& car = f.car();
  // The fixture's car() has already started the engine, so one toggle switches it off.
  car.toggle_engine();
  EXPECT_FALSE(car.engine_running());
  f.drive(car, 120, [](int) { return gas(); });
  EXPECT_LT(car.speed_kmh(), 0.5f);
  EXPECT_EQ(car.rpm(), 0.0f);
}

TEST(Vehicle, MovingTheCentreOfMassPointMovesTheBodysCentre) {
  DriveFixture f;
  auto& car = f.car();
  f.settle(car);
  // The marker is an object of its own; the body has to pick up its local position during
  // stepping, without a call from outside.
  car.centre_of_mass->transform().local_position.y = -0.15f;
  f.step(2);
  EXPECT_NEAR(car.body()->centre_of_mass().y, -0.15f, 1e-4f);
  f.settle(car);
  EXPECT_TRUE(car.upright());
  EXPECT_TRUE(car.grounded());
}

// Re-adding the body every step costs a broadphase update and drops Bullet's contact caches; only a
// real move of the marker may do it, wherever in the city the car drives.
TEST(Vehicle, DrivingKeepsTheBodyUntilTheCentreOfMassPointMoves) {
  for (const glm::vec3 at : {glm::vec3(0, 0.6f, 0), glm::vec3(1500, 0.6f, -1200)}) {
    SCOPED_TRACE(at.x);
    DriveFixture f;
    // The second place is far from the fixture's origin, so it gets its own ground with the top at
    // y = 0. At 1500 m neighbouring floats are about 0.0001 apart, and such rounding in the
    // marker's position must not pass for a move.
    f.box("FarGround", {at.x, -0.5f, at.z}, {400, 1, 400});
    auto& car = f.car(at);
    f.settle(car);
    const int before = car.body()->rebuild_count();
    // Accelerating while steering one way and then the other changes the car's pose in many
    // directions, and none of it may trigger a rebuild.
    f.drive(car, 240, [](int i) { return VehicleControls{1.0f, 0.0f, i < 120 ? 0.6f : -0.6f, 0.0f}; });
    EXPECT_EQ(car.body()->rebuild_count(), before);
    car.centre_of_mass->transform().local_position.y -= 0.05f;
    f.step(2);
    // Shows that the counter does react to a real move, so the equality above means something.
    EXPECT_GT(car.body()->rebuild_count(), before);
  }
}

TEST(Vehicle, WheelModelsFollowWheelsWithCamber) {
  DriveFixture f;
  auto& car = f.car();
  car.wheels[0].camber = 5.0f;
  f.settle(car);
  engine::SceneObject* fl = car.wheels[0].model.get();
  engine::SceneObject* fr = car.wheels[1].model.get();
  ASSERT_TRUE(fl && fr);
  // In the car's own space the result does not depend on where the car stands or how it leans.
  const glm::vec3 local = car.transform().inverse_transform_point(fl->transform().position());
  EXPECT_NEAR(local.x, car.settings.wheel_positions[0].x, 0.01f);
  // Positive camber on the left wheel tilts its top outwards (towards -x).
  EXPECT_LT(fl->transform().up().x, -0.05f);
  // The right wheel has no camber set and must stay level, which shows that the setting applies to
  // one wheel.
  EXPECT_NEAR(fr->transform().up().x, 0.0f, 0.01f);
}

// The wheel models are posed from the wheels' own state (suspension, steering, spin): they stay at
// their mounts, the front ones turn with the steering, and they roll as the car drives on.
TEST(Vehicle, WheelModelsStayAtTheirMountsSteerAndRollWithTheCar) {
  DriveFixture f;
  auto& car = f.car();
  f.drive(car, 90, [](int) { return VehicleControls{0.5f, 0.0f, 0.6f, 0.0f}; });
  for (std::size_t i = 0; i < 4; ++i) {
    engine::SceneObject* model = car.wheels[i].model.get();
    ASSERT_TRUE(model);
    const glm::vec3 local = car.transform().inverse_transform_point(model->transform().position());
    EXPECT_NEAR(local.x, car.settings.wheel_positions[i].x, 0.01f) << i;
    EXPECT_NEAR(local.z, car.settings.wheel_positions[i].z, 0.01f) << i;
    // The wheel's rolling plane against the car's length, about the car's up axis.
    const glm::vec3 axis = glm::inverse(car.transform().rotation()) * model->transform().forward();
    // The angle between the wheel's forward and the car's, seen from above. As the wheel spins,
    // its forward swings over and may point backwards.
    const float yaw_deg = std::abs(glm::degrees(std::atan2(axis.x, axis.z)));
    const float steer_deg = std::abs(car.wheels[i].steer_deg);
    if (i < 2) {
      EXPECT_GT(steer_deg, 3.0f) << i;
    }
    // Folds the backward case onto the forward one: with 20° of steering the angle reads 20 or
    // 160, and both give 20. Rear wheels pass the same check against their own steer_deg.
    EXPECT_NEAR(std::min(yaw_deg, 180.0f - yaw_deg), steer_deg, 0.5f) << i;
  }
  // Rolling on: a rear wheel's model turns about its axle from one frame to the next.
  engine::SceneObject* rear = car.wheels[2].model.get();
  const glm::vec3 before = rear->transform().up();
  f.step(1);
  const glm::vec3 after = rear->transform().up();
  // For a unit vector a change of 0.05 is a turn of about 3° in a single frame.
  EXPECT_GT(glm::length(after - before), 0.05f);
  // Turning about the axle moves the up vector only at right angles to it; a part along the axle
  // would mean that the wheel wobbles.
  EXPECT_NEAR(glm::dot(after - before, rear->transform().right()), 0.0f, 0.01f);
}

TEST(Vehicle, SameControlsGiveTheSamePoseBitForBit) {
  // The world is built inside the lambda, so the second run shares nothing with the first but the
  // script.
  auto run = [] {
    DriveFixture f;
    f.box("Kerb", {0, 0.075f, 20.0f}, {30, 0.15f, 0.4f});
    auto& car = f.car();
    f.drive(car, 60 * 20, [](int i) {
      VehicleControls c;
      // Blocks of 90 frames: frames 0 to 89 brake at 0.7, frames 90 to 269 are full throttle, then
      // it repeats. With the weaving, the kerb and short pulls of the handbrake, this exercises
      // much of the car's model.
      c.throttle = (i / 90) % 3 == 0 ? 0.0f : 1.0f;
      c.brake = (i / 90) % 3 == 0 ? 0.7f : 0.0f;
      c.steer = std::sin(i * 0.02f);
      c.handbrake = i % 400 > 380 ? 1.0f : 0.0f;
      return c;
    });
    return std::make_pair(car.transform().position(), car.transform().rotation());
  };
  const auto a = run();
  const auto b = run();
  // Compares bytes and not values with a tolerance, so a difference in the last bit of any
  // component fails.
  EXPECT_EQ(std::memcmp(&a.first, &b.first, sizeof(a.first)), 0);
  EXPECT_EQ(std::memcmp(&a.second, &b.second, sizeof(a.second)), 0);
}

TEST(Vehicle, BadCarsAreRefusedWithALogLine) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(kit::VehicleSettings&);
  };
  const Case cases[] = {
      {"zero mass", [](kit::VehicleSettings& s) { s.mass_kg = 0.0f; }},
      {"nan radius", [](kit::VehicleSettings& s) { s.wheel_radius_m = std::nanf(""); }},
      {"no gears", [](kit::VehicleSettings& s) { s.gear_ratios.clear(); }},
      {"wheels on one axle", [](kit::VehicleSettings& s) { s.wheel_positions[2].z = s.wheel_positions[0].z; }},
  };
  engine::set_log_quiet(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the line from an earlier case cannot satisfy this one.
    engine::clear_recent_log();
    DriveFixture f;
    kit::VehicleSettings settings;
    c.spoil(settings);
    EXPECT_FALSE(settings.validate().empty());
    auto& car = f.car({0, 0.6f, 0}, 0.0f, settings);
    // A healthy car in the same world: the refused one, a NaN radius included, must not stop it
    // from driving.
    auto& good = f.car({5, 0.6f, 0});
    f.drive(good, 120, [](int) { return gas(); });
    EXPECT_FALSE(car.object().active_self());
    EXPECT_TRUE(engine::log_contains("car disabled") || engine::log_contains("object disabled"));
    EXPECT_GT(good.speed_kmh(), 10.0f);
  }
  engine::set_log_quiet(false);
}

TEST(ControlScheme, CyclesThroughTheFourSchemes) {
  using kit::ControlScheme;
  // The scheme is global and outlives a test, so the starting point is set explicitly.
  kit::set_control_scheme(ControlScheme::touch_buttons);
  EXPECT_EQ(kit::cycle_control_scheme(), ControlScheme::tilt);
  EXPECT_EQ(kit::cycle_control_scheme(), ControlScheme::joystick);
  EXPECT_EQ(kit::cycle_control_scheme(), ControlScheme::steering_wheel);
  EXPECT_EQ(kit::cycle_control_scheme(), ControlScheme::touch_buttons);
  // A number outside the four schemes must still lead to a valid one.
  EXPECT_EQ(kit::next_control_scheme(static_cast<ControlScheme>(7)), ControlScheme::steering_wheel);
}

}  // namespace
