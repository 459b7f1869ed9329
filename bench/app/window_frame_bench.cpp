// The whole game in its window (under Xvfb and Mesa's software renderer in CI): one frame of the
// menu and of the busiest levels as the player sees them (events, game, physics, drawing, present),
// the switch from the menu to a level (the gameplay scene built and its first frame drawn), and the
// process's peak memory; each at the graphics presets, beside the floor of an empty window's clear
// and present. Needs a display; without one every benchmark is skipped.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <time.h>

#include "app/runtime.h"
#include "content/gameplay/gameplay_scene.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/GameManager.h"
#include "game/progress/SaveData.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double peak_rss_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}

// One windowed run of the game on a fresh player folder, as after the first session.
struct Game {
  test_support::ScratchDir dir{"parvello-window-bench"};
  std::unique_ptr<app::Runtime> runtime;

  Game() {
    engine::set_log_quiet(true);
    app::Options options;
    options.ads = "nofill";  // no test ad covering the picture
    options.data_dir = dir.str();
    runtime = std::make_unique<app::Runtime>(options);
    if (!runtime->window()) {
      runtime.reset();
      return;
    }
    runtime->register_game_scenes();
    engine::Engine& eng = runtime->engine();
    if (eng.scene_index("GamePlay") < 0) {
      const std::string data = runtime->game_data().string();
      eng.register_scene("GamePlay", [data](engine::Scene& s) { content::build_gameplay_scene(s, data); });
    }
    game::SaveData::set_tutorial(1);
  }
  explicit operator bool() const { return runtime != nullptr; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime->step(kFrame);
  }
  // Builds the level and draws its first frame; the briefing is closed and the intro flown.
  double open_level(int n) {
    game::SaveData::_current_level_selected = n;
    const auto t0 = Clock::now();
    runtime->engine().load_scene("GamePlay");
    runtime->step(kFrame);
    const double load_ms = ms_since(t0);
    game::GameManager* gm = game::GameManager::_instance.get();
    if (gm && gm->mission_panel) gm->mission_panel->set_active(false);
    for (int i = 0; i < 60 * 30; ++i) {
      game::CityLevelCP* chain = game::CityLevelCP::instance.get();
      if (chain && chain->opening_done()) break;
      runtime->step(kFrame);
    }
    // The car drives a circle so the camera, the car and the traffic move every frame.
    runtime->input().set_key(engine::Key::up, true);
    runtime->input().set_key(engine::Key::right, true);
    frames(60);
    return load_ms;
  }
};

// Every benchmark reports the same counters (the CSV output needs them in each row); the draws
// are the last frame's.
void report(benchmark::State& state, std::vector<double>& ms, const engine::Renderer& renderer) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  state.counters["peak_rss_mb"] = peak_rss_mb();
  const engine::FrameStats& last = renderer.last_frame();
  state.counters["draws"] = last.draw_calls;
  state.counters["shadow_draws"] = last.shadow_draw_calls;
  state.counters["draws_2d"] = last.draws_2d;
  state.counters["triangles"] = static_cast<double>(last.triangles);
  state.counters["static_batches"] = last.static_batches;
  state.counters["instanced_batches"] = last.instanced_batches;
  state.counters["local_lights"] = last.local_lights;
  state.counters["cpu_ms"] = 0.0;  // set by the frame benchmarks
}

engine::Renderer& renderer_of(Game& game) { return *game.runtime->engine().get<engine::Renderer>(); }

// The graphics setting's presets, as the settings screen sets them (render scale, sun shadows, and
// the edge-smoothing pass at full size), then what each part of "high" costs on its own; the
// benchmark's quality argument.
struct Quality {
  const char* label;
  float render_scale;
  bool shadows;
  bool antialias;
};
constexpr Quality kQualities[] = {
    {"high", 1.0f, true, true},
    {"medium", 0.75f, true, false},
    {"low", 0.5f, false, false},
    {"high without edge smoothing", 1.0f, true, false},
    {"high without shadows", 1.0f, false, true},
    {"high at 50 % scale", 0.5f, true, true},
};

void apply_quality(benchmark::State& state, Game& game, std::int64_t quality) {
  const Quality& q = kQualities[quality];
  renderer_of(game).set_render_scale(q.render_scale);
  renderer_of(game).set_shadows_enabled(q.shadows);
  renderer_of(game).set_antialias(q.antialias);
  state.SetLabel(q.label);
}

// CPU time of every thread of the process (the software rasteriser's included), in ms: steadier
// than wall time on a machine shared with other work.
double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void time_frames(benchmark::State& state, Game& game) {
  std::vector<double> ms;
  const double cpu0 = process_cpu_ms();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game.runtime->step(kFrame);
    ms.push_back(ms_since(t0));
  }
  const double cpu_per_frame = (process_cpu_ms() - cpu0) / static_cast<double>(std::max<std::size_t>(ms.size(), 1));
  report(state, ms, renderer_of(game));
  state.counters["cpu_ms"] = cpu_per_frame;
}

// The floor: an empty window cleared and presented, by the same window code and renderer.
void BM_BareWindowFrame(benchmark::State& state) {
  engine::Engine engine;
  engine::WindowSettings settings;
  settings.remember_size = false;
  settings.vsync = false;
  std::unique_ptr<engine::Window> window = engine::Window::open(settings);
  if (!window) return state.SkipWithError("no display");
  window->renderer().install(engine);
  window->renderer().set_antialias(false);  // nothing to smooth: the floor is the clear and the present
  std::vector<double> ms;
  const double cpu0 = process_cpu_ms();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    window->render(engine, 1.0f, nullptr);
    window->present();
    ms.push_back(ms_since(t0));
  }
  const double cpu_per_frame = (process_cpu_ms() - cpu0) / static_cast<double>(std::max<std::size_t>(ms.size(), 1));
  report(state, ms, window->renderer());
  state.counters["cpu_ms"] = cpu_per_frame;
  window->renderer().uninstall();
}

void BM_MenuFrame(benchmark::State& state) {
  Game game;
  if (!game) return state.SkipWithError("no display");
  game.runtime->engine().load_scene("MainMenu");
  game.frames(120);
  apply_quality(state, game, state.range(0));
  game.frames(10);
  time_frames(state, game);
}

void BM_LevelFrame(benchmark::State& state) {
  Game game;
  if (!game) return state.SkipWithError("no display");
  game.open_level(static_cast<int>(state.range(0)));
  apply_quality(state, game, state.range(1));
  game.frames(10);
  time_frames(state, game);
}

// From the menu on screen to the level's first frame on screen (the loading screen's own waits
// left out: they are settings, not work).
void BM_MenuToLevel(benchmark::State& state) {
  Game game;
  if (!game) return state.SkipWithError("no display");
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    game.runtime->engine().load_scene("MainMenu");
    game.frames(30);
    state.ResumeTiming();
    ms.push_back(game.open_level(static_cast<int>(state.range(0))));
  }
  report(state, ms, renderer_of(game));
}

BENCHMARK(BM_BareWindowFrame)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrame)->DenseRange(0, 5)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrame)->ArgsProduct({{30, 27}, {0, 1, 2, 3, 4, 5}})->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuToLevel)->Arg(1)->Arg(30)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
