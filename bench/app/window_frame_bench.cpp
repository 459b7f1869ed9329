// The whole game in its window (under Xvfb and Mesa's software renderer in CI): one frame of the
// menu and of the busiest levels as the player sees them (events, game, physics, drawing, present),
// the switch from the menu to a level (the gameplay scene built and its first frame drawn), and the
// process's peak memory; each at the graphics presets and at AUTO once it has settled (rows labelled
// "auto"), beside the floor of an empty window's clear and present. Needs a display; without one every benchmark is skipped.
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
#include "game/settings/GameSettings.h"
#include "game/settings/graphics_quality.h"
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
  state.counters["step"] = -1;     // the graphics ladder's step drawn at (the game's rows)
}

engine::Renderer& renderer_of(Game& game) { return *game.runtime->engine().get<engine::Renderer>(); }

// The graphics choices as the settings screen sets them: AUTO (measured once it has settled on this
// machine), the ladder's fixed presets, then what each part of "high" costs on its own; the
// benchmark's quality argument. The choice is stored before the scene opens, as the player's own.
struct Quality {
  const char* label;
  game::GraphicsChoice choice;
  bool custom = false;  // the renderer's knobs set by hand after the scene opened
  float render_scale = 1.0f;
  bool shadows = true;
  bool antialias = true;
};
constexpr Quality kQualities[] = {
    {"high", game::GraphicsChoice::high},
    {"medium", game::GraphicsChoice::medium},
    {"low", game::GraphicsChoice::low},
    {"high without edge smoothing", game::GraphicsChoice::high, true, 1.0f, true, false},
    {"high without shadows", game::GraphicsChoice::high, true, 1.0f, false, true},
    {"high at 50 % scale", game::GraphicsChoice::high, true, 0.5f, true, true},
    {"auto", game::GraphicsChoice::automatic},
};
constexpr std::int64_t kAuto = 6;

void choose_quality(Game& game, std::int64_t quality) {
  game::GameSettings s = game::load_game_settings(game.runtime->prefs());
  s.graphics = kQualities[quality].choice;
  game::save_game_settings(game.runtime->prefs(), s);
  if (game::GraphicsQuality* g = game.runtime->graphics()) g->set_choice(s.graphics, s.shadows);
}

// After the scene opened: the hand-set knobs, or AUTO's first seconds of the scene run out.
void settle_quality(benchmark::State& state, Game& game, std::int64_t quality) {
  const Quality& q = kQualities[quality];
  engine::Renderer& renderer = *game.runtime->engine().get<engine::Renderer>();
  if (q.custom) {
    renderer.set_render_scale(q.render_scale);
    renderer.set_shadows_enabled(q.shadows);
    renderer.set_antialias(q.antialias);
  }
  game::GraphicsQuality* g = game.runtime->graphics();
  for (int i = 0; g && i < 60 * 30 && !g->settled(); ++i) game.runtime->step(kFrame);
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
  if (const game::GraphicsQuality* g = game.runtime->graphics()) state.counters["step"] = g->step_index();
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
  choose_quality(game, state.range(0));
  game.runtime->engine().load_scene("MainMenu");
  game.frames(120);
  settle_quality(state, game, state.range(0));
  game.frames(10);
  time_frames(state, game);
}

void BM_LevelFrame(benchmark::State& state) {
  Game game;
  if (!game) return state.SkipWithError("no display");
  choose_quality(game, state.range(1));
  game.open_level(static_cast<int>(state.range(0)));
  settle_quality(state, game, state.range(1));
  game.frames(10);
  time_frames(state, game);
}

// Level 30 at each step of the graphics ladder, held fixed: what each step saves.
void BM_LevelStep(benchmark::State& state) {
  Game game;
  if (!game) return state.SkipWithError("no display");
  choose_quality(game, 0);
  game::GraphicsQuality* g = game.runtime->graphics();
  const auto step = static_cast<std::size_t>(state.range(0));
  if (!g || step >= g->ladder().steps.size()) return state.SkipWithError("no such step");
  const engine::QualityStep& s = g->ladder().steps[step];
  game.open_level(30);
  engine::apply_quality_step(renderer_of(game), s);
  game.frames(10);
  time_frames(state, game);
  state.counters["step"] = static_cast<double>(step);
  state.SetLabel(s.label);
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
BENCHMARK(BM_MenuFrame)->DenseRange(0, kAuto)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrame)
    ->ArgsProduct({{30, 27}, {0, 1, 2, 3, 4, 5, kAuto}})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelStep)->DenseRange(0, 8)->Iterations(120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuToLevel)->Arg(1)->Arg(30)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
