#include <emscripten.h>

#include "engine/platform/page_signals.h"

namespace engine {
namespace {

// Module.parvelloPage is set up by page_hooks.js before the game starts.
// The formatter would break the JavaScript inside.
// clang-format off
EM_JS(int, page_hidden, (), { return Module.parvelloPage.hidden || Module.parvelloPage.framesHeld() ? 1 : 0; });
// clang-format on
// The formatter would break the JavaScript inside.
// clang-format off
EM_JS(int, page_frames_held, (), { return Module.parvelloPage.framesHeld() ? 1 : 0; });
// clang-format on
// The formatter would break the JavaScript inside.
// clang-format off
EM_JS(int, page_take_graphics_restores, (), {
  var n = Module.parvelloPage.contextRestores;
  Module.parvelloPage.contextRestores = 0;
  return n;
});
// clang-format on
// The formatter would break the JavaScript inside.
// clang-format off
EM_JS(int, page_take_back_presses, (), {
  var n = Module.parvelloPage.backPresses;
  Module.parvelloPage.backPresses = 0;
  return n;
});
// clang-format on
// The formatter would break the JavaScript inside.
// clang-format off
EM_JS(int, page_orientation, (float* out), {
  var t = Module.parvelloPage.tilt;
  if (!t) return 0;
  HEAPF32[out >> 2] = t.beta;
  HEAPF32[(out >> 2) + 1] = t.gamma;
  HEAPF32[(out >> 2) + 2] = Module.parvelloPage.screenAngle();
  return 1;
});
// clang-format on

}  // namespace

PageSignals poll_page() {
  PageSignals signals;
  signals.hidden = page_hidden() != 0;
  signals.back_presses = page_take_back_presses();
  signals.graphics_restores = page_take_graphics_restores();
  float o[3] = {0.0f, 0.0f, 0.0f};
  if (page_orientation(o)) signals.orientation = DeviceOrientation{o[0], o[1], o[2]};
  return signals;
}

bool page_holds_frames() { return page_frames_held() != 0; }

}  // namespace engine
