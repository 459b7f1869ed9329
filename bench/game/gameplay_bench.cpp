// The gameplay scene, headless, on the busiest levels (level 30: city traffic and the longest chain;
// level 27: a race against the AI car): one simulated frame of 1/60 s (game components, physics and
// UI layout) beside the physics step alone of the same world, the level's load time, and the
// process's peak memory. The player's car drives a circle (throttle and right held) so the car,
// its rules and the camera work every frame.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/runtime.h"
#include "content/gameplay/gameplay_scene.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/GameManager.h"
#include "game/progress/SaveData.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

double peak_rss_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}

struct Level {
  test_support::ScratchDir dir{"parvello-gameplay-bench"};
  std::unique_ptr<app::Runtime> runtime;
  double load_ms = 0.0;

  explicit Level(int n) {
    engine::set_log_quiet(true);
    app::Options options;
    options.headless = true;
    options.ads = "nofill";
    options.data_dir = dir.str();
    runtime = std::make_unique<app::Runtime>(options);
    engine::Engine& eng = runtime->engine();
    const std::string data = runtime->game_data().string();
    eng.register_scene("MainMenu", [](engine::Scene& s) { s.create_object("Menu"); });
    eng.register_scene("GamePlay", [data](engine::Scene& s) { content::build_gameplay_scene(s, data); });
    game::SaveData::set_tutorial(1);
    game::SaveData::_current_level_selected = n;
    const auto t0 = std::chrono::steady_clock::now();
    eng.load_scene("GamePlay");
    runtime->step(kFrame);  // the set-up runs in the first frame
    load_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    game::GameManager* gm = game::GameManager::_instance.get();
    if (gm && gm->mission_panel) gm->mission_panel->set_active(false);
    for (int i = 0; i < 60 * 30; ++i) {
      game::CityLevelCP* chain = game::CityLevelCP::instance.get();
      if (chain && chain->opening_done()) break;
      runtime->step(kFrame);
    }
    runtime->input().set_key(engine::Key::up, true);
    runtime->input().set_key(engine::Key::right, true);
    for (int i = 0; i < 120; ++i) runtime->step(kFrame);
  }
};

void report(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["peak_rss_mb"] = peak_rss_mb();
}

// One engine frame: components, physics fixed step(s), deferred work, UI layout, audio.
void BM_GameplayFrame(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  engine::Engine& eng = level.runtime->engine();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    eng.tick(kFrame);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    level.runtime->input().begin_frame();
  }
  report(state, ms);
}

// The physics world's step alone, on the same loaded level.
void BM_PhysicsStepOnly(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  engine::PhysicsWorld* world = level.runtime->engine().get<engine::PhysicsWorld>();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    world->fixed_step(kFrame);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  report(state, ms);
}

// Building the gameplay scene for a level: the city, the level, the car, the UI and the first frame.
void BM_LevelLoad(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    Level level(static_cast<int>(state.range(0)));
    ms.push_back(level.load_ms);
  }
  report(state, ms);
}

BENCHMARK(BM_GameplayFrame)->Arg(30)->Arg(27)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepOnly)->Arg(30)->Arg(27)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelLoad)->Arg(30)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
