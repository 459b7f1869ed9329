#pragma once
// A headless run of the real gameplay scene over the test city: the app's runtime (physics, UI,
// null audio and renderer, test ads, an in-memory-backed store in a temporary folder), a stub menu
// scene at build index 0 and "GamePlay" at 1. Helpers step game time and act as the player.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/runtime.h"
#include "content/gameplay/level_scene.h"
#include "services/analytics/analytics.h"
#include "tests/game/play/test_city.h"
#include "tests/support/scratch_dir.h"

namespace game {
class GameManager;
class VehicleBody;
class CityLevelCP;
}  // namespace game

namespace services {
class TestAdBackend;
}

namespace play_test {

// Records analytics events in memory.
class RecordingAnalytics : public services::Analytics {
 public:
  struct Event {
    std::string name;
    std::vector<services::AnalyticsParam> params;
    int level_index() const;
  };
  void custom_event(std::string_view name, const std::vector<services::AnalyticsParam>& params) override {
    events.push_back({std::string(name), params});
  }
  std::vector<Event> events;
  int count(std::string_view name) const;
};

class PlayFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Stores the run's starting progress: tutorial done (or not), coins, levels unlocked.
  void set_progress(int tutorial_done, int coins = 200, int levels_unlocked = 0);
  // Loads "GamePlay" for level n and runs its set-up.
  void start_level(int n);
  // Closes the briefing and waits until the intro flight (or the countdown) has handed over.
  void close_briefing_and_wait_intro();
  void frames(int n);
  void seconds(float s);  // game seconds at the fixed frame time

  game::GameManager& gm();
  game::VehicleBody& body();
  game::CityLevelCP& chain();
  engine::Engine& eng() { return runtime_->engine(); }
  services::TestAdBackend& ads();

  // Puts the car at rest into the current park spot (or onto a point) and lets physics see it.
  void place_car(glm::vec3 position, float yaw_deg = 0.0f);
  void place_in_current_spot();
  // Puts the car through the current element (a checkpoint gate).
  void drive_through_current();
  // A collision of the given relative speed, as the physics world reports it to the car.
  void hit(float relative_speed);

  bool shown(const std::string& name);  // visible on screen
  std::string text(const std::string& name);
  bool tap(const std::string& name);  // true when the tap landed
  int coins() const;
  int pref(const std::string& key) const;
  void store_best(int level, int stars);

  std::unique_ptr<app::Runtime> runtime_;
  RecordingAnalytics analytics_;
  std::vector<LevelLayout> levels_ = default_levels();
  std::unique_ptr<test_support::ScratchDir> scratch_;
  std::string data_dir_;
  std::string ad_mode_ = "nofill";  // how the test ads fill, set before SetUp
};

}  // namespace play_test
