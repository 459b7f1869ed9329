#pragma once
// A picture of what the real window draws: steps the engine `frames` frames (events, tick, render,
// present), has the last one written to `file` and reads it back. Empty when the window could not
// write it.
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "tests/support/picture.h"

namespace test_support {

inline Picture photograph(engine::Window& window, engine::Engine& engine, engine::Input& input,
                          const std::filesystem::path& file, int frames = 4) {
  for (int frame = 0; frame < frames; ++frame) {
    window.pump_events(engine, input);
    engine.tick(1.0f / 60.0f);
    window.render(engine, engine.interpolation_alpha(), nullptr);
    if (frame == frames - 1) window.request_screenshot(file);
    window.present();
    input.begin_frame();
  }
  if (!window.last_screenshot_ok()) return Picture{};
  return load_png(file);
}

}  // namespace test_support
