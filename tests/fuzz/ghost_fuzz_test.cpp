// The best-run files (<data dir>/ghosts/level_NN.ghost): torn or damaged bytes, and files crafted
// with valid checksums around hostile values (a zero rotation, positions at the float limit,
// controls far out of range, a level or vehicle that does not exist). Every file is refused or
// read into a run the game can replay: finite positions, unit rotations, controls in range, a
// sane step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/ghost/ghost_run.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

game::GhostRun plausible_run() {
  game::GhostRun run;
  run.level = 4;
  run.vehicle = 2;
  for (int i = 0; i < 300; ++i) {
    game::GhostFrame f;
    f.controls = {0.8f, 0.0f, std::sin(i * 0.05f), 0.0f};
    f.position_ws = {0.1f * i, 0.4f, -2.0f + 0.05f * i};
    f.rotation_ws = glm::angleAxis(0.01f * i, glm::vec3(0, 1, 0));
    run.frames.push_back(f);
  }
  return run;
}

// What a replay needs of a run it accepted.
std::string replay_problem(const game::GhostRun& run) {
  if (!(std::isfinite(run.step_s) && run.step_s > 0.0f && run.step_s < 1.0f))
    return "step " + std::to_string(run.step_s);
  if (run.frames.empty() || run.frames.size() > game::kMaxGhostFrames) return "frame count";
  for (std::size_t i = 0; i < run.frames.size(); ++i) {
    const game::GhostFrame& f = run.frames[i];
    const glm::vec3& p = f.position_ws;
    const glm::quat& q = f.rotation_ws;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return "position of frame " + std::to_string(i);
    if (!std::isfinite(q.w) || std::abs(glm::length(q) - 1.0f) > 1e-3f) return "rotation of frame " + std::to_string(i);
    const kit::VehicleControls& c = f.controls;
    if (!(c.throttle >= 0 && c.throttle <= 1 && c.brake >= 0 && c.brake <= 1 && c.steer >= -1 && c.steer <= 1 &&
          c.handbrake >= 0 && c.handbrake <= 1)) {
      return "controls of frame " + std::to_string(i);
    }
  }
  return "";
}

TEST(DamagedGhostFile, IsRefusedOrReadIntoAReplayableRun) {
  engine::set_log_quiet(true);
  const std::vector<std::uint8_t> encoded = game::encode_ghost(plausible_run());
  const std::string original(encoded.begin(), encoded.end());
  fuzz::Watchdog watchdog("ghost");
  const int count = fuzz::cases(2000);
  for (int n = 0; n < count; ++n) {
    watchdog.at_case(n);
    fuzz::Rng rng = fuzz::case_rng("ghost", n);
    const std::string damaged = fuzz::mutate_bytes(original, rng);
    const std::vector<std::uint8_t> bytes(damaged.begin(), damaged.end());
    std::string why;
    std::optional<game::GhostRun> run;
    ASSERT_NO_THROW(run = game::decode_ghost(bytes, &why)) << fuzz::keep_failing_input("ghost", n, damaged);
    if (run) {
      EXPECT_EQ(replay_problem(*run), "") << fuzz::keep_failing_input("ghost", n, damaged);
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(CraftedGhostFile, HostileValuesBehindValidChecksumsAreRefusedOrMadeSafe) {
  engine::set_log_quiet(true);
  constexpr float kBig = std::numeric_limits<float>::max();
  struct Case {
    const char* name;
    void (*edit)(game::GhostRun&);
  } cases[] = {
      {"zero rotation", [](game::GhostRun& r) { r.frames[10].rotation_ws = glm::quat(0, 0, 0, 0); }},
      {"tiny rotation", [](game::GhostRun& r) { r.frames[10].rotation_ws = glm::quat(1e-30f, 0, 0, 0); }},
      {"huge rotation", [](game::GhostRun& r) { r.frames[10].rotation_ws = glm::quat(3e38f, 3e38f, 0, 0); }},
      {"position at the float limit",
       [](game::GhostRun& r) {
         r.frames[5].position_ws = {kBig, -kBig, kBig};
       }},
      {"controls out of range",
       [](game::GhostRun& r) {
         r.frames[3].controls = {1e9f, -5.0f, 40.0f, -1e30f};
       }},
      {"unknown vehicle", [](game::GhostRun& r) { r.vehicle = 77; }},
      {"negative vehicle", [](game::GhostRun& r) { r.vehicle = -3; }},
      {"step at the limit", [](game::GhostRun& r) { r.step_s = 0.9999f; }},
      {"tiny step", [](game::GhostRun& r) { r.step_s = 1e-38f; }},
      {"one frame", [](game::GhostRun& r) { r.frames.resize(1); }},
  };
  for (const Case& c : cases) {
    game::GhostRun run = plausible_run();
    c.edit(run);
    std::string why;
    std::optional<game::GhostRun> read;
    ASSERT_NO_THROW(read = game::decode_ghost(game::encode_ghost(run), &why)) << c.name;
    if (read) {
      EXPECT_EQ(replay_problem(*read), "") << c.name;
    }
    // A crafted best time is shown as a time.
    const std::string shown = game::format_run_time(read ? read->time_s() : run.time_s());
    EXPECT_NE(shown.find(':'), std::string::npos) << c.name << ": " << shown;
    EXPECT_LT(shown.size(), 16u) << c.name << ": " << shown;
  }
}

TEST(CraftedGhostFile, BestTimeOfAnyLengthIsShownAsATime) {
  // From a file a best time is at most kMaxGhostFrames steps of under a second each.
  for (float seconds : {0.0f, -1.0f, 1e-7f, 59.999f, 600.0f, static_cast<float>(game::kMaxGhostFrames), 1e9f,
                        std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    const std::string shown = game::format_run_time(seconds);
    EXPECT_NE(shown.find(':'), std::string::npos) << seconds;
    EXPECT_LT(shown.size(), 24u) << seconds << ": " << shown;
  }
}

}  // namespace
