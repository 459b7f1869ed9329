/*
 * Checks the recording of a run, its file on disk and the ghost that replays it. GhostFiles works
 * on made-up runs and covers saving, damaged bytes and the choice of the best. GhostRuns plays
 * real levels: the recorder collects frames while the car drives, completing the level offers the
 * run as the best, and the next play with the ghost setting on loads it. The replay test feeds
 * recorded controls back into the car and expects the same path, so it depends on the physics
 * repeating exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs_store.h"
#include "game/ghost/GhostPlayer.h"
#include "game/ghost/GhostRecorder.h"
#include "game/ghost/ghost_run.h"
#include "game/play/GameManager.h"
#include "game/settings/SettingsApplier.h"
#include "kit/player_input.h"
#include "kit/vehicle_controller.h"
#include "tests/game/assists/features_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

// The position moves 0.1 m along x with each frame, so a lost or swapped frame shows up in a
// comparison. The frame count sets the run's time at 60 frames a second.
game::GhostRun sample_run(int level, std::size_t frames) {
  game::GhostRun run;
  run.level = level;
  run.vehicle = 2;
  for (std::size_t i = 0; i < frames; ++i) {
    game::GhostFrame f;
    f.controls = {0.5f, 0.0f, -0.25f, 0.0f};
    f.position_ws = {static_cast<float>(i) * 0.1f, 0.3f, 2.0f};
    f.rotation_ws = glm::angleAxis(static_cast<float>(i) * 0.01f, glm::vec3(0, 1, 0));
    run.frames.push_back(f);
  }
  return run;
}

class GhostFiles : public testing::Test {
 protected:
  // Only names the folder and leaves creating it to whoever writes first, so saving into a folder
  // that is not there yet is covered too.
  void SetUp() override { dir = scratch_.path / "ghosts"; }
  void write(int level, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(dir);
    std::ofstream out(game::ghost_file(dir, level), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Counts the lines in the recent log that mention a ghost file. The comparison adds 1 for a
  // match and 0 otherwise.
  static int ignored_lines() {
    int n = 0;
    for (const engine::LogLine& l : engine::recent_log_lines()) n += l.text.find("ghost file") != std::string::npos;
    return n;
  }
  test_support::ScratchDir scratch_{"parvello-ghosts"};
  std::filesystem::path dir;
};

TEST_F(GhostFiles, ARunSurvivesTheFileExactly) {
  const game::GhostRun run = sample_run(7, 300);
  ASSERT_TRUE(game::save_best_run(dir, run));
  const std::optional<game::GhostRun> back = game::load_best_run(dir, 7);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->vehicle, 2);
  ASSERT_EQ(back->frames.size(), run.frames.size());
  for (std::size_t i = 0; i < run.frames.size(); ++i) {
    EXPECT_EQ(back->frames[i].position_ws, run.frames[i].position_ws);
    EXPECT_EQ(back->frames[i].controls.steer, run.frames[i].controls.steer);
  }
  // 300 frames at 60 a second make 5 s.
  EXPECT_FLOAT_EQ(*game::load_best_time(dir, 7), 5.0f);
  // 83.456 s is 1 minute and 23.456 s. The hundredths are cut off and not rounded, hence .45 and
  // not .46.
  EXPECT_EQ(game::format_run_time(83.456f), "1:23.45");
  EXPECT_EQ(game::format_run_time(5.0f), "0:05.00");
}

// Every damaged copy comes from the same good bytes and has a single fault: missing, cut by 9
// bytes, one byte too long, one bit flipped in the middle or in the header, or a wrong first byte.
// Each must be refused with a reason.
TEST_F(GhostFiles, DamagedBytesAreRefused) {
  const std::vector<std::uint8_t> good = game::encode_ghost(sample_run(3, 20));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"truncated", {good.begin(), good.end() - 9}});
  auto longer = good;
  longer.push_back(0);
  cases.push_back({"longer", longer});
  auto frame_bit = good;
  frame_bit[good.size() / 2] ^= 0x10;
  cases.push_back({"frame bit", frame_bit});
  auto header_bit = good;
  header_bit[9] ^= 0x01;
  cases.push_back({"header bit", header_bit});
  auto foreign = good;
  foreign[0] = 'X';
  cases.push_back({"foreign", foreign});
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(game::decode_ghost(c.bytes, &why).has_value()) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  // The untouched bytes still decode, so the refusals above come from the damage.
  EXPECT_TRUE(game::decode_ghost(good).has_value());
}

TEST_F(GhostFiles, ACorruptFileIsIgnoredWithOneLogLineAndANewBestTakesItsPlace) {
  std::vector<std::uint8_t> bytes = game::encode_ghost(sample_run(3, 60));
  // Inverts one byte near the end and leaves the length as it was, so the size alone does not give
  // the damage away.
  bytes[bytes.size() - 20] ^= 0xFF;
  write(3, bytes);
  // Lines left by earlier tests would otherwise be counted.
  engine::clear_recent_log();
  EXPECT_FALSE(game::load_best_run(dir, 3).has_value());
  EXPECT_EQ(ignored_lines(), 1);
  EXPECT_FALSE(game::load_best_run(dir, 3).has_value());
  EXPECT_FALSE(game::load_best_time(dir, 3).has_value());
  // Still one line after three reads through two different functions: a bad file is reported once
  // and not on every attempt.
  EXPECT_EQ(ignored_lines(), 1);

  // A file of another level under this level's name is not this level's best.
  write(4, game::encode_ghost(sample_run(9, 10)));
  EXPECT_FALSE(game::load_best_time(dir, 4).has_value());
  EXPECT_EQ(ignored_lines(), 2);

  // The new run lasts 600 frames against the 60 of the damaged one, yet it is accepted, because a
  // file that cannot be read does not count as a best.
  EXPECT_TRUE(game::offer_run(dir, sample_run(3, 600)));
  EXPECT_TRUE(game::load_best_run(dir, 3).has_value());
}

// After 600 frames, a run of 700 is slower and another of 600 only ties, so both are refused. The
// run of 400 is faster and replaces the file.
TEST_F(GhostFiles, OnlyAFasterRunReplacesTheBest) {
  EXPECT_TRUE(game::offer_run(dir, sample_run(2, 600)));
  EXPECT_FALSE(game::offer_run(dir, sample_run(2, 700)));
  EXPECT_FALSE(game::offer_run(dir, sample_run(2, 600)));
  EXPECT_TRUE(game::offer_run(dir, sample_run(2, 400)));
  EXPECT_EQ(game::load_best_run(dir, 2)->frames.size(), 400u);
  EXPECT_FALSE(game::offer_run(dir, sample_run(2, game::kMaxGhostFrames + 1)));
  EXPECT_FALSE(game::offer_run({}, sample_run(2, 10)));  // a store in memory keeps no files
}

// Writes recorded controls into the car each step, as a replay producer would.
class ControlsReplay : public engine::Component {
 public:
  explicit ControlsReplay(std::vector<game::GhostFrame> frames) : frames_(std::move(frames)) {}
  void on_fixed_update() override {
    // Playback waits for the run clock, so that frame 0 meets the same step as in the recording.
    // Once started it no longer asks the clock.
    if (!started_ && !game::run_clock_started()) return;
    started_ = true;
    auto* car = object().get_component<kit::VehicleController>();
    // One recorded frame is used up per fixed step. After the last one the car keeps the controls
    // it was given last.
    if (car && next_ < frames_.size()) car->controls = frames_[next_++].controls;
  }

 private:
  std::vector<game::GhostFrame> frames_;
  std::size_t next_ = 0;
  bool started_ = false;
};

class GhostRuns : public features_test::FeaturesFixture {
 protected:
  game::GhostRecorder& recorder() { return *features().recorder(); }
  // Drives off with throttle and some steer for `steps` steps after the hand-over.
  void drive(int steps) {
    // Keys are held through the input system, so the controls take the same path as a player's.
    runtime_->input().set_key(engine::Key::up, true);
    runtime_->input().set_key(engine::Key::right, true);
    frames(steps);
    runtime_->input().set_key(engine::Key::up, false);
    runtime_->input().set_key(engine::Key::right, false);
  }
  void park_and_complete() {
    place_in_current_spot();
    // Gives the level up to 8 s to accept the parked car and stops as soon as it does.
    for (int i = 0; i < 60 * 8 && !game::SaveData::is_game_completed; ++i) frames(1);
    // A failed ASSERT leaves this helper but not the test that called it, so later checks may fail
    // as well.
    ASSERT_TRUE(game::SaveData::is_game_completed);
    frames(2);
  }
};

TEST_F(GhostRuns, ACompletedRunBecomesTheBestAndItsGhostRetracesIt) {
  play(1, game::GameSettings{});
  frames(1);
  ASSERT_TRUE(recorder().recording());
  drive(90);
  park_and_complete();
  EXPECT_TRUE(recorder().kept());
  // Taken as a copy, because playing the level again brings a new recorder with a new run.
  const game::GhostRun recorded = recorder().run();
  EXPECT_GT(recorded.frames.size(), 90u);
  EXPECT_NE(game::best_time_text(1), "");
  EXPECT_EQ(game::best_time_text(2), "");

  game::GameSettings s;
  s.ghost = true;
  play(1, s);
  game::GhostPlayer* ghost = features().ghost();
  ASSERT_NE(ghost, nullptr);
  // With neither colliders nor a rigid body, the ghost cannot touch the player's car or set off
  // anything in the level.
  EXPECT_TRUE(ghost->object().get_components_in_children<engine::Collider>(true).empty());
  EXPECT_EQ(ghost->object().get_component<engine::RigidBody>(), nullptr);
  ASSERT_EQ(ghost->run().frames.size(), recorded.frames.size());
  for (int i = 0; i < 120; ++i) {
    // The step is read before the frame advances, so it belongs to the position compared on the
    // next line.
    const std::size_t k = ghost->step();
    EXPECT_LT(glm::distance(ghost->transform().position(), recorded.frames[k].position_ws), 1e-3f) << i;
    frames(1);
  }
  EXPECT_TRUE(ghost->playing());
  const std::string clock = text("RaceClock");
  // rfind with position 0 tests for a prefix. 120 frames are 2.0 s, and leaving the last digit
  // open allows for a few frames more.
  EXPECT_EQ(clock.rfind("0:02.0", 0), 0u) << clock;  // two seconds into this run
  EXPECT_NE(clock.find("BEST " + game::format_run_time(recorded.time_s())), std::string::npos) << clock;
  // The player's car is not where the ghost is: they are separate.
  EXPECT_GT(glm::distance(ghost->transform().position(), gm()._vehicles->transform().position()), 1.0f);
}

// The ghost is switched on 45 frames into the second run. It has to join at the matching step and
// not start from the beginning.
TEST_F(GhostRuns, AGhostSwitchedOnMidRunIsWhereItsRunWasThen) {
  play(1, game::GameSettings{});
  drive(90);
  park_and_complete();
  const game::GhostRun recorded = recorder().run();

  play(1, game::GameSettings{});
  frames(45);
  EXPECT_EQ(features().ghost(), nullptr);
  game::GameSettings s;
  s.ghost = true;
  eng().active_scene().find("PlayerFeatures")->get_component<game::SettingsApplier>()->changed(s);
  game::GhostPlayer* ghost = features().ghost();
  ASSERT_NE(ghost, nullptr);
  // Steps count from 0: with N frames recorded so far, the ghost stands at step N - 1.
  EXPECT_EQ(ghost->step() + 1, recorder().run().frames.size());
  frames(1);
  EXPECT_LT(glm::distance(ghost->transform().position(), recorded.frames[ghost->step()].position_ws), 1e-3f);

  s.ghost = false;
  eng().active_scene().find("PlayerFeatures")->get_component<game::SettingsApplier>()->changed(s);
  frames(1);
  EXPECT_EQ(features().ghost(), nullptr);
}

// The first run is parked at once, so it is shorter than the second, which drives for 120 steps
// before parking. The file must still hold the first one's frame count.
TEST_F(GhostRuns, ASlowerRunDoesNotReplaceTheBest) {
  play(1, game::GameSettings{});
  park_and_complete();
  const std::size_t best = game::load_best_run(game::ghost_dir(game::SaveData::store()), 1)->frames.size();

  play(1, game::GameSettings{});
  drive(120);
  park_and_complete();
  EXPECT_FALSE(recorder().kept());
  EXPECT_EQ(game::load_best_run(game::ghost_dir(game::SaveData::store()), 1)->frames.size(), best);
}

// The car is put into the fail volume in the middle of a run. No best time may appear for the
// level.
TEST_F(GhostRuns, AFailedRunIsNotKept) {
  play(3, game::GameSettings{});
  drive(30);
  place_car(play_test::kFailVolumeAt);
  frames(5);
  ASSERT_TRUE(game::SaveData::is_game_failed);
  EXPECT_FALSE(recorder().kept());
  EXPECT_EQ(game::best_time_text(3), "");
}

TEST_F(GhostRuns, TheRecordedControlsDriveTheSameRunAgain) {
  play(1, game::GameSettings{});
  drive(120);
  frames(30);
  const game::GhostRun first = recorder().run();
  // 150 steps were run, so a recording that started late or stopped early is caught here.
  ASSERT_GT(first.frames.size(), 140u);
  // Makes sure that the car really moved. Two runs of a standing car would match whatever the
  // replay did.
  ASSERT_GT(glm::distance(first.frames.front().position_ws, first.frames.back().position_ws), 2.0f);

  play(1, game::GameSettings{});
  engine::SceneObject& car = *gm()._vehicles;
  // The player's input component would otherwise write its own controls into the car alongside the
  // replay.
  car.get_component<kit::PlayerVehicleInput>()->set_enabled(false);
  car.add_component<ControlsReplay>(first.frames);
  // Five more frames than the replay needs make the second recording at least as long as the
  // first.
  frames(static_cast<int>(first.frames.size()) + 5);
  const game::GhostRun second = recorder().run();
  ASSERT_GE(second.frames.size(), first.frames.size());
  for (std::size_t i = 0; i < first.frames.size(); ++i) {
    // Compared for exact equality, since a tiny difference grows from step to step. ASSERT stops
    // at the first step that differs.
    ASSERT_EQ(second.frames[i].position_ws, first.frames[i].position_ws) << "step " << i;
  }
}

}  // namespace
