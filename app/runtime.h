#pragma once
// Everything one run of the game owns, built once at start-up with the backends the command line
// chose (a window or headless), and the frame step that the main loop and the scenario runner share.
//
// One frame, in order: the window's events are read into Input; the engine runs its frame (see
// engine/core/engine.h for what that holds); the preferences store persists what is due; the frame
// is drawn (headless: planned by the null renderer); Input forgets this frame's edges. In a window the
// frame's work (all of the above) is timed for the automatic graphics quality. A headless run steps a
// fixed 1/60 s and times nothing.
//
// Ownership: the Runtime owns the systems and the Engine; systems are declared before the Engine's
// scenes are torn down in ~Runtime, which unloads the scenes first so no component outlives them.
#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "kit/touch_controls.h"

namespace engine {
class PrefsStore;
class PhysicsWorld;
class AudioSystem;
class Ui;
class Renderer;
class Window;
}  // namespace engine
namespace services {
class DesktopServices;
}
namespace game {
class RumbleOutput;
class GraphicsQuality;
}  // namespace game

namespace app {

class Runtime {
 public:
  explicit Runtime(const Options& options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  engine::Engine& engine() { return *engine_; }
  engine::Input& input() { return input_; }
  engine::PrefsStore& prefs() { return *prefs_; }
  services::DesktopServices& services() { return *services_; }
  engine::Window* window() { return window_.get(); }
  game::GraphicsQuality* graphics() { return graphics_.get(); }
  const Options& options() const { return options_; }
  bool headless() const { return window_ == nullptr; }
  // Why there is no window (empty while there is one).
  const std::string& window_error() const { return window_error_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  const std::filesystem::path& game_data() const { return game_data_; }
  float fixed_frame_seconds() const { return 1.0f / 60.0f; }

  // Registers the game's scenes in build order (kept apart so tests can register their own).
  void register_game_scenes();
  // Loads the first scene: the gameplay scene with --level, the menu with --skip-splash, else the
  // first splash. False when that scene is missing.
  bool start();

  void step(float real_delta_seconds);
  bool running() const { return !engine_->quit_requested(); }

 private:
  Options options_;
  std::filesystem::path data_dir_;
  std::filesystem::path game_data_;
  engine::Input input_;
  kit::TouchControlsState touch_controls_;
  std::unique_ptr<engine::PrefsStore> prefs_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Window> window_;
  std::string window_error_;
  std::unique_ptr<game::RumbleOutput> rumble_;
  std::unique_ptr<engine::Renderer> null_renderer_;
  std::unique_ptr<game::GraphicsQuality> graphics_;
  std::unique_ptr<engine::PhysicsWorld> physics_;
  std::unique_ptr<engine::AudioSystem> audio_;
  std::unique_ptr<engine::Ui> ui_;
  std::unique_ptr<services::DesktopServices> services_;
  bool had_focus_ = true;
};

// A developer's pick of car (--vehicle, the scenario's play step): stored as the selected car and
// as owned, since a level drives only a car the player owns.
void drive_vehicle(int index);

}  // namespace app
