/*
 * Steps the gameplay scene by hand on a headless runtime and turns a player's actions into calls a
 * test can make. SetUp builds the runtime over a scratch folder, registers the scenes and writes
 * starting progress; start_level then selects a level in static save data and loads the scene. The
 * helpers find the manager and the checkpoint chain through static instances, so they need a
 * loaded level. Those that move or tap also run a few frames, so the game has reacted by the time
 * they return.
 */
#include "tests/game/play/play_fixture.h"

#include <filesystem>

#include "content/data/settings_loader.h"
#include "content/prefabs/sound_mix.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_find.h"
#include "game/ads/_ads_manager.h"
#include "game/ads/ad_ids.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/GameManager.h"
#include "game/progress/SaveData.h"
#include "game/vehicle/VehicleBody.h"
#include "services/ads/test_ad_backend.h"
#include "services/desktop_services.h"

namespace play_test {

// Gives -1 when the event has no "level_index"; std::get throws if that parameter holds something
// other than an int.
int RecordingAnalytics::Event::level_index() const {
  for (const auto& p : params) {
    if (p.name == "level_index") return std::get<int>(p.value);
  }
  return -1;
}

int RecordingAnalytics::count(std::string_view name) const {
  int n = 0;
  for (const Event& e : events) n += e.name == name ? 1 : 0;
  return n;
}

// ad_mode_ is copied into the options here, so changing it later has no effect. levels_ is read
// when "GamePlay" loads, so a test may still edit it before start_level. Progress is written last
// because RESET would wipe it.
void PlayFixture::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  scratch_ = std::make_unique<test_support::ScratchDir>("parvello-play-" + std::string(info->test_suite_name()));
  data_dir_ = scratch_->str();
  app::Options options;
  options.headless = true;
  options.data_dir = data_dir_;
  options.ads = ad_mode_;
  runtime_ = std::make_unique<app::Runtime>(options);
  eng().provide<services::Analytics>(&analytics_);
  game::SaveData::RESET();
  // Process-wide state of the ad façade: each test is a fresh app run.
  game::_ads_manager::InterstitalRequested = 0;
  game::SaveData::_current_level_selected = 1;
  eng().register_scene("MainMenu", [](engine::Scene& scene) { scene.create_object("MenuStub"); });
  eng().register_scene("GamePlay", [this](engine::Scene& scene) {
    content::GameplayContent content;
    content.city = city_template(levels_);
    for (int i = 0; i < 4; ++i) content.cars.push_back(car_template(i));
    content.arrow = arrow_template();
    content.settings.rateUrl = "https://example.org/store/parvello";
    content.settings.ads = game::load_ad_ids(runtime_->game_data() / "ads.json");
    const auto settings = content::load_settings(runtime_->game_data().string());
    // If the settings don't load, the level is still built, with default lighting and the sound
    // settings left alone.
    if (settings.value) {
      content.settings.lighting = settings.value->lighting;
      content::apply_sound_settings(scene.engine(), settings.value->audio);
    }
    content::build_level_scene(scene, content);
  });
  set_progress(1);
}

// The runtime goes first because its data folder lies inside the scratch folder.
void PlayFixture::TearDown() {
  runtime_.reset();
  scratch_.reset();
}

void PlayFixture::set_progress(int tutorial_done, int coins, int levels_unlocked) {
  game::SaveData::set_tutorial(tutorial_done);
  game::SaveData::set_Coins(coins);
  game::SaveData::set_level(levels_unlocked);
}

void PlayFixture::start_level(int n) {
  game::SaveData::_current_level_selected = n;
  eng().load_scene("GamePlay");
  frames(3);
}

void PlayFixture::close_briefing_and_wait_intro() {
  ASSERT_TRUE(tap("StartButton"));
  // Gives up after 1800 frames, 30 seconds at 60 frames a second, so a stuck intro fails the test
  // instead of hanging it.
  for (int i = 0; i < 60 * 30 && !chain().opening_done(); ++i) frames(1);
  ASSERT_TRUE(chain().opening_done());
}

void PlayFixture::frames(int n) {
  for (int i = 0; i < n; ++i) runtime_->step(runtime_->fixed_frame_seconds());
}

// Adding 0.5 rounds to the nearest frame: 0.33 s is 19.8 frames and runs 20, where plain
// truncation would run 19.
void PlayFixture::seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

game::GameManager& PlayFixture::gm() {
  game::GameManager* m = game::GameManager::_instance.get();
  EXPECT_NE(m, nullptr);
  return *m;
}

game::VehicleBody& PlayFixture::body() { return *gm()._vehicles->get_component<game::VehicleBody>(); }

game::CityLevelCP& PlayFixture::chain() { return *game::CityLevelCP::instance.get(); }

services::TestAdBackend& PlayFixture::ads() { return runtime_->services().ads(); }

void PlayFixture::place_car(glm::vec3 position, float yaw_deg) {
  engine::SceneObject& car = *gm()._vehicles;
  const glm::quat rotation = glm::angleAxis(glm::radians(yaw_deg), glm::vec3(0.0f, 1.0f, 0.0f));
  // A physics body is teleported and stripped of both velocities, or it would carry its old motion
  // away from the new place.
  if (auto* rb = car.get_component<engine::RigidBody>()) {
    rb->teleport(position, rotation);
    rb->set_velocity(glm::vec3(0.0f));
    rb->set_angular_velocity(glm::vec3(0.0f));
  } else {
    car.transform().set_position(position);
    car.transform().set_rotation(rotation);
  }
  frames(2);
}

void PlayFixture::place_in_current_spot() {
  const glm::vec3 at = chain().currentTarget->position();
  place_car(at + glm::vec3(0.0f, 0.05f, 0.0f));
}

// Nothing is driven: the car is set down on the target and left for five frames, two in place_car
// and three here.
void PlayFixture::drive_through_current() {
  const glm::vec3 at = chain().currentTarget->position();
  place_car(at + glm::vec3(0.0f, 0.05f, 0.0f));
  frames(3);
}

// Calls the collision handlers directly without stepping physics, with the speed along x and one
// contact at the car's own position.
void PlayFixture::hit(float relative_speed) {
  engine::CollisionInfo info;
  info.relative_velocity = {relative_speed, 0.0f, 0.0f};
  engine::ContactPoint point;
  point.point_ws = gm()._vehicles->transform().position();
  info.contacts.push_back(point);
  // To every component of the car, as the physics world tells them.
  for (const auto& c : gm()._vehicles->components()) {
    if (c->active_and_enabled()) c->on_collision_begin(info);
  }
}

bool PlayFixture::shown(const std::string& name) { return engine::is_visible(eng(), name); }

std::string PlayFixture::text(const std::string& name) { return engine::text_of(eng(), name).value_or("<none>"); }

bool PlayFixture::tap(const std::string& name) {
  // Lays the UI out first, so the tap is tested against current positions even if no frame has run
  // since a change.
  if (auto* ui = eng().get<engine::Ui>()) ui->layout();
  const bool done = engine::tap(eng(), name) == engine::TapOutcome::done;
  frames(1);
  return done;
}

int PlayFixture::coins() const { return game::SaveData::Coins(); }

// A key that was never stored reads as 0, the same as a stored zero.
int PlayFixture::pref(const std::string& key) const { return game::SaveData::store().get_int(key, 0); }

}  // namespace play_test

namespace play_test {
void PlayFixture::store_best(int level, int stars) {
  game::SaveData::store().set_int("levelStar" + std::to_string(level), stars);
}
}  // namespace play_test
