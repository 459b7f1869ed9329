#pragma once
// The gameplay test run (tests/game/play) with the player's settings stored before the level opens,
// a recorded gamepad rumble, and helpers for the driving aids.
#include <string>

#include "engine/core/scene.h"
#include "game/assists/PlayerFeatures.h"
#include "game/assists/rumble.h"
#include "game/progress/SaveData.h"
#include "game/settings/GameSettings.h"
#include "tests/game/play/play_fixture.h"

namespace features_test {

class FeaturesFixture : public play_test::PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    eng().provide<game::RumbleOutput>(&rumble);
  }
  void TearDown() override {
    eng().provide<game::RumbleOutput>(nullptr);
    PlayFixture::TearDown();
  }
  void store_settings(const game::GameSettings& s) { game::save_game_settings(game::SaveData::store(), s); }
  // Loads level n with `s` stored, closes the briefing and waits for the hand-over.
  void play(int n, const game::GameSettings& s) {
    store_settings(s);
    start_level(n);
    close_briefing_and_wait_intro();
  }
  game::PlayerFeatures& features() {
    return *eng().active_scene().find("PlayerFeatures")->get_component<game::PlayerFeatures>();
  }
  engine::SceneObject& wall(glm::vec3 centre, glm::vec3 size);

  game::RecordingRumble rumble;
};

}  // namespace features_test
