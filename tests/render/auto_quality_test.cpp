#include <gtest/gtest.h>

#include <vector>

#include "engine/render/auto_quality.h"
#include "engine/render/quality_step.h"

namespace {

using engine::AutoQuality;
using engine::AutoQualityState;
using engine::AutoQualityTuning;

constexpr int kSteps = 9;

// A machine whose frame costs `ms_at[step]` at each step: runs `seconds` of frames through the
// controller and returns the steps it went through (the start included).
struct Machine {
  std::vector<float> ms_at;
  std::vector<int> steps_seen;

  void run(AutoQuality& q, float seconds) {
    if (steps_seen.empty()) steps_seen.push_back(q.step());
    float t = 0.0f;
    while (t < seconds) {
      const float work_s = ms_at[static_cast<std::size_t>(q.step())] / 1000.0f;
      t += std::max(work_s, 1.0f / q.target_fps());
      if (q.frame(work_s)) steps_seen.push_back(q.step());
    }
  }
  // Changes of direction: down then up then down again is an oscillation.
  int reversals() const {
    int count = 0, last_dir = 0;
    for (std::size_t i = 1; i < steps_seen.size(); ++i) {
      const int dir = steps_seen[i] > steps_seen[i - 1] ? 1 : steps_seen[i] < steps_seen[i - 1] ? -1 : 0;
      if (dir != 0 && last_dir != 0 && dir != last_dir) ++count;
      if (dir != 0) last_dir = dir;
    }
    return count;
  }
};

// Software rendering at 2 cores: high costs 120 ms, each step cheaper, the cheapest about 12 ms.
const std::vector<float> kSlowMachine = {120, 95, 60, 50, 34, 22, 17, 14, 12};

TEST(AutoQuality, StepsDownUntilTheFrameFitsTheBudgetAndThenStays) {
  AutoQuality q(AutoQualityTuning{}, kSteps, {});
  q.scene_started();
  Machine m{kSlowMachine};
  m.run(q, 20.0f);
  EXPECT_EQ(q.step(), 6);  // 17 ms: within the margin of 16.7 ms
  EXPECT_EQ(q.target_fps(), 60.0f);
  EXPECT_FALSE(q.measuring());
  EXPECT_EQ(m.reversals(), 0);
}

TEST(AutoQuality, ClimbsFromALowStartWhileThereIsRoomAndNeverPastAStepFoundSlow) {
  // A fast machine started low (as a software renderer would be): it climbs to the best step.
  AutoQuality fast(AutoQualityTuning{}, kSteps, {.step = 5});
  fast.scene_started();
  Machine quick{{8, 7, 6, 6, 5, 5, 4, 4, 4}};
  quick.run(fast, 30.0f);
  EXPECT_EQ(fast.step(), 0);

  // Step 5 holds 60 with room; step 4 does not: it goes up once, comes back, and stays.
  AutoQuality q(AutoQualityTuning{}, kSteps, {.step = 6});
  q.scene_started();
  Machine m{{90, 80, 70, 60, 24, 9, 8, 8, 8}};
  m.run(q, 30.0f);
  EXPECT_EQ(q.step(), 5);
  EXPECT_EQ(q.state().ceiling, 5);
  // Every later scene measures again but never tries step 4 again.
  for (int scene = 0; scene < 10; ++scene) {
    q.scene_started();
    m.run(q, 5.0f);
  }
  EXPECT_EQ(q.step(), 5);
  EXPECT_LE(m.reversals(), 1);
}

TEST(AutoQuality, FrameTimesAtTheBudgetEdgeNeverMakeItOscillate) {
  // Noise around the budget (16.7 ms +- 15 %) at every step: it may step down, never back and forth.
  AutoQuality q(AutoQualityTuning{}, kSteps, {.step = 3});
  Machine m{std::vector<float>(kSteps, 0.0f)};
  m.steps_seen.push_back(q.step());
  unsigned seed = 7;
  for (int scene = 0; scene < 50; ++scene) {
    q.scene_started();
    for (int f = 0; f < 300; ++f) {
      seed = seed * 1103515245u + 12345u;
      const float noise = static_cast<float>((seed >> 16) % 1000) / 1000.0f * 0.3f - 0.15f;
      const float work_ms = (16.7f - static_cast<float>(q.step()) * 0.2f) * (1.0f + noise);
      if (q.frame(work_ms / 1000.0f)) m.steps_seen.push_back(q.step());
    }
  }
  EXPECT_EQ(m.reversals(), 0);
  EXPECT_LE(q.changes(), kSteps);
}

TEST(AutoQuality, FallsToThirtyOnlyWhenTheCheapestStepCannotHoldSixty) {
  AutoQuality q(AutoQualityTuning{}, kSteps, {.step = 6});
  q.scene_started();
  Machine m{{200, 180, 160, 140, 120, 100, 40, 30, 25}};
  m.run(q, 30.0f);
  EXPECT_EQ(q.target_fps(), 30.0f);
  EXPECT_EQ(q.step(), 8);  // 25 ms holds 30 fps; 30 ms (step 7) would not with the margin

  AutoQuality holds(AutoQualityTuning{}, kSteps, {.step = 6});
  holds.scene_started();
  Machine ok{{200, 180, 160, 140, 120, 100, 40, 30, 16}};
  ok.run(holds, 30.0f);
  EXPECT_EQ(holds.target_fps(), 60.0f);
  EXPECT_EQ(holds.step(), 8);
}

TEST(AutoQuality, MeasuresOnlyTheFirstSecondsOfAScene) {
  AutoQuality q(AutoQualityTuning{}, kSteps, {.step = 0});
  q.scene_started();
  Machine fine{{10, 10, 10, 10, 10, 10, 10, 10, 10}};
  fine.run(q, 10.0f);
  EXPECT_FALSE(q.measuring());
  // Later slow frames in the same scene (a busy moment) change nothing...
  for (int f = 0; f < 600; ++f) EXPECT_FALSE(q.frame(0.1f));
  EXPECT_EQ(q.step(), 0);
  // ...the next scene's first seconds do; and the warm-up frames of a load are not counted.
  q.scene_started();
  EXPECT_FALSE(q.frame(0.4f));
  EXPECT_TRUE(q.measuring());
  Machine slow{{30, 30, 30, 30, 12, 12, 12, 12, 12}};
  slow.run(q, 10.0f);
  EXPECT_EQ(q.step(), 4);
}

TEST(AutoQuality, AStoredStateOutsideTheLadderIsClampedIntoIt) {
  AutoQuality q(AutoQualityTuning{}, kSteps, {.step = 40, .ceiling = -3, .fps = 7.0f});
  EXPECT_EQ(q.step(), kSteps - 1);
  EXPECT_EQ(q.state().ceiling, 0);
  EXPECT_EQ(q.target_fps(), 60.0f);
  AutoQuality over_ceiling(AutoQualityTuning{}, kSteps, {.step = 1, .ceiling = 4});
  EXPECT_EQ(over_ceiling.step(), 4);
}

TEST(SoftwareRenderer, RecognisedFromTheRendererName) {
  struct Case {
    const char* name;
    bool software;
  };
  for (const Case& c :
       {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        Case{"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
        Case{"Software Rasterizer", true}, Case{"softpipe", true},
        Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, Case{"Adreno (TM) 640", false}, Case{"", false}}) {
    EXPECT_EQ(engine::is_software_renderer(c.name), c.software) << c.name;
  }
}

}  // namespace
