#include "engine/platform/window.h"

#include <SDL.h>

#include <fstream>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/detail/key_map.h"
#include "engine/platform/screenshot.h"
#include "engine/render/gles_renderer.h"

namespace engine {
namespace {

constexpr const char* kSizeFile = "window.json";
constexpr float kAxisScale = 1.0f / 32767.0f;

glm::ivec2 remembered_size(const WindowSettings& s) {
  if (!s.remember_size || s.data_dir.empty()) return s.size;
  std::ifstream in(s.data_dir / kSizeFile);
  if (!in) return s.size;
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return s.size;
  const int w = j.value("width", 0), h = j.value("height", 0);
  // A size from another machine or a corrupt file must not open an unusable window.
  if (w < 320 || h < 240 || w > 16384 || h > 16384) return s.size;
  return {w, h};
}

void remember_size(const WindowSettings& s, glm::ivec2 size) {
  if (!s.remember_size || s.data_dir.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(s.data_dir, ec);
  const std::filesystem::path tmp = s.data_dir / (std::string(kSizeFile) + ".tmp");
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return;
    out << nlohmann::json{{"width", size.x}, {"height", size.y}}.dump() << "\n";
    if (!out) return;
  }
  std::filesystem::rename(tmp, s.data_dir / kSizeFile, ec);
}

}  // namespace

struct Window::State {
  WindowSettings settings;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GlesRenderer> renderer;
  SDL_GameController* pad = nullptr;
  std::map<SDL_FingerID, int> fingers;
  bool mouse_down = false;
  bool fullscreen = false;
  glm::ivec2 windowed_size{0};
  Uint64 last_counter = 0;
  std::filesystem::path screenshot_file;
  bool screenshot_pending = false;
  bool screenshot_ok = false;

  glm::ivec2 drawable() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
  }
  glm::vec2 points_to_pixels() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const glm::ivec2 d = drawable();
    return {w > 0 ? static_cast<float>(d.x) / static_cast<float>(w) : 1.0f,
            h > 0 ? static_cast<float>(d.y) / static_cast<float>(h) : 1.0f};
  }
  void release_everything(Input& input) {
    for (int k = 0; k < static_cast<int>(Key::count); ++k) {
      if (input.key(static_cast<Key>(k))) input.set_key(static_cast<Key>(k), false);
    }
    for (const Touch& t : std::vector<Touch>(input.touches())) {
      if (t.phase != TouchPhase::ended) input.touch_up(t.id, t.position_px);
    }
    mouse_down = false;
    fingers.clear();
  }
  int finger_id(SDL_FingerID f) {
    auto it = fingers.find(f);
    if (it != fingers.end()) return it->second;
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
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    return fail(std::string("no display: ") + SDL_GetError());
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!settings.allow_offscreen && driver && std::string_view(driver) == "offscreen") {
    SDL_Quit();
    return fail("no display (only the offscreen video driver is available)");
  }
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
  const glm::ivec2 size = remembered_size(settings);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  state->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                   size.y, flags);
  if (!state->window) {
    const std::string why = std::string("window: ") + SDL_GetError();
    SDL_Quit();
    return fail(why);
  }
  state->windowed_size = size;
  state->fullscreen = settings.fullscreen;
  state->context = SDL_GL_CreateContext(state->window);
  if (!state->context) {
    const std::string why = std::string("GLES 3.0 context: ") + SDL_GetError();
    SDL_DestroyWindow(state->window);
    SDL_Quit();
    return fail(why);
  }
  SDL_GL_MakeCurrent(state->window, state->context);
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
  return std::unique_ptr<Window>(new Window(std::move(state)));
}

Window::Window(std::unique_ptr<State> state) : state_(std::move(state)) {}

Window::~Window() {
  State& s = *state_;
  if (!s.fullscreen) {
    int w = 0, h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    s.windowed_size = {w, h};
  }
  remember_size(s.settings, s.windowed_size);
  if (s.pad) SDL_GameControllerClose(s.pad);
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
      case SDL_QUIT:
        engine.request_quit();
        break;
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
            if (!s.fullscreen) s.windowed_size = {e.window.data1, e.window.data2};
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
          if (down && !e.key.repeat) input.press_back();
          break;
        }
        if (down && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) set_fullscreen(!s.fullscreen);
        if (auto key = key_for_scancode(e.key.keysym.scancode)) input.set_key(*key, down);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        s.mouse_down = true;
        input.touch_down(0, glm::vec2(e.button.x, e.button.y) * scale);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !s.mouse_down) break;
        input.touch_move(0, glm::vec2(e.motion.x, e.motion.y) * scale);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !s.mouse_down) break;
        s.mouse_down = false;
        input.touch_up(0, glm::vec2(e.button.x, e.button.y) * scale);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const glm::vec2 p = glm::vec2(e.tfinger.x, e.tfinger.y) * glm::vec2(s.drawable());
        const int id = s.finger_id(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          input.touch_down(id, p);
        } else if (e.type == SDL_FINGERMOTION) {
          input.touch_move(id, p);
        } else {
          input.touch_up(id, p);
          s.fingers.erase(e.tfinger.fingerId);
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (!s.pad) {
          s.pad = SDL_GameControllerOpen(e.cdevice.which);
          input.set_pad_connected(s.pad != nullptr);
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (s.pad && e.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad))) {
          SDL_GameControllerClose(s.pad);
          s.pad = nullptr;
          input.set_pad_connected(false);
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
      default:
        break;
    }
  }
  const glm::ivec2 d = s.drawable();
  input.set_screen_size(d);
  s.renderer->set_target_size(d);
}

float Window::frame_seconds() {
  State& s = *state_;
  const Uint64 now = SDL_GetPerformanceCounter();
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
    s.screenshot_pending = false;
  }
  SDL_GL_SwapWindow(s.window);
}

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
  if (on) {
    int w = 0, h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    s.windowed_size = {w, h};
  }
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
  const auto level = static_cast<Uint16>(glm::clamp(strength, 0.0f, 1.0f) * 65535.0f);
  SDL_GameControllerRumble(state_->pad, level, level, static_cast<Uint32>(duration_ms));
}

}  // namespace engine
