#pragma once
// One step of the graphics ladder: what the renderer spends its pixels on. The ladder itself (its
// steps, the fixed presets among them, where a software rasteriser starts) is data; AutoQuality
// (auto_quality.h) walks it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/auto_quality.h"

namespace engine {

class Renderer;

struct QualityStep {
  std::string label;             // shown in the settings screen: "HIGH", "MEDIUM 70%", ...
  float render_scale = 1.0f;     // share of the window's pixels the scene renders at, 0.25..1
  bool shadows = true;           // the sun's shadow pass
  int shadow_taps = 4;           // comparisons a pixel: 4 (soft edges) or 1
  int shadow_map_texels = 0;     // largest shadow map side; 0: the scene's own
  bool antialias = true;         // smoothed edges at full size (a scaled scene is smoothed by its upscale)
  bool night_glows = true;       // light pools and lit windows at night
  bool simple_lighting = false;  // sun and ambient only: no highlights, reflections or local lights
  float draw_distance_m = 0.0f;  // 0: everything the camera sees
};

// The whole ladder as data/quality.json gives it.
struct QualityLadder {
  std::vector<QualityStep> steps;  // best first
  AutoQualityTuning tuning;
  int start_step = 0;                 // where AUTO starts on a machine it has not measured
  int software_start_step = 0;        // the same on a CPU rasteriser
  int high = 0, medium = 0, low = 0;  // the fixed presets, as steps
};

// Puts a step into effect. `shadows_allowed` false (the player's switch) keeps the shadows off.
void apply_quality_step(Renderer& renderer, const QualityStep& step, bool shadows_allowed = true);

// Mesa's and the browsers' CPU rasterisers, recognised by the GL renderer string: every pixel is
// paid for by the CPU there, so the ladder starts low.
bool is_software_renderer(std::string_view gl_renderer);

}  // namespace engine
