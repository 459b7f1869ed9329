// Every race level of the shipped data against its rival, who drives on its own once the countdown
// releases both cars. A player who stays at the start sees the rival drive its route to the finish
// in about the time its route and speed allow, and then loses at the line with "The suspect got
// there first."; the autopilot, driving the route, beats that same rival while it drives.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autopilot.h"
#include "content/data/loaded.h"
#include "content/prefabs/city_prefab.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_find.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/GameManager.h"
#include "game/progress/SaveData.h"
#include "kit/ai_driver.h"
#include "kit/vehicle_controller.h"
#include "tests/support/autopilot_fixture.h"

namespace {

std::vector<int> race_levels() {
  std::vector<int> out;
  const auto content_set = content::load_content(content::default_data_dir());
  for (const auto& level : content_set->levels) {
    if (level && level->isAI && level->ai) out.push_back(level->index);
  }
  return out;
}

const content::LevelData& level_data(int n) {
  static const auto content_set = content::load_content(content::default_data_dir());
  return *content_set->levels.at(static_cast<std::size_t>(n));
}

// The rival's route from its spawn to the point nearest the finish line, on the ground plane.
float route_to_finish_m(const content::LevelData& level) {
  const glm::vec2 finish{level.last().pose.position_m.x, level.last().pose.position_m.z};
  glm::vec2 at{level.ai->spawn.position_m.x, level.ai->spawn.position_m.z};
  float length = 0.0f;
  for (glm::vec2 p : level.ai->route_m) {
    const glm::vec2 leg = p - at;
    const float leg_len = glm::length(leg);
    // The last leg runs past the line: count it only up to the line.
    const float t = leg_len > 1e-3f ? glm::dot(finish - at, leg) / (leg_len * leg_len) : 0.0f;
    if (t < 1.0f && glm::length(at + leg * std::max(t, 0.0f) - finish) < 8.0f) {
      return length + leg_len * std::max(t, 0.0f);
    }
    length += leg_len;
    at = p;
  }
  return length;
}

class RaceLevel : public test_support::AutopilotFixture {
 protected:
  void SetUp() override { start("parvello_race_", "nofill"); }

  void frame() { runtime_->step(runtime_->fixed_frame_seconds()); }

  // The level loaded, the briefing closed and the countdown over: both cars are free to drive.
  void start_race() {
    const int n = GetParam();
    game::SaveData::set_tutorial(1);
    game::SaveData::_current_level_selected = n;
    ASSERT_TRUE(runtime_->engine().load_scene("GamePlay"));
    for (int i = 0; i < 3; ++i) frame();
    if (auto* ui = runtime_->engine().get<engine::Ui>()) ui->layout();
    ASSERT_EQ(engine::tap(runtime_->engine(), "StartButton"), engine::TapOutcome::done);
    for (int i = 0; i < 60 * 20 && !chain().opening_done(); ++i) frame();
    ASSERT_TRUE(chain().opening_done());
  }

  game::GameManager& gm() { return *game::GameManager::_instance.get(); }
  game::CityLevelCP& chain() { return *game::CityLevelCP::instance.get(); }
};

TEST_P(RaceLevel, TheRivalDrivesToTheFinishAndAPlayerWhoWaitsLoses) {
  const content::LevelData& data = level_data(GetParam());
  start_race();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(chain().AIVehicle);
  kit::VehicleController& rival = *chain().AIVehicle;
  engine::SceneObject& player = *gm()._vehicles;
  const glm::vec3 player_start = player.transform().position();
  auto* player_car = player.get_component<kit::VehicleController>();
  ASSERT_TRUE(player_car);

  // Time enough for the route at half the rival's cruising speed, and a few seconds to get going.
  const float route_m = route_to_finish_m(data);
  const float allowed_s = route_m / (0.5f * data.ai->speed_kmh / 3.6f) + 4.0f;
  float clock_s = 0.0f;
  while (!gm().isSecondPos && clock_s < allowed_s) {
    player_car->controls = {0.0f, 0.0f, 0.0f, 1.0f};  // held at the start with the handbrake
    frame();
    clock_s += runtime_->fixed_frame_seconds();
  }
  char line[160];
  std::snprintf(line, sizeof line, "level %d: the rival covers %.0f m at up to %.0f km/h in %.1f s (allowed %.1f s)\n",
                GetParam(), route_m, data.ai->speed_kmh, clock_s, allowed_s);
  std::cout << line;
  EXPECT_TRUE(gm().isSecondPos) << "the rival never reached the finish; it stands "
                                << glm::distance(rival.transform().position(),
                                                 chain().cps.back()->transform().position())
                                << " m from it";
  EXPECT_LT(glm::distance(player.transform().position(), player_start), 1.0f) << "the player was to stay at the start";
  EXPECT_FALSE(game::SaveData::is_game_completed);
  EXPECT_FALSE(game::SaveData::is_game_failed);

  // The player now reaches the line, through every element in turn, and has lost.
  for (std::size_t i = 0; i < chain().cps.size() && !game::SaveData::is_game_failed; ++i) {
    const engine::Transform& target = *chain().currentTarget;
    if (auto* body = player.get_component<engine::RigidBody>()) {
      body->teleport(target.position() + glm::vec3(0.0f, 0.05f, 0.0f), target.rotation());
      body->set_velocity(glm::vec3(0.0f));
    }
    for (int k = 0; k < 3; ++k) frame();
  }
  EXPECT_TRUE(game::SaveData::is_game_failed);
  EXPECT_FALSE(game::SaveData::is_game_completed);
  for (int i = 0; i < 60 * 4; ++i) frame();
  EXPECT_TRUE(engine::is_visible(runtime_->engine(), "FailPanel"));
  engine::SceneObject* reason = gm().failReasons[2].get();
  ASSERT_TRUE(reason);
  EXPECT_TRUE(reason->active_in_hierarchy());
  EXPECT_TRUE(engine::is_visible(runtime_->engine(), *reason));
}

TEST_P(RaceLevel, TheAutopilotBeatsTheRivalWhileItDrives) {
  const content::LevelData& data = level_data(GetParam());
  const float route_m = route_to_finish_m(data);
  float rival_travelled_m = 0.0f;
  app::AutopilotOptions options;
  options.watch = [&](app::AutopilotMoment, float) {
    game::CityLevelCP* chain = game::CityLevelCP::instance.get();
    if (!chain || !chain->AIVehicle) return;
    if (auto* driver = chain->AIVehicle->object().get_component<kit::AiDriver>()) {
      rival_travelled_m = driver->distance_along_m();
    }
  };
  std::ostringstream report;
  const app::AutopilotResult r = app::run_autopilot(*runtime_, GetParam(), report, options);
  std::cout << report.str();
  std::cout << "level " << GetParam() << ": the rival had driven " << rival_travelled_m << " m of " << route_m
            << " m when the autopilot finished\n";
  EXPECT_TRUE(r.won());
  EXPECT_EQ(r.stars, 3);
  EXPECT_TRUE(r.collisions.empty());
  // A race against a rival who is on the way, not one left at the start.
  EXPECT_GT(rival_travelled_m, 0.3f * route_m);
}

INSTANTIATE_TEST_SUITE_P(EveryRace, RaceLevel, ::testing::ValuesIn(race_levels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Level%02d", info.param);
                           return std::string(name);
                         });

}  // namespace
