#pragma once
// Gamepad rumble on collisions. The app provides a RumbleOutput (the window's pad:
// engine.provide<game::RumbleOutput>(&out)); without one nothing rumbles, and tests provide a
// recorder. CollisionRumble sits on the player's car and turns each hard enough impact into one
// pulse, stronger and longer the harder the hit.
#include <optional>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Window;
}

namespace game {

class RumbleOutput {
 public:
  virtual ~RumbleOutput() = default;
  virtual void rumble(float strength, int duration_ms) = 0;  // strength 0..1
};

// The desktop pad, through the window.
class WindowRumble final : public RumbleOutput {
 public:
  explicit WindowRumble(engine::Window& window) : window_(window) {}
  void rumble(float strength, int duration_ms) override;

 private:
  engine::Window& window_;
};

// Keeps every pulse (tests, the scenario runner).
class RecordingRumble final : public RumbleOutput {
 public:
  struct Pulse {
    float strength;
    int duration_ms;
  };
  void rumble(float strength, int duration_ms) override { pulses.push_back({strength, duration_ms}); }
  std::vector<Pulse> pulses;
};

struct RumbleSettings {
  float min_impact_ms = 2.0f;    // relative speed (m/s) below which a touch is not felt
  float full_impact_ms = 12.0f;  // relative speed giving the strongest pulse
  float min_strength = 0.25f;
  int min_duration_ms = 90;
  int max_duration_ms = 350;
};

struct RumblePulse {
  float strength = 0.0f;
  int duration_ms = 0;
};

std::optional<RumblePulse> rumble_for_impact(float relative_speed_ms, const RumbleSettings& settings = {});

class CollisionRumble : public engine::Component {
 public:
  RumbleSettings settings;
  void on_collision_begin(const engine::CollisionInfo& collision) override;
};

}  // namespace game
