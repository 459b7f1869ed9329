// Frame cost of the busy city in the real window (run under Xvfb with Mesa's software renderer),
// the same frame planned by the null renderer, and the time from process start to the first
// presented frame against a bare SDL + GLES window. The first-frame figures spawn this program
// again in a child mode and time it from spawn to its "presented" byte.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "bench/render/city_scene.h"
#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"

// Handed to posix_spawn so the child sees the same environment, including the display settings.
extern char** environ;

namespace {

// CPU seconds used by every thread of this process (llvmpipe's rasteriser threads included): a
// measure of the work per frame that a busy machine does not inflate as much as wall time.
double process_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // Adds user and system time, with the microsecond parts scaled to seconds: 1 s and 250000 us
  // give 1.25.
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

using namespace engine;

// time_child passes one of these as argv[1], and main compares it to choose the child function.
constexpr const char* kBareMode = "--child-bare-first-frame";
constexpr const char* kFullMode = "--child-full-first-frame";
constexpr const char* kSplashMode = "--child-splash-first-frame";

// In a child, stdout is the pipe that time_child reads. A direct write has no stdio buffer that
// could hold the byte back, and the parent stops its clock on it.
void report_presented() {
  const char byte = '!';
  (void)!write(STDOUT_FILENO, &byte, 1);
}

// The baseline: the least SDL and GLES work that puts a cleared frame on screen, with none of the
// engine. An early return writes no byte, which the parent sees as end of file.
int child_bare() {
  // Must be set before the video system starts and the window is made, as it picks EGL for the X11
  // context.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  // SDL reads these attributes when it creates the window and context, so they have to come first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return 1;
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) return 1;
  glClearColor(0.2f, 0.3f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(w);
  // Waits for the queued GL work, so the byte is not sent while the frame is still being drawn.
  glFinish();
  report_presented();
  SDL_GL_DeleteContext(c);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

// Times the whole path to a city frame: window, renderer, assets, scene load, one tick and one
// render. The order matters, because build_city fetches the installed Renderer during the load.
int child_full() {
  // Declared before the window so that it is destroyed after it, along with the renderer the
  // window holds.
  Engine engine;
  WindowSettings ws;
  ws.remember_size = false;
  ws.allow_offscreen = true;
  auto window = Window::open(ws);
  if (!window) return 1;
  window->renderer().install(engine);
  bench::CityAssets assets;
  engine.register_scene("City", [&assets](Scene& s) { bench::build_city(s, assets); });
  engine.load_scene(0);
  engine.tick(window->frame_seconds());
  window->render(engine, engine.interpolation_alpha(), &assets.hud);
  window->present();
  glFinish();
  report_presented();
  return 0;
}

// The game's real first frame: a splash screen, 2D only.
int child_splash() {
  Engine engine;
  WindowSettings ws;
  ws.remember_size = false;
  auto window = Window::open(ws);
  if (!window) return 1;
  window->renderer().install(engine);
  Image2D logo;
  logo.width = logo.height = 256;
  // Four bytes per pixel, each 200, for a 256 by 256 image.
  logo.pixels.assign(256 * 256 * 4, 200);
  DrawList2D list;
  Quad2D background;
  background.max_px = {1280, 720};
  background.color = {0.05f, 0.05f, 0.1f, 1};
  list.quads.push_back(background);
  Quad2D mark;
  // Centres the 256-pixel mark in 1280 by 720: (1280 - 256) / 2 = 512 and (720 - 256) / 2 = 232.
  mark.min_px = {512, 232};
  mark.max_px = {768, 488};
  // The quad keeps only a pointer, so logo has to live until the render call is done.
  mark.image = &logo;
  list.quads.push_back(mark);
  engine.tick(window->frame_seconds());
  window->render(engine, engine.interpolation_alpha(), &list);
  window->present();
  glFinish();
  report_presented();
  return 0;
}

// Seconds from spawning this program in `mode` until it reports its first presented frame.
double time_child(const char* mode) {
  // The child inherits the write end and the parent keeps the read end. A result of -1.0 means
  // that the pipe, the spawn or the child's first frame failed.
  int fds[2];
  if (pipe(fds) != 0) return -1.0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  char self[] = "/proc/self/exe";
  std::string arg = mode;
  char* argv[] = {self, arg.data(), nullptr};
  // Started right before the spawn, so process creation and program loading count towards the
  // first frame.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end. Otherwise a child that exits without reporting would
  // never cause end of file, and the read below would block for good.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1.0;
  }
  char byte = 0;
  // Gives 1 when the byte arrives and 0 when the child exits without writing it.
  const bool presented = read(fds[0], &byte, 1) == 1;
  const auto end = std::chrono::steady_clock::now();
  close(fds[0]);
  int status = 0;
  // Reaps the child after the end time is taken, so its teardown is not measured and it is gone
  // before the next iteration starts.
  waitpid(pid, &status, 0);
  if (!presented) return -1.0;
  return std::chrono::duration<double>(end - start).count();
}

void BM_FirstFrame(benchmark::State& state, const char* mode) {
  for (auto _ : state) {
    const double s = time_child(mode);
    if (s < 0) {
      state.SkipWithError("child could not present (no display?)");
      return;
    }
    // The benchmark uses manual time, so only the child's own figure counts, not the pipe setup or
    // the wait for exit.
    state.SetIterationTime(s);
  }
}
// Each iteration starts a whole process, so the count is fixed at 7 and not left to the library to
// grow.
BENCHMARK_CAPTURE(BM_FirstFrame, bare_sdl_gles, kBareMode)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, splash_2d, kSplashMode)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, city_hud, kFullMode)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_CityFrame(benchmark::State& state) {
  Engine engine;  // outlives the window's renderer
  WindowSettings ws;
  ws.remember_size = false;
  ws.allow_offscreen = true;
  // With vsync on, the wait for the display would hide the cost of the frame.
  ws.vsync = false;
  std::string why;
  auto window = Window::open(ws, &why);
  if (!window) {
    state.SkipWithError(("no display: " + why).c_str());
    return;
  }
  // The first argument is a percentage, so 75 becomes a scale of 0.75; the second switches shadows
  // on when it is not 0.
  window->renderer().set_render_scale(static_cast<float>(state.range(0)) / 100.0f);
  window->renderer().set_shadows_enabled(state.range(1) != 0);
  // glGetString needs a current context, so this has to follow the opening of the window.
  state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  window->renderer().install(engine);
  bench::CityAssets assets;
  engine.register_scene("City", [&assets](Scene& s) { bench::build_city(s, assets); });
  engine.load_scene(0);
  float t = 0.0f;
  // Five frames run outside the timed loop, so work done only on first use stays out of the
  // result. The glFinish after them keeps their GL work from spilling into the first timed frame.
  for (int warm = 0; warm < 5; ++warm) {
    engine.tick(1.0f / 60.0f);
    window->render(engine, 0.0f, &assets.hud);
    window->present();
  }
  glFinish();
  const double cpu_start = process_cpu_seconds();
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    bench::drive_cars(engine.active_scene(), t);
    engine.tick(1.0f / 60.0f);
    window->render(engine, engine.interpolation_alpha(), &assets.hud);
    window->present();
    // Makes each iteration pay for its own drawing instead of leaving it queued for a later one.
    glFinish();
  }
  // Average CPU time per frame over all threads: 6 s over 200 frames gives 30 ms. It can exceed
  // the wall time per frame when several threads draw. The max with 1 avoids dividing by zero.
  state.counters["all_threads_cpu_ms"] =
      (process_cpu_seconds() - cpu_start) * 1000.0 /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  // These counts describe the last frame drawn, not an average over the run.
  const FrameStats& s = window->renderer().last_frame();
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["shadow_draws"] = s.shadow_draw_calls;
  state.counters["draws_2d"] = s.draws_2d;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  // kIsRate divides the iteration count by the elapsed time, which yields frames per second.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CityFrame)
    ->ArgNames({"scale_pct", "shadows"})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({75, 1})
    ->Args({75, 0})
    ->Args({50, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// Clear and swap alone: what any frame costs on this display before drawing anything.
void BM_BareFrame(benchmark::State& state) {
  Engine engine;
  WindowSettings ws;
  ws.remember_size = false;
  ws.allow_offscreen = true;
  ws.vsync = false;
  auto window = Window::open(ws);
  if (!window) {
    state.SkipWithError("no display");
    return;
  }
  window->renderer().install(engine);
  // No scene is loaded and no overlay is passed, so this can be subtracted from the city figures
  // as the fixed cost of a frame.
  const double cpu_start = process_cpu_seconds();
  for (auto _ : state) {
    window->render(engine, 0.0f, nullptr);
    window->present();
    glFinish();
  }
  state.counters["all_threads_cpu_ms"] =
      (process_cpu_seconds() - cpu_start) * 1000.0 /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Runs the same scene, car motion and tick as BM_CityFrame but with no window or GL context, so
// the result is CPU work alone. That is why it is reported in microseconds.
void BM_CityFramePlanOnly(benchmark::State& state) {
  Engine engine;
  NullRenderer renderer;
  // Must come before load_scene, because build_city looks up the Renderer.
  renderer.install(engine);
  bench::CityAssets assets;
  engine.register_scene("City", [&assets](Scene& s) { bench::build_city(s, assets); });
  engine.load_scene(0);
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    bench::drive_cars(engine.active_scene(), t);
    engine.tick(1.0f / 60.0f);
    renderer.render(engine, 0.0f, &assets.hud);
  }
  state.counters["draw_calls"] = renderer.last_frame().draw_calls;
}
BENCHMARK(BM_CityFramePlanOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The child modes are handled before the benchmark library starts, so a child runs just its one
  // frame and its exit code comes from that function.
  if (argc > 1 && std::strcmp(argv[1], kBareMode) == 0) return child_bare();
  if (argc > 1 && std::strcmp(argv[1], kFullMode) == 0) return child_full();
  if (argc > 1 && std::strcmp(argv[1], kSplashMode) == 0) return child_splash();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
