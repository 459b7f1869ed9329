#pragma once
// The desktop window over SDL2: one resizable window with a GLES 3.0 context and the renderer that
// draws into it, plus the event pump that feeds Input and the Engine. The app owns the frame loop:
//
//   engine::Engine engine;                                      // declared before the window
//   engine::WindowSettings ws; ws.settings_dir = config_dir;    // window size is remembered there
//   auto window = engine::Window::open(ws, &error);             // nullptr: no display -> headless
//   window->renderer().install(engine);
//   while (!engine.quit_requested()) {
//     input.begin_frame();
//     window->pump_events(engine, input);                       // keys, touches, pad, focus, quit
//     engine.tick(window->frame_seconds());
//     window->render(engine, engine.interpolation_alpha(), &ui_draw_list);  // 3D + 2D
//     window->present();                                        // swap; writes a requested screenshot
//   }
//
// Keys: Escape and the Android back key press back; F11 toggles fullscreen. The mouse is touch 0;
// real touches use ids 1 and up. Gamepad: B = back, Start = pause (PadButton::start), sticks and
// triggers to the pad axes (-1..1, y down positive as SDL reports it; triggers 0..1).
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/draw2d.h"
#include "engine/render/renderer.h"

namespace engine {

struct WindowSettings {
  std::string title = "Parvello";
  glm::ivec2 size{1280, 720};  // used when no size was remembered
  // Where "window.json" keeps the last size, position and full-screen state; empty: not kept. The
  // window opens there again, fitted to the displays (engine/platform/window_placement.h).
  std::filesystem::path settings_dir;
  bool vsync = true;
  bool fullscreen = false;  // true: full screen whatever was remembered
  bool remember_size = true;
  // Without a display SDL can still render into an invisible window. The game treats that as no
  // display (and runs headless); tests and benchmarks may accept it.
  bool allow_offscreen = false;
  // The most window pixels per point the 3D scene renders at (0: as many as the window has). A
  // phone at 3 pixels per point pays for nine times the pixels of a desktop's scene, so the
  // browser caps it; the 2D overlay always draws at the window's full ratio, so texts stay sharp.
#if defined(__EMSCRIPTEN__)
  float max_scene_pixels_per_point = 1.5f;
#else
  float max_scene_pixels_per_point = 0.0f;
#endif
};

class Window {
 public:
  // Opens the window, the GLES 3.0 context and the renderer. Returns nullptr (and a reason) when
  // there is no display or no GLES 3.0.
  static std::unique_ptr<Window> open(const WindowSettings& settings, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Renderer& renderer();

  // Reads every pending event into `input` and `engine` (focus, quit); also sets the input's
  // screen size to the drawable size.
  void pump_events(Engine& engine, Input& input);
  // Real seconds since the previous call (the first call returns 0).
  float frame_seconds();
  void render(Engine& engine, float alpha, const DrawList2D* overlay);
  void present();

  // Writes a PNG of the next presented frame to `file`. screenshot_pending() turns false once the file
  // is written (or failed; see last_screenshot_ok()).
  void request_screenshot(std::filesystem::path file);
  bool screenshot_pending() const;
  bool last_screenshot_ok() const;

  void set_fullscreen(bool on);
  bool fullscreen() const;
  std::string video_driver() const;              // "x11", "wayland", "offscreen", ...
  glm::ivec2 size_px() const;                    // drawable size (high-DPI: larger than the window's size in points)
  void rumble(float strength, int duration_ms);  // strength 0..1; no pad: nothing

 private:
  struct State;
  explicit Window(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Opens a URL in the system's browser (or store app). False when the platform refused; on Linux,
// also when the desktop's opener (xdg-open) could not be started. Defined in open_url.cpp.
bool open_url(const std::string& url);

}  // namespace engine
