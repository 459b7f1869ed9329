#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "game/progress/pref_keys.h"
#include "game/settings/graphics_quality.h"

namespace {

using game::GraphicsChoice;
using game::GraphicsQuality;

// Five steps, best first; AUTO starts at 0, or at 3 on a software rasteriser.
engine::QualityLadder ladder() {
  engine::QualityLadder l;
  l.steps = {{.label = "HIGH"},
             {.label = "HIGH 90%", .render_scale = 0.9f},
             {.label = "MEDIUM", .render_scale = 0.75f, .shadow_taps = 1},
             {.label = "LOW", .render_scale = 0.5f, .shadows = false, .shadow_taps = 1},
             {.label = "LOWEST",
              .render_scale = 0.4f,
              .shadows = false,
              .shadow_taps = 1,
              .night_glows = false,
              .draw_distance_m = 200.0f}};
  l.software_start_step = 3;
  l.high = 0;
  l.medium = 2;
  l.low = 3;
  return l;
}

class GraphicsQualityTest : public testing::Test {
 protected:
  void SetUp() override {
    renderer.install(eng);
    eng.active_scene().create_object("Camera").add_component<engine::Camera>();
    renderer.render(eng, 1.0f, nullptr);  // a frame that draws 3D
  }
  void TearDown() override { eng.shutdown(); }
  // Seconds of frames that each take `ms`.
  static void run(GraphicsQuality& q, float ms, float seconds) {
    for (float t = 0.0f; t < seconds; t += std::max(ms, 16.7f) / 1000.0f) q.frame(ms / 1000.0f);
  }

  engine::PrefsStore store;
  engine::Engine eng;
  engine::NullRenderer renderer;
};

TEST_F(GraphicsQualityTest, SoftwareRenderingStartsLowClimbsWhereThereIsRoomAndTheMachineIsRemembered) {
  renderer.set_device_name("llvmpipe (LLVM 15.0.6, 256 bits)");
  {
    GraphicsQuality q(ladder(), renderer, store);
    q.install(eng);
    EXPECT_EQ(q.label(), "AUTO (LOW)");
    EXPECT_FLOAT_EQ(renderer.render_scale(), 0.5f);
    EXPECT_FALSE(renderer.shadows_enabled());
    run(q, 5.0f, 1.5f);  // plenty of room: one step up per window
    EXPECT_LT(q.step_index(), 3);
    run(q, 30.0f, 4.0f);  // then too slow: back down, and settled
    EXPECT_TRUE(q.settled());
    EXPECT_EQ(q.label(), "AUTO (" + q.step().label + ")");
  }
  const std::string found = store.get_string(game::pref_keys::graphics_found("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_FALSE(found.empty());
  // The next run on the same machine starts where this one ended; another machine starts afresh.
  GraphicsQuality again(ladder(), renderer, store);
  EXPECT_EQ(std::to_string(again.step_index()), found.substr(0, found.find(' ')));
  renderer.set_device_name("Mesa Intel(R) UHD Graphics 620");
  GraphicsQuality other(ladder(), renderer, store);
  EXPECT_EQ(other.label(), "AUTO (HIGH)");
}

TEST_F(GraphicsQualityTest, AFixedPresetIsOneStepAndIgnoresTheFrameTimes) {
  GraphicsQuality q(ladder(), renderer, store);
  q.install(eng);
  q.set_choice(GraphicsChoice::medium, true);
  EXPECT_EQ(q.label(), "MEDIUM");
  EXPECT_FLOAT_EQ(renderer.render_scale(), 0.75f);
  EXPECT_EQ(renderer.shadow_taps(), 1);
  run(q, 200.0f, 5.0f);
  EXPECT_FLOAT_EQ(renderer.render_scale(), 0.75f);
  // The player's shadow switch holds at every step.
  q.set_choice(GraphicsChoice::high, false);
  EXPECT_FALSE(renderer.shadows_enabled());
  EXPECT_EQ(renderer.shadow_taps(), 4);
}

TEST_F(GraphicsQualityTest, AutoStepsDownOnASlowMachineAndEachSceneLoadMeasuresAgain) {
  GraphicsQuality q(ladder(), renderer, store);
  q.install(eng);
  run(q, 60.0f, 4.0f);
  EXPECT_GE(q.step_index(), 3);
  EXPECT_TRUE(q.settled());
  const int settled_at = q.step_index();
  // A heavier scene opens: its first seconds are measured again and it may go lower still.
  eng.register_scene("Heavy", [](engine::Scene& s) { s.create_object("Camera").add_component<engine::Camera>(); });
  eng.load_scene("Heavy");
  EXPECT_FALSE(q.settled());
  run(q, 40.0f, 5.0f);
  EXPECT_EQ(q.step_index(), 4);
  EXPECT_GE(q.step_index(), settled_at);
  EXPECT_FLOAT_EQ(renderer.draw_distance(), 200.0f);
  EXPECT_FALSE(renderer.night_glows());
  // Even the lowest step misses 60: the game holds 30 instead.
  EXPECT_EQ(q.target_fps(), 30.0f);
  EXPECT_EQ(eng.time().target_frame_rate, 30);
}

TEST_F(GraphicsQualityTest, FramesThatDrawNo3DSayNothing) {
  GraphicsQuality q(ladder(), renderer, store);
  q.install(eng);
  eng.active_scene().find("Camera")->destroy();
  eng.tick(0.0f);
  renderer.render(eng, 1.0f, nullptr);
  run(q, 200.0f, 5.0f);  // a splash or a loading screen, however slow
  EXPECT_EQ(q.label(), "AUTO (HIGH)");
}

}  // namespace
