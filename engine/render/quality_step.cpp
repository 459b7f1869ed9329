/*
 * Copies one ladder step into the renderer's settings and spots CPU rasterisers by substrings of
 * their GL name.
 */
#include "engine/render/quality_step.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/render/renderer.h"

namespace engine {

void apply_quality_step(Renderer& renderer, const QualityStep& step, bool shadows_allowed) {
  renderer.set_render_scale(step.render_scale);
  // The player's switch can only take shadows away; it can't add them to a step without them.
  renderer.set_shadows_enabled(step.shadows && shadows_allowed);
  renderer.set_shadow_taps(step.shadow_taps);
  renderer.set_shadow_map_limit(step.shadow_map_texels);
  renderer.set_antialias(step.antialias);
  renderer.set_night_glows(step.night_glows);
  renderer.set_simple_lighting(step.simple_lighting);
  renderer.set_draw_distance(step.draw_distance_m);
}

bool is_software_renderer(std::string_view gl_renderer) {
  std::string name(gl_renderer);
  // The names below are lower case and find() is case-sensitive; unsigned char keeps tolower
  // defined for bytes above 127.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* soft : {"llvmpipe", "softpipe", "swiftshader", "swrast", "software rasterizer", "lavapipe"}) {
    if (name.find(soft) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
