#include "engine/platform/window_placement.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// How much of the title bar must lie on a display for the player to grab the window.
constexpr glm::ivec2 kGrabbable{120, 40};

// Tests a 120 by 40 patch at the window's top-left corner, not the whole window. On a 1920x1080
// display at the origin, x = 1800 passes (1800 + 120 = 1920) and x = 1801 fails.
bool holds(const DisplayArea& d, glm::ivec2 top_left) {
  const glm::ivec2 grab_max = top_left + kGrabbable, d_max = d.min + d.size;
  return top_left.x >= d.min.x && top_left.y >= d.min.y && grab_max.x <= d_max.x && grab_max.y <= d_max.y;
}

std::optional<WindowPlacement> placement_from_json(const std::string& text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  const auto number = [&](const char* key) -> std::optional<int> {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<long long>();
    if (v < -100000 || v > 100000) return std::nullopt;
    return static_cast<int>(v);
  };
  const auto w = number("width"), h = number("height");
  // A size from another machine or a corrupt file must not open an unusable window.
  if (!w || !h || *w < 320 || *h < 240 || *w > 16384 || *h > 16384) return std::nullopt;
  WindowPlacement p;
  p.size = {*w, *h};
  if (const auto x = number("x"), y = number("y"); x && y) p.position = glm::ivec2(*x, *y);
  if (auto it = j.find("fullscreen"); it != j.end() && it->is_boolean()) p.fullscreen = it->get<bool>();
  return p;
}

}  // namespace

std::optional<WindowPlacement> read_window_placement(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::nullopt;  // a first start
  // A folder or a FIFO in its place must neither throw nor wait for a writer that never comes.
  std::string why;
  const std::optional<std::string> text = read_regular_file(file, kMaxTextFileBytes, &why);
  std::optional<WindowPlacement> placement = text ? placement_from_json(*text) : std::nullopt;
  if (!placement) {
    log_warning("window: " + file.string() + (text ? std::string(" holds no usable window size") : " " + why) +
                "; the window opens at its default size");
  }
  return placement;
}

bool write_window_placement(const std::filesystem::path& file, const WindowPlacement& placement) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  nlohmann::json j{{"width", placement.size.x}, {"height", placement.size.y}, {"fullscreen", placement.fullscreen}};
  if (placement.position) {
    j["x"] = placement.position->x;
    j["y"] = placement.position->y;
  }
  const std::filesystem::path tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return false;
    out << j.dump() << "\n";
    if (!out.flush()) return false;
  }
  std::filesystem::rename(tmp, file, ec);
  if (!ec) return true;
  std::filesystem::remove(tmp, ec);  // a folder in its place: nothing is left beside it
  return false;
}

WindowPlacement fit_window_placement(const std::optional<WindowPlacement>& remembered, glm::ivec2 default_size,
                                     const std::vector<DisplayArea>& displays, glm::ivec2 min_size) {
  WindowPlacement p = remembered.value_or(WindowPlacement{default_size, std::nullopt, false});
  const DisplayArea* on = displays.empty() ? nullptr : &displays[0];
  if (p.position) {
    const auto it =
        std::find_if(displays.begin(), displays.end(), [&](const DisplayArea& d) { return holds(d, *p.position); });
    if (it == displays.end()) {
      p.position.reset();
    } else {
      on = &*it;
    }
  }
  if (on && on->size.x > 0 && on->size.y > 0) {
    glm::vec2 room(on->size);
    if (!remembered && (p.size.x > on->size.x || p.size.y > on->size.y)) {
      // A first window too big for the display takes nine tenths of it, in the default shape.
      const glm::vec2 fit = room * 0.9f;
      // The tighter axis decides. For 1280x720 on a 1000x700 area, fit is 900x630, scale is
      // min(0.703, 0.875) and the size becomes 900x506.
      const float scale = std::min(fit.x / static_cast<float>(p.size.x), fit.y / static_cast<float>(p.size.y));
      p.size = glm::ivec2(glm::vec2(p.size) * scale);
    }
    p.size = glm::min(p.size, glm::ivec2(room));
    if (p.position) {
      // Keep the whole window on its display where it fits.
      const glm::ivec2 max_pos = on->min + on->size - p.size;
      // A 1280 wide window remembered at x = 1000 on a 1920 wide display moves to 1920 - 1280 =
      // 640.
      p.position = glm::clamp(*p.position, on->min, glm::max(on->min, max_pos));
    }
  }
  p.size = glm::max(p.size, min_size);
  return p;
}

}  // namespace engine
