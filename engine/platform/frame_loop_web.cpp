#include <emscripten.h>

#include "engine/platform/frame_loop.h"
#include "engine/platform/page_signals.h"

namespace engine {
namespace {

struct Loop {
  std::function<bool()> frame;
  bool held = false;  // the frame that saw the hold begin has run
};

void on_animation_frame(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  // While the page holds the frames (a notice over the game, a lost drawing context) nothing moves
  // and nothing draws; the first held frame still runs, so the game sees the focus go.
  const bool held = page_holds_frames();
  if (held && loop->held) return;
  loop->held = held;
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
