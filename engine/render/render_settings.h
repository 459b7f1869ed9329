#pragma once
// The active scene's lighting environment. Scene builders set it; it returns to the defaults when a
// scene unloads. Game code reaches it as engine().get<Renderer>()->settings().
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/material.h"

namespace engine {

struct FogSettings {
  bool enabled = false;
  glm::vec4 color{0.6f, 0.65f, 0.7f, 1.0f};
  float start = 60.0f;  // metres from the camera, linear fog
  float end = 300.0f;
};

struct RenderSettings {
  glm::vec4 ambient_color{0.35f, 0.38f, 0.42f, 1.0f};
  std::shared_ptr<Material> sky;  // ShaderKind::sky; nullptr: cameras that clear to sky use clear_color
  FogSettings fog;
  float shadow_distance = 80.0f;  // metres around the camera covered by the sun's shadow map
  float shadow_strength = 0.7f;   // 0 none, 1 black
  int shadow_map_size = 1024;     // texels per side (256..4096); software rendering pays per texel
};

}  // namespace engine
