// The volume beep, heard through the null audio backend (which keeps every voice the game starts)
// while the autopilot drives shipped levels: a checkpoint chimes and starts the beep, but it is
// switched off under the car as the chain moves on, so 2 s later, driving on, nothing beeps. In a
// park spot it beeps, never louder than the engine at full throttle.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autopilot.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "game/levels/CityLevelCP.h"
#include "tests/support/autopilot_fixture.h"

namespace {

class CheckpointBeep : public test_support::AutopilotFixture {
 protected:
  void SetUp() override { start("parvello_beep_", "nofill"); }
  engine::NullAudioBackend& voices() {
    auto* audio = runtime_->engine().get<engine::AudioSystem>();
    EXPECT_TRUE(audio && audio->is_null());
    return static_cast<engine::NullAudioBackend&>(audio->backend());
  }
};

TEST_P(CheckpointBeep, StopsOnceTheCheckpointIsPassedAndStaysBelowTheEngine) {
  struct Check {
    float at_s;
    int checkpoint;
    bool beeping = false;
  };
  std::vector<Check> checks;
  int last_index = 0;
  float loudest_beep = 0.0f, loudest_engine = 0.0f;
  app::AutopilotOptions options;
  options.watch = [&](app::AutopilotMoment moment, float clock_s) {
    game::CityLevelCP* chain = game::CityLevelCP::instance.get();
    if (!chain || moment != app::AutopilotMoment::driving) return;
    const auto& all = voices().voices();
    float engine_now = 0.0f;  // the engine's layers (hum, load, overrun) sound together
    for (const auto& [id, voice] : all) {
      if (!voice.live) continue;
      // The looping voice is the volume beep; the checkpoint's chime is a one-shot of the same clip.
      if (voice.clip == "beep" && voice.params.loop) loudest_beep = std::max(loudest_beep, voice.params.gain);
      if (voice.clip.rfind("engine_", 0) == 0) engine_now += voice.params.gain;
    }
    loudest_engine = std::max(loudest_engine, engine_now);
    // A checkpoint passed just now: look again 2 s on.
    if (chain->index != last_index) {
      checks.push_back({clock_s + 2.0f, last_index + 1});
      last_index = chain->index;
    }
    for (Check& c : checks) {
      if (c.at_s > 0.0f && clock_s >= c.at_s) {
        c.beeping = !voices().live("beep").empty();
        c.at_s = -1.0f;
      }
    }
  };
  std::ostringstream report;
  const app::AutopilotResult r = app::run_autopilot(*runtime_, GetParam(), report, options);
  std::cout << report.str();
  ASSERT_TRUE(r.won());
  ASSERT_FALSE(checks.empty()) << "the level has no checkpoint";
  EXPECT_GT(voices().started("beep"), 0) << "a checkpoint chimes and starts the beep";
  for (const Check& c : checks) {
    EXPECT_LT(c.at_s, 0.0f) << "checkpoint " << c.checkpoint << ": the run ended within 2 s";
    EXPECT_FALSE(c.beeping) << "checkpoint " << c.checkpoint << ": still beeping 2 s after it was passed";
  }
  std::printf("level %d: loudest beep %.2f, loudest engine %.2f\n", GetParam(), loudest_beep, loudest_engine);
  EXPECT_GT(loudest_engine, 0.0f);
  const bool parks = std::any_of(r.elements.begin(), r.elements.end(),
                                 [](const app::ElementReport& e) { return e.kind == content::ElementKind::park_spot; });
  if (parks) {
    EXPECT_GT(loudest_beep, 0.0f) << "the beep sounds while the car stands in the spot";
  }
  EXPECT_LE(loudest_beep, loudest_engine) << "the beep is louder than the engine at full throttle";
}

// Level 3 has two checkpoints before its spot; level 27 is a race through two.
INSTANTIATE_TEST_SUITE_P(Levels, CheckpointBeep, ::testing::Values(3, 27),
                         [](const ::testing::TestParamInfo<int>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Level%02d", info.param);
                           return std::string(name);
                         });

}  // namespace
