// Every level of the shipped data, played by the autopilot in the real gameplay scene: the chain is
// driven to its end without touching anything, every spot is parked in with all four corners until
// the gauge fills, and the game scores the level as won with three stars and pays coins. All the
// while (at the spawn, through the intro flight, once the opening hands over, and along the drive)
// the view stays outside every car and building and shows the player's car, and the car leaves the
// view room to drive by (at most about a third of the screen) at the start, after 2 s of driving and
// with all four corners in each spot (a garage's roof over it, say).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/autopilot.h"
#include "app/runtime.h"
#include "content/data/level_data.h"
#include "content/data/level_loader.h"
#include "game/ads/_ads_manager.h"
#include "game/play/GameManager.h"
#include "game/progress/SaveData.h"
#include "game/vehicle/VehicleBody.h"
#include "tests/support/autopilot_fixture.h"
#include "tests/support/camera_watch.h"

namespace {

class AutopilotLevel : public test_support::AutopilotFixture {
 protected:
  void SetUp() override { start("parvello_autopilot_", "fill"); }
};

TEST_P(AutopilotLevel, IsDrivenToItsEndAndWonWithThreeStars) {
  std::ostringstream report;
  app::AutopilotOptions options;
  // PARVELLO_AUTOPILOT_TRACE=<folder> keeps a plottable log of each run there.
  std::ofstream trace;
  if (const char* folder = std::getenv("PARVELLO_AUTOPILOT_TRACE")) {
    trace.open(std::filesystem::path(folder) / ("level_" + std::to_string(GetParam()) + ".trace"));
    options.trace = &trace;
  }
  test_support::CameraWatch camera;
  constexpr float kMaxShare = 0.34f;
  bool drove_2s = false, in_spot = false;
  options.watch = [&](app::AutopilotMoment moment, float clock_s) {
    game::GameManager* gm = game::GameManager::_instance.get();
    if (!gm || !gm->_vehicles) return;
    const char* names[] = {"at the spawn", "intro flight", "after the opening", "driving"};
    engine::Engine& eng = runtime_->engine();
    camera.look(eng, *gm->_vehicles, names[static_cast<int>(moment)], clock_s, moment != app::AutopilotMoment::opening);
    if (moment == app::AutopilotMoment::handed_over)
      camera.check_room(eng, *gm->_vehicles, "at the start", clock_s, kMaxShare);
    if (moment != app::AutopilotMoment::driving) return;
    if (!drove_2s && clock_s >= 2.0f) {
      drove_2s = true;
      camera.check_room(eng, *gm->_vehicles, "after 2 s of driving", clock_s, kMaxShare);
    }
    const auto* body = gm->_vehicles->get_component<game::VehicleBody>();
    const bool all_in = body && body->FR + body->FL + body->RR + body->RL >= 1.0f;
    if (all_in && !in_spot) camera.check_room(eng, *gm->_vehicles, "in the spot", clock_s, kMaxShare);
    in_spot = all_in;
  };
  const app::AutopilotResult r = app::run_autopilot(*runtime_, GetParam(), report, options);
  std::cout << report.str();
  EXPECT_EQ(r.failure, "");
  EXPECT_TRUE(r.chain_done());
  EXPECT_TRUE(r.collisions.empty());
  for (const app::ElementReport& e : r.elements) {
    if (e.kind == content::ElementKind::park_spot) {
      EXPECT_GE(e.parked_s, 0.0f) << e.name << ": never had all four corners inside";
    }
  }
  EXPECT_TRUE(r.completed);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.stars, 3);
  EXPECT_GT(camera.looks, 2);
  for (const std::string& share : camera.shares) std::cout << "  car's share of the screen " << share << "\n";
  for (const std::string& fault : camera.faults) ADD_FAILURE() << fault;
  if (GetParam() > 0) {
    EXPECT_GT(r.coins_after, r.coins_before) << "no coins paid";
    EXPECT_EQ(r.level_star_record, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, AutopilotLevel, ::testing::Range(0, content::kLevelCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Level%02d", info.param);
                           return std::string(name);
                         });

}  // namespace
