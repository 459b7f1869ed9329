#include <emscripten.h>

#include "engine/platform/frame_loop.h"

namespace engine {
namespace {

struct Loop {
  std::function<bool()> frame;
};

void on_animation_frame(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  delete loop;
}

}  // namespace

// The browser paces the frames itself (requestAnimationFrame), so the target rate is not needed.
void run_frame_loop(std::function<bool()> frame, std::function<int()>) {
  emscripten_set_main_loop_arg(on_animation_frame, new Loop{std::move(frame)}, 0, 1);
}

bool app_may_quit() { return false; }

}  // namespace engine
