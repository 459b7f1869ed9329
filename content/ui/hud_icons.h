#pragma once
// The HUD's button icons, drawn at start-up in one style: white glyphs of even stroke on a clear
// ground (alpha only, tinted by the Image that shows them), made once and kept for the run.
#include "engine/render/draw2d.h"

namespace content {

enum class HudIcon { pause, headlights, controls, up, down, left, right, handbrake };

const engine::Image2D& hud_icon(HudIcon icon);

}  // namespace content
