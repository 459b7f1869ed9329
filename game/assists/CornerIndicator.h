#pragma once
// The four-corner parking indicator on the HUD: a car outline with a marker at each corner that is
// a filled disc while that corner of the car is inside the park spot and a hollow ring while it is
// out, so the state reads by shape (and by a tick when a corner enters), not by colour alone.
// It reads the corner fields of the player's VehicleBody every frame.
#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

class VehicleBody;

// Marker order: FL, FR, RL, RR (as the corner tags "FL", "FR", "RL", "RR").
enum class Corner { FL = 0, FR, RL, RR };
inline constexpr std::array<const char*, 4> kCornerNames = {"CornerFL", "CornerFR", "CornerRL", "CornerRR"};

engine::ImageShape corner_shape(bool inside);
inline constexpr glm::vec4 kCornerInColour{0.3f, 1.0f, 0.45f, 1.0f};
inline constexpr glm::vec4 kCornerOutColour{1.0f, 1.0f, 1.0f, 0.9f};

class CornerIndicator : public engine::Component {
 public:
  engine::Ref<VehicleBody> body;
  std::array<engine::Image*, 4> markers{};
  engine::AudioSource* tick = nullptr;  // the tick when a corner enters (2D)

  bool inside(Corner c) const { return inside_[static_cast<int>(c)]; }
  int ticks() const { return ticks_; }

  void on_update() override;

 private:
  std::array<bool, 4> inside_{};
  int ticks_ = 0;
};

// The indicator's panel and markers are built by content/gameplay/driving_aids.h.

}  // namespace game
