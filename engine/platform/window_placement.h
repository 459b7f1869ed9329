#pragma once
// Where the window opens: the size and place it had when it last closed (kept in window.json in the
// settings folder), fitted to the displays there are now, so a window from a larger or unplugged
// monitor still opens whole and on screen. No SDL here, so the rules can be tested without a display.
#include <filesystem>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct WindowPlacement {
  glm::ivec2 size{0};  // of the content
  // The top-left of the window's frame (its title bar included) in desktop coordinates, the corner
  // a window manager places a new window by; none: centred.
  std::optional<glm::ivec2> position;
  bool fullscreen = false;
};

struct DisplayArea {  // a display's usable area (without panels and docks)
  glm::ivec2 min{0};
  glm::ivec2 size{0};
};

inline constexpr glm::ivec2 kMinWindowSize{640, 360};

// The frame a window manager draws around the content (none without one, or in full screen).
struct FrameBorders {
  int top = 0;
  int left = 0;
};

// Where the frame's top-left is for content at `content_top_left` (what SDL reports as the window's
// position). Storing the content's corner and reopening by it would move the window down by the
// title bar on every start.
inline glm::ivec2 frame_top_left(glm::ivec2 content_top_left, FrameBorders borders) {
  return content_top_left - glm::ivec2(borders.left, borders.top);
}

// Nullopt for a missing or unusable file.
std::optional<WindowPlacement> read_window_placement(const std::filesystem::path& file);
// Written whole or not at all.
bool write_window_placement(const std::filesystem::path& file, const WindowPlacement& placement);

// The placement to open with: `remembered` when there is one, else `default_size` centred; the size
// never below `min_size` nor above the usable area of the display it opens on (a default size too
// big for it takes nine tenths of it, keeping its shape); a position only while the window's top
// edge is reachable on some display, moved to keep the window whole on it. `displays[0]` is the
// primary display.
WindowPlacement fit_window_placement(const std::optional<WindowPlacement>& remembered, glm::ivec2 default_size,
                                     const std::vector<DisplayArea>& displays, glm::ivec2 min_size = kMinWindowSize);

}  // namespace engine
