#pragma once
// Everything one run of the game owns, built once at start-up with the backends the command line
// chose (a window or headless), and the frame step that the main loop and the scenario runner share.
//
// One frame, in order: the window's events are read into Input; the engine runs its frame (see
// engine/core/engine.h for what that holds); the preferences store persists what is due; the frame
// is drawn; Input forgets this frame's edges. A headless run steps a fixed 1/60 s.
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace app {

class Runtime {
 public:
  explicit Runtime(const Options& options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  engine::Engine& engine() { return engine_; }
  engine::Input& input() { return input_; }
  const Options& options() const { return options_; }
  bool headless() const { return options_.headless; }
  float fixed_frame_seconds() const { return 1.0f / 60.0f; }

  void step(float real_delta_seconds);
  bool running() const { return !engine_.quit_requested(); }

 private:
  Options options_;
  engine::Engine engine_;
  engine::Input input_;
};

}  // namespace app
