#pragma once
// A light on a scene object. Directional lights shine along the object's forward (+z) axis; the
// first enabled directional light with `shadows` is the sun and casts the one shadow map. Point and
// spot lights (headlights, flares; spot along +z) light lit materials within `range`; the nearest
// kMaxLocalLights to the camera are used each frame. Registers with the Renderer while active and
// enabled, so set_enabled(false) or deactivating the object switches it off.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

enum class LightType { directional, point, spot };

class Light : public Component {
 public:
  static constexpr int kMaxLocalLights = 8;

  Light() = default;
  explicit Light(LightType t) : type(t) {}

  LightType type = LightType::directional;
  glm::vec4 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;           // metres; point and spot
  float spot_angle_deg = 45.0f;  // full cone angle; spot
  bool shadows = false;          // directional only

  void on_enable() override;
  void on_disable() override;
};

}  // namespace engine
