/*
 * Owns the SDL window, its OpenGL ES context, the renderer and one game controller, all held in a
 * shared State, and turns SDL events and page signals into Input and Engine calls. Window::open
 * builds them in dependency order and undoes the finished steps when one fails; the destructor
 * saves the placement, then tears them down. In a frame, pump_events brings input, focus and
 * target size up to date, render draws, and present takes a requested screenshot before swapping.
 * Windowed geometry is tracked apart from full screen, so the saved placement describes the
 * windowed state.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <fstream>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/detail/key_map.h"
#include "engine/platform/page_signals.h"
#include "engine/platform/screenshot.h"
#include "engine/platform/window_placement.h"
#include "engine/render/gles_renderer.h"

namespace engine {
namespace {

constexpr const char* kPlacementFile = "window.json";
// SDL axes run from -32768 to 32767, so full negative gives about -1.00003; pump_events clamps
// that to -1.
constexpr float kAxisScale = 1.0f / 32767.0f;

// An empty path means the placement is neither read nor saved; both callers test for it.
std::filesystem::path placement_file(const WindowSettings& s) {
  return s.remember_size && !s.settings_dir.empty() ? s.settings_dir / kPlacementFile : std::filesystem::path{};
}

std::vector<DisplayArea> usable_display_areas() {
  std::vector<DisplayArea> areas;
  // An offscreen surface has no screen to fit.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string_view(driver) == "offscreen") return areas;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    // A display whose bounds cannot be read is left out, so the list may be shorter than the
    // display count, or empty.
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) areas.push_back({{r.x, r.y}, {r.w, r.h}});
  }
  return areas;
}

}  // namespace

struct Window::State {
  WindowSettings settings;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GlesRenderer> renderer;
  SDL_GameController* pad = nullptr;
  // SDL's finger ids mapped to the small touch ids Input gets; an entry lives from the finger's
  // first event to its release.
  std::map<SDL_FingerID, int> fingers;
  bool mouse_down = false;
  bool fullscreen = false;
  // The last visibility the page reported, kept apart from the engine's focus so that pump_events
  // reacts to changes alone.
  bool page_hidden = false;
  glm::ivec2 windowed_size{0};
  std::optional<glm::ivec2> windowed_position;  // the content's top-left, as SDL reports it
  FrameBorders borders;                         // the window manager's frame, as last seen windowed
  // Zero until the first frame_seconds call, which has no earlier reading to measure from.
  Uint64 last_counter = 0;
  std::filesystem::path screenshot_file;
  bool screenshot_pending = false;
  bool screenshot_ok = false;

  glm::ivec2 drawable() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
  }
  // The size, place and frame of the window while it is not full screen.
  void remember_windowed() {
    // Call it while the window is still windowed, or the full-screen geometry replaces the values
    // to restore. If SDL cannot give the borders, the last known ones stay.
    int w = 0, h = 0, x = 0, y = 0, top = 0, left = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    windowed_size = {w, h};
    windowed_position = glm::ivec2(x, y);
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) borders = {top, left};
  }
  // Drawable pixels per window unit: a 1280-wide window with a 2560-wide drawable gives 2. A zero
  // window size gives 1 instead of a division by zero.
  glm::vec2 points_to_pixels() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const glm::ivec2 d = drawable();
    return {w > 0 ? static_cast<float>(d.x) / static_cast<float>(w) : 1.0f,
            h > 0 ? static_cast<float>(d.y) / static_cast<float>(h) : 1.0f};
  }
  void cap_scene_pixels() {
    const float ratio = points_to_pixels().x;
    const float cap = settings.max_scene_pixels_per_point;
    // With 3 pixels per point and a cap of 2 the scene scale is limited to 2/3. A cap of zero or
    // less, or a ratio within the cap, leaves it at 1.
    renderer->set_scene_scale_cap(cap > 0.0f && ratio > cap ? cap / ratio : 1.0f);
  }
  void release_everything(Input& input) {
    for (int k = 0; k < static_cast<int>(Key::count); ++k) {
      if (input.key(static_cast<Key>(k))) input.set_key(static_cast<Key>(k), false);
    }
    // Walks a copy, so touch_up may change the input's own list during the loop. Touches that have
    // already ended are not ended twice.
    for (const Touch& t : std::vector<Touch>(input.touches())) {
      if (t.phase != TouchPhase::ended) input.touch_up(t.id, t.position_px);
    }
    mouse_down = false;
    fingers.clear();
  }
  // What the unplugged pad held must not stay held (a stick left over would steer on).
  void release_pad(Input& input) {
    for (int b = 0; b < static_cast<int>(PadButton::count); ++b) input.set_pad_button(static_cast<PadButton>(b), false);
    for (int a = 0; a < static_cast<int>(PadAxis::count); ++a) input.set_pad_axis(static_cast<PadAxis>(a), 0.0f);
  }
  SDL_GameController* open_any_pad(SDL_JoystickID except) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      // The loop index is a device index, while `except` is an instance id, hence the lookup
      // before comparing.
      if (!SDL_IsGameController(i) || SDL_JoystickGetDeviceInstanceID(i) == except) continue;
      if (SDL_GameController* pad = SDL_GameControllerOpen(i)) return pad;
    }
    return nullptr;
  }
  int finger_id(SDL_FingerID f) {
    auto it = fingers.find(f);
    if (it != fingers.end()) return it->second;
    // Takes the lowest free id, starting at 1 because the mouse uses touch 0. With 1 and 3 in use,
    // 1 is taken, 2 is free and is returned.
    int id = 1;
    for (bool taken = true; taken; ++id) {
      taken = false;
      for (const auto& [k, v] : fingers) taken = taken || v == id;
      if (!taken) break;
    }
    fingers[f] = id;
    return id;
  }
};

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string* error) {
  auto fail = [error](const std::string& why) -> std::unique_ptr<Window> {
    if (error) *error = why;
    return nullptr;
  };
  // EGL on X11 too, so the desktop takes the same context path as a phone.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  // With both hints off, SDL does not mirror fingers as mouse events or the mouse as a finger,
  // which would report one press twice. The Android hint below makes the back button arrive as the
  // AC_BACK key handled in pump_events.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    return fail(std::string("no display: ") + SDL_GetError());
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL_Init can succeed on the offscreen driver too, so a run that needs a visible window has to
  // be refused here.
  if (!settings.allow_offscreen && driver && std::string_view(driver) == "offscreen") {
    SDL_Quit();
    return fail("no display (only the offscreen video driver is available)");
  }
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  auto state = std::make_unique<State>();
  state->settings = settings;
  const std::filesystem::path file = placement_file(settings);
  // Needs SDL's video already running, because the display areas are queried from it.
  const WindowPlacement placement = fit_window_placement(file.empty() ? std::nullopt : read_window_placement(file),
                                                         settings.size, usable_display_areas());
  const bool fullscreen = settings.fullscreen || placement.fullscreen;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int x = placement.position ? placement.position->x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const int y = placement.position ? placement.position->y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  state->window = SDL_CreateWindow(settings.title.c_str(), x, y, placement.size.x, placement.size.y, flags);
  if (!state->window) {
    const std::string why = std::string("window: ") + SDL_GetError();
    SDL_Quit();
    return fail(why);
  }
#if !defined(__EMSCRIPTEN__)
  // In the browser the page sizes the canvas: a minimum there would stretch the canvas's pixels
  // past its box (a phone held upright is narrower than any desktop window).
  SDL_SetWindowMinimumSize(state->window, kMinWindowSize.x, kMinWindowSize.y);
#endif
  // Kept from the placement so that a run that starts in full screen still has windowed values to
  // save at exit.
  state->windowed_size = placement.size;
  state->windowed_position = placement.position;
  state->fullscreen = fullscreen;
  state->context = SDL_GL_CreateContext(state->window);
  if (!state->context) {
    const std::string why = std::string("GLES 3.0 context: ") + SDL_GetError();
    SDL_DestroyWindow(state->window);
    SDL_Quit();
    return fail(why);
  }
  SDL_GL_MakeCurrent(state->window, state->context);
  // The swap interval applies to the current context, so this has to follow SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  std::string why;
  state->renderer = GlesRenderer::create(&why);
  if (!state->renderer) {
    SDL_GL_DeleteContext(state->context);
    SDL_DestroyWindow(state->window);
    SDL_Quit();
    return fail(why);
  }
  state->renderer->set_target_size(state->drawable());
  state->cap_scene_pixels();
  return std::unique_ptr<Window>(new Window(std::move(state)));
}

Window::Window(std::unique_ptr<State> state) : state_(std::move(state)) {}

Window::~Window() {
  State& s = *state_;
  // In full screen the values remembered before the switch are saved instead of the screen's own
  // size.
  if (!s.fullscreen) s.remember_windowed();
  if (const auto file = placement_file(s.settings); !file.empty()) {
    std::optional<glm::ivec2> frame;
    // The position stays unset when the run began in full screen without a saved one and never
    // left it.
    if (s.windowed_position) frame = frame_top_left(*s.windowed_position, s.borders);
    write_window_placement(file, {s.windowed_size, frame, s.fullscreen});
  }
  if (s.pad) SDL_GameControllerClose(s.pad);
  // The renderer goes before the context, as its GPU objects can be released only while the
  // context exists.
  s.renderer.reset();
  SDL_GL_DeleteContext(s.context);
  SDL_DestroyWindow(s.window);
  SDL_Quit();
}

Renderer& Window::renderer() { return *state_->renderer; }

void Window::pump_events(Engine& engine, Input& input) {
  State& s = *state_;
  const glm::vec2 scale = s.points_to_pixels();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: engine.request_quit(); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            if (!engine.has_focus()) engine.set_focus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            // The releases may never arrive once the window is left: a held key or touch would
            // otherwise keep the car steering when the player comes back.
            s.release_everything(input);
            if (engine.has_focus()) engine.set_focus(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Full-screen sizes are ignored here, and positions below, so they cannot overwrite
            // the windowed geometry.
            if (!s.fullscreen) s.windowed_size = {e.window.data1, e.window.data2};
            break;
          case SDL_WINDOWEVENT_MOVED:
            if (!s.fullscreen) s.windowed_position = glm::ivec2(e.window.data1, e.window.data2);
            break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        // Back is one press per key-down: repeats and the release are swallowed, and the key never
        // reaches set_key.
        if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
          if (down && !e.key.repeat) input.press_back();
          break;
        }
        if (down && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) set_fullscreen(!s.fullscreen);
        if (auto key = key_for_scancode(e.key.keysym.scancode)) input.set_key(*key, down);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        // The left button acts as touch 0. Mouse events that SDL made from a finger are skipped,
        // since the finger events carry that touch.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        s.mouse_down = true;
        input.touch_down(0, glm::vec2(e.button.x, e.button.y) * scale);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !s.mouse_down) break;
        input.touch_move(0, glm::vec2(e.motion.x, e.motion.y) * scale);
        break;
      case SDL_MOUSEBUTTONUP:
        // After a focus loss release_everything has already ended touch 0, so a late release finds
        // mouse_down false and is dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !s.mouse_down) break;
        s.mouse_down = false;
        input.touch_up(0, glm::vec2(e.button.x, e.button.y) * scale);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger coordinates are fractions of the window, so 0.5 across a 1920-pixel drawable is
        // 960. They need no point-to-pixel scale, unlike the mouse.
        const glm::vec2 p = glm::vec2(e.tfinger.x, e.tfinger.y) * glm::vec2(s.drawable());
        const int id = s.finger_id(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          input.touch_down(id, p);
        } else if (e.type == SDL_FINGERMOTION) {
          input.touch_move(id, p);
        } else {
          input.touch_up(id, p);
          // Frees the small id for the next finger, after touch_up has used it.
          s.fingers.erase(e.tfinger.fingerId);
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // The first pad is kept and later ones are ignored while it is open. Here `which` is a
        // device index; in the removal event it is an instance id.
        if (!s.pad) {
          s.pad = SDL_GameControllerOpen(e.cdevice.which);
          input.set_pad_connected(s.pad != nullptr);
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (s.pad && e.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad))) {
          SDL_GameControllerClose(s.pad);
          s.pad = nullptr;
          // Held buttons and axes are cleared before a replacement opens, so nothing carries over
          // from the old pad.
          s.release_pad(input);
          // Another pad still plugged in takes over, so a second player's pad (or a spare) works on.
          s.pad = s.open_any_pad(e.cdevice.which);
          input.set_pad_connected(s.pad != nullptr);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (auto b = pad_button_for(static_cast<SDL_GameControllerButton>(e.cbutton.button))) {
          input.set_pad_button(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (auto a = pad_axis_for(static_cast<SDL_GameControllerAxis>(e.caxis.axis))) {
          input.set_pad_axis(*a, glm::clamp(static_cast<float>(e.caxis.value) * kAxisScale, -1.0f, 1.0f));
        }
        break;
      default: break;
    }
  }
  const PageSignals page = poll_page();
  // Acts when the reported visibility changes, not every frame, so a focus change from SDL's own
  // events is not undone by the next poll. An unset value changes nothing.
  if (page.hidden && *page.hidden != s.page_hidden) {
    s.page_hidden = *page.hidden;
    if (s.page_hidden) s.release_everything(input);
    // Equal values mean the two disagree: hidden but focused, or shown but unfocused.
    if (engine.has_focus() == s.page_hidden) engine.set_focus(!s.page_hidden);
  }
  for (int i = 0; i < page.back_presses; ++i) input.press_back();
  if (page.graphics_restores > 0) {
    std::string why;
    if (s.renderer->recreate_device(&why)) {
      log_info("the drawing context is back: every GPU object was made again");
    } else {
      log_error("the drawing context came back but cannot draw: " + why);
    }
  }
  if (page.orientation) input.set_acceleration(gravity_on_screen(*page.orientation), true);

  // Read again after the events, since they may have resized the window or changed its pixel
  // ratio.
  const glm::ivec2 d = s.drawable();
  input.set_screen_size(d);
  input.set_pixels_per_point(s.points_to_pixels().x);
  s.cap_scene_pixels();
  s.renderer->set_target_size(d);
}

float Window::frame_seconds() {
  State& s = *state_;
  const Uint64 now = SDL_GetPerformanceCounter();
  // The division is done in double before narrowing to float: 166667 ticks at 10 MHz give about
  // 0.0167 s.
  const float dt = s.last_counter == 0 ? 0.0f
                                       : static_cast<float>(static_cast<double>(now - s.last_counter) /
                                                            static_cast<double>(SDL_GetPerformanceFrequency()));
  s.last_counter = now;
  return dt;
}

void Window::render(Engine& engine, float alpha, const DrawList2D* overlay) {
  state_->renderer->set_target_size(state_->drawable());
  state_->renderer->render(engine, alpha, overlay);
}

void Window::present() {
  State& s = *state_;
  // The back buffer still holds the frame about to be shown: read it before the swap.
  if (s.screenshot_pending) {
    std::vector<std::uint8_t> rgba;
    glm::ivec2 size{0};
    s.screenshot_ok = s.renderer->read_pixels(rgba, size) && write_png(s.screenshot_file, rgba, size);
    if (!s.screenshot_ok) log_warning("screenshot: could not write " + s.screenshot_file.string());
    // Cleared after a failure too, so a file that cannot be written is tried once, not at every
    // present.
    s.screenshot_pending = false;
  }
  SDL_GL_SwapWindow(s.window);
}

// Holds one request: a second call before present replaces the first file. The result reads false
// until the image is written.
void Window::request_screenshot(std::filesystem::path file) {
  state_->screenshot_file = std::move(file);
  state_->screenshot_pending = true;
  state_->screenshot_ok = false;
}

bool Window::screenshot_pending() const { return state_->screenshot_pending; }
bool Window::last_screenshot_ok() const { return state_->screenshot_ok; }

void Window::set_fullscreen(bool on) {
  State& s = *state_;
  if (on == s.fullscreen) return;
  // Has to come before the switch, while SDL still reports the windowed geometry. The flag below
  // changes only if SDL accepts the switch.
  if (on) s.remember_windowed();
  if (SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) s.fullscreen = on;
}

bool Window::fullscreen() const { return state_->fullscreen; }

std::string Window::video_driver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

glm::ivec2 Window::size_px() const { return state_->drawable(); }

void Window::rumble(float strength, int duration_ms) {
  if (!state_->pad || duration_ms <= 0) return;
  // Both motors get the same level; a strength of 0.5 becomes 32767. The duration check above
  // keeps a negative value from turning into a huge unsigned one.
  const auto level = static_cast<Uint16>(glm::clamp(strength, 0.0f, 1.0f) * 65535.0f);
  SDL_GameControllerRumble(state_->pad, level, level, static_cast<Uint32>(duration_ms));
}

}  // namespace engine
