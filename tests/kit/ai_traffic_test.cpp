#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "kit/ai_driver.h"
#include "kit/traffic.h"
#include "kit/vehicle_camera.h"
#include "tests/kit/drive_fixture.h"

namespace {

using test::DriveFixture;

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
  const float off = std::min({std::abs(std::abs(p.x) - 20.0f), std::abs(std::abs(p.z) - 30.0f)});
  EXPECT_LT(off, 4.0f);
}

TEST(AiDriver, BrakesForAnObstacleAhead) {
  DriveFixture f;
  f.box("Van", {0, 1, 60}, {3, 2, 2});
  auto& car = f.car();
  auto& ai = car.object().add_component<kit::AiDriver>();
  ai.set_path({{0, 0, 0}, {0, 0, 200}}, false);
  f.step(60 * 15);
  EXPECT_LT(car.transform().position().z, 59.0f - car.settings.body_size.z * 0.5f);
  EXPECT_GT(car.transform().position().z, 45.0f);
  EXPECT_LT(std::abs(car.speed_kmh()), 1.0f);
}

TEST(AiDriver, PathWithoutPointsIsRefusedWithALogLine) {
  engine::set_log_quiet(true);
  engine::clear_recent_log();
  DriveFixture f;
  auto& car = f.car();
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
  traffic.settings.siren_range_m = 150.0f;
  f.step(60 * 4);
  traffic.siren_on = true;
  f.step(60 * 4);
  kit::VehicleController* c = traffic.cars()[0].get();
  EXPECT_GT(c->transform().position().x, 1.0f);
  EXPECT_LT(c->speed_kmh(), traffic.settings.siren_speed_kmh + 3.0f);
}

TEST(VehicleCamera, FollowsBehindAndPullsInFrontOfAWall) {
  DriveFixture f;
  auto& car = f.car();
  engine::SceneObject& rig = f.scene().create_object("Rig");
  auto& cam = rig.add_component<kit::VehicleCamera>();
  cam.target = &car;
  f.step(2);
  const glm::vec3 p = rig.transform().position();
  EXPECT_NEAR(p.z, car.transform().position().z - cam.distance_m, 0.5f);
  EXPECT_GT(p.y, 1.5f);
  f.box("Building", {0, 2, -4}, {10, 4, 1});
  cam.snap();
  f.step(2);
  EXPECT_GT(rig.transform().position().z, -3.5f);
  cam.cycle_view();
  f.step(2);
  EXPECT_GT(rig.transform().position().z, car.transform().position().z + 2.0f);  // look back
  cam.cycle_view();
  f.step(2);
  EXPECT_GT(rig.transform().position().y, 10.0f);  // top view
}

}  // namespace
