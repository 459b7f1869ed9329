#include "engine/ui/font_faces.h"

namespace engine {

// The browser build has no font library: its page package holds the DejaVu Sans faces at the
// paths they have on Debian (cmake/web.cmake).
std::optional<FontFaces> find_ui_font_faces() {
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  return FontFaces{{dir + "DejaVuSans.ttf", 0, "DejaVu Sans"}, {dir + "DejaVuSans-Bold.ttf", 0, "DejaVu Sans"}};
}

}  // namespace engine
