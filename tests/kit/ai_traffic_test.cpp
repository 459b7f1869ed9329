/*
 * Drives AI cars, loops of traffic and the chase camera in a headless physics world and checks
 * where they end up. Each test builds its own DriveFixture, places boxes and cars in it, steps it
 * by a number of frames (60 to a second) and then reads positions and speeds. The AI and the
 * camera are components that act while the fixture steps, so a check after too few steps would see
 * the starting pose. Cars face +z at yaw 0, so "behind" means a smaller z.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "kit/ai_driver.h"
#include "kit/traffic.h"
#include "kit/vehicle_camera.h"
#include "tests/kit/drive_fixture.h"

namespace {

using test::DriveFixture;

// Corners run from (-x, -z) to (-x, +z) first, so a car at the first corner with yaw 0 already
// faces along the first leg. The first point is not repeated at the end; closing the loop is left
// to the user of the path.
std::vector<glm::vec3> rectangle(glm::vec3 centre, float w, float l) {
  const float x = w * 0.5f, z = l * 0.5f;
  return {centre + glm::vec3(-x, 0, -z), centre + glm::vec3(-x, 0, z), centre + glm::vec3(x, 0, z),
          centre + glm::vec3(x, 0, -z)};
}

TEST(AiDriver, CompletesALapOfAWaypointLoop) {
  DriveFixture f;
  auto& car = f.car({-20, 0.6f, -30});
  auto& ai = car.object().add_component<kit::AiDriver>();
  ai.set_path(rectangle({0, 0, 0}, 40, 60), true);
  ai.settings.target_speed_kmh = 50.0f;
  float top = 0.0f;
  int frames = 0;
  // Ninety seconds is a generous limit: 200 m at a steady 50 km/h (13.9 m/s) takes about 14 s, and
  // the rest allows for pulling away and slow corners.
  for (; frames < 60 * 90 && ai.laps() < 1; ++frames) {
    f.step(1);
    top = std::max(top, car.speed_kmh());
  }
  std::printf("AI lap of 200 m: %.1f s, top %.0f km/h\n", frames / 60.0f, top);
  EXPECT_GE(ai.laps(), 1);
  EXPECT_TRUE(car.upright());
  EXPECT_GT(top, 35.0f);
  // Still on the loop: within a few metres of the rectangle's outline.
  const glm::vec3 p = car.transform().position();
  // The sides lie at x = ±20 and z = ±30, so the nearer of the two gaps is the error: a car at
  // (-19, 5) gives min(1, 25) = 1 m.
  const float off = std::min({std::abs(std::abs(p.x) - 20.0f), std::abs(std::abs(p.z) - 30.0f)});
  EXPECT_LT(off, 4.0f);
}

TEST(AiDriver, BrakesForAnObstacleAhead) {
  DriveFixture f;
  // The van is 2 m deep around z = 60, so its near face is at 59. The path runs on to 200, which
  // leaves the van as the reason to stop.
  f.box("Van", {0, 1, 60}, {3, 2, 2});
  auto& car = f.car();
  auto& ai = car.object().add_component<kit::AiDriver>();
  ai.set_path({{0, 0, 0}, {0, 0, 200}}, false);
  f.step(60 * 15);
  // The position is the car's middle, so half the body length is taken off the van's near face.
  // The lower bound of 45 rejects a car that stops far too early or never sets off.
  EXPECT_LT(car.transform().position().z, 59.0f - car.settings.body_size.z * 0.5f);
  EXPECT_GT(car.transform().position().z, 45.0f);
  EXPECT_LT(std::abs(car.speed_kmh()), 1.0f);
}

TEST(AiDriver, PathWithoutPointsIsRefusedWithALogLine) {
  engine::set_log_quiet(true);
  // The log is shared by the whole process; clearing it first makes sure the line found below was
  // written by this test.
  engine::clear_recent_log();
  DriveFixture f;
  auto& car = f.car();
  // No set_path call follows, so the driver steps with an empty path and the car has to stay where
  // it is.
  car.object().add_component<kit::AiDriver>();
  f.step(60);
  EXPECT_TRUE(engine::log_contains("path needs at least 2 points"));
  EXPECT_LT(std::abs(car.speed_kmh()), 0.5f);
  engine::set_log_quiet(false);
}

TEST(Traffic, FiveMinutesWithoutAStuckOrFlippedCar) {
  DriveFixture f;
  engine::SceneObject& group = f.scene().create_object("Traffic");
  auto& traffic = group.add_component<kit::Traffic>();
  // Two loops that cross each other twice.
  traffic.lanes.push_back({rectangle({0, 0, 0}, 60, 100), 3});
  // This loop spans x 0 to 60 and z -25 to 25, so its long sides cut the first loop's x = 30 side
  // at z = -25 and z = 25.
  traffic.lanes.push_back({rectangle({30, 0, 0}, 60, 50), 3});
  f.step(1);
  ASSERT_EQ(traffic.cars().size(), 6u);
  std::vector<float> last_distance(6, 0.0f);
  for (int minute = 0; minute < 5; ++minute) {
    f.step(60 * 60);
    for (std::size_t i = 0; i < traffic.cars().size(); ++i) {
      kit::VehicleController* c = traffic.cars()[i].get();
      ASSERT_TRUE(c);
      auto* ai = c->object().get_component<kit::AiDriver>();
      EXPECT_TRUE(c->upright()) << "car " << i << " minute " << minute;
      // Progress is measured per minute, so a car that gets stuck late cannot hide behind its
      // earlier distance. 150 m in a minute is an average of only 9 km/h, which leaves time for
      // giving way at the crossings.
      EXPECT_GT(ai->distance_along_m() - last_distance[i], 150.0f) << "car " << i << " minute " << minute;
      last_distance[i] = ai->distance_along_m();
    }
  }
  std::printf("traffic: %d respawns in 5 minutes\n", traffic.respawns());
}

TEST(Traffic, CarsPullAsideForTheSiren) {
  DriveFixture f;
  engine::SceneObject& group = f.scene().create_object("Traffic");
  auto& traffic = group.add_component<kit::Traffic>();
  traffic.lanes.push_back({{{0, 0, 0}, {0, 0, 300}, {10, 0, 300}, {10, 0, 0}}, 1});
  auto& police = f.car({0, 0.6f, -15});
  traffic.player = &police.object();
  // The police car is never driven and stays near z = -15, so the range has to cover the distance
  // the traffic car gains during the run.
  traffic.settings.siren_range_m = 150.0f;
  f.step(60 * 4);
  traffic.siren_on = true;
  f.step(60 * 4);
  kit::VehicleController* c = traffic.cars()[0].get();
  // The lane runs along x = 0 on this side and +x is to the right when heading +z, so x above 1
  // means the car has left its line to the right.
  EXPECT_GT(c->transform().position().x, 1.0f);
  EXPECT_LT(c->speed_kmh(), traffic.settings.siren_speed_kmh + 3.0f);
}

// Where the chase camera stands with something behind the car: never nearer than half the car's
// length plus its gap (outside the car), never inside the wall, and with a clear line to the car.
struct WallBehind {
  const char* what;
  float wall_z;       // the wall's centre, behind the car at the origin (facing +z)
  float wall_height;  // 0: no wall
  float min_height;   // the camera stands at least this high
};

TEST(VehicleCamera, StandsOutsideTheCarAndTheWallAndSeesTheCar) {
  const WallBehind cases[] = {
      {"open road", 0.0f, 0.0f, 1.5f},
      {"wall well behind: pulls in a little", -5.8f, 4.0f, 1.5f},
      {"low wall close behind: rises over it", -3.6f, 3.0f, 3.0f},
      {"tall wall close behind: looks down from above", -3.2f, 20.0f, 5.0f},
  };
  for (const WallBehind& c : cases) {
    SCOPED_TRACE(c.what);
    DriveFixture f;
    auto& car = f.car();
    engine::SceneObject& rig = f.scene().create_object("Rig");
    auto& cam = rig.add_component<kit::VehicleCamera>();
    cam.target = &car;
    // Centred at half its height, the wall stands on the ground at y = 0. It is 1 m deep, so its
    // faces are 0.5 m either side of wall_z.
    if (c.wall_height > 0.0f) f.box("Building", {0, c.wall_height * 0.5f, c.wall_z}, {10, c.wall_height, 1});
    f.step(30);
    const glm::vec3 p = rig.transform().position();
    const glm::vec3 look = car.transform().position() + glm::vec3(0, cam.look_height_m, 0);
    EXPECT_GE(glm::distance(p, look), cam.min_distance_m() - 0.05f);
    EXPECT_GT(p.y, c.min_height);
    if (c.wall_height > 0.0f) {
      // Being above the wall's top is allowed, since the low wall is meant to be looked over. The
      // factor 0.9 lets the camera's sphere touch the face with a little slack.
      const bool inside = std::abs(p.z - c.wall_z) < 0.5f + cam.collision_radius_m * 0.9f && p.y < c.wall_height;
      EXPECT_FALSE(inside) << "camera at z " << p.z << ", y " << p.y;
    } else {
      EXPECT_NEAR(p.z, -cam.distance_m, 0.5f);
    }
    // The ray stops at the point looked at. Hitting nothing or the car itself counts as a clear
    // view; any other body in between hides the car.
    auto hit = f.world.raycast(p, glm::normalize(look - p), glm::distance(p, look));
    EXPECT_TRUE(!hit || hit->body == car.body()) << "the car is hidden from the camera";
  }
}

// A car backed into a garage (roof, back and side walls; open in front): the arc behind cannot
// clear the roof, so the camera goes round to the open side and looks in at the car from outside.
TEST(VehicleCamera, UnderARoofItLooksInFromTheOpenSide) {
  DriveFixture f;
  auto& car = f.car();
  engine::SceneObject& rig = f.scene().create_object("Rig");
  auto& cam = rig.add_component<kit::VehicleCamera>();
  cam.target = &car;
  // The roof reaches from z = -3.4 to 3.0, and its front edge is the 3.0 in the check on the
  // camera below.
  f.box("Roof", {0, 2.75f, -0.2f}, {3.2f, 0.3f, 6.4f});
  f.box("Back", {0, 1.3f, -3.3f}, {3.2f, 2.6f, 0.2f});
  f.box("Left", {-1.5f, 1.3f, -0.2f}, {0.2f, 2.6f, 6.4f});
  f.box("Right", {1.5f, 1.3f, -0.2f}, {0.2f, 2.6f, 6.4f});
  f.step(30);
  const glm::vec3 p = rig.transform().position();
  const glm::vec3 look = car.transform().position() + glm::vec3(0, cam.look_height_m, 0);
  EXPECT_GT(p.z, 3.0f + cam.collision_radius_m * 0.9f) << "in front of the garage, not under its roof";
  EXPECT_GE(glm::distance(p, look), cam.pull_in_fraction * cam.distance_m - 0.05f) << "far enough to see the car";
  auto hit = f.world.raycast(p, glm::normalize(look - p), glm::distance(p, look));
  // The message is evaluated only when the check fails, and it cannot fail without a hit, so
  // reading the hit's object is valid there.
  EXPECT_TRUE(!hit || hit->body == car.body()) << "the car is hidden from the camera by " << hit->object->name;
  // Driven out, it is behind the car again.
  f.drive(car, 240, [&](int) { return kit::VehicleControls{0.6f, 0.0f, 0.0f, 0.0f}; });
  f.step(60);
  EXPECT_LT(rig.transform().position().z, car.transform().position().z - 2.0f);
}

TEST(VehicleCamera, ReversingTowardItKeepsItsDistanceAndViewsCycle) {
  DriveFixture f;
  auto& car = f.car();
  engine::SceneObject& rig = f.scene().create_object("Rig");
  auto& cam = rig.add_component<kit::VehicleCamera>();
  cam.target = &car;
  cam.position_smooth_s = 1.5f;  // a long lag: unchecked, the car would overtake it
  f.settle(car);
  float closest = 1e9f;
  // The script runs before each step, so it samples the gap that the previous step left. Full
  // brake from a standstill makes the car reverse towards the camera.
  f.drive(car, 240, [&](int) {
    const glm::vec3 look = car.transform().position() + glm::vec3(0, cam.look_height_m, 0);
    closest = std::min(closest, glm::distance(rig.transform().position(), look));
    return kit::VehicleControls{0.0f, 1.0f, 0.0f, 0.0f};
  });
  // Without real reversing speed the smallest gap would prove nothing.
  EXPECT_LT(car.speed_kmh(), -10.0f);
  EXPECT_GE(closest, cam.min_distance_m() - 0.05f);
  cam.cycle_view();
  f.step(2);
  EXPECT_GT(rig.transform().position().z, car.transform().position().z + 2.0f);  // look back
  cam.cycle_view();
  f.step(2);
  EXPECT_GT(rig.transform().position().y, 10.0f);  // top view
}

}  // namespace
