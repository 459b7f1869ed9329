#pragma once
// The 2D overlay as vertices: four per quad (top-left, top-right, bottom-right, bottom-left before
// rotation), rotated about the quad's centre, each carrying the quad's colour and clip rectangle.
// Screen y grows downwards, so a positive rotation turns clockwise on screen.
#include <vector>

#include "engine/render/draw2d.h"

namespace engine {

struct OverlayVertex {
  float pos[2];
  float uv[2];
  float color[4];
  float clip[4];
};

void build_overlay_vertices(const DrawList2D& list, std::vector<OverlayVertex>& out);

}  // namespace engine
