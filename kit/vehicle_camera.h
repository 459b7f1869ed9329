#pragma once
// Chase-camera rig: moves its own object (the parent of the camera) behind and above the car it
// follows, smoothly. It never comes closer to the car than half the car's length plus min_gap_m,
// so the view is never inside the car: when a building or another car stands behind, it first
// pulls in a little, and beyond that rises on an arc and looks down over the car (sphere casts
// from the car's look point). Where a roof keeps the whole arc from clearing (a garage), it goes
// round to the first side that clears, the front last, or up to a steep view from high above.
// A shake (after a hit) jitters where it looks, never where it stands.
// Disabling the component leaves the rig where it is, so game code can take over the camera.
#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_world.h"

namespace kit {

class VehicleController;

enum class CameraView { chase, look_back, top };

class VehicleCamera : public engine::Component {
 public:
  engine::Ref<VehicleController> target;  // the car it follows
  float distance_m = 6.0f;
  float height_m = 2.4f;
  float look_height_m = 1.0f;
  float position_smooth_s = 0.15f;  // time constant of the follow (0: rigid)
  float rotation_smooth_s = 0.25f;
  float top_height_m = 14.0f;
  float collision_radius_m = 0.5f;  // clears the corners of the near plane
  float min_gap_m = 1.2f;           // beyond half the car's length, the closest the camera comes
  float pull_in_fraction = 0.7f;    // of the full distance, before it rises instead
  float max_rise_deg = 80.0f;       // steepest look down over the car
  bool shake_enabled = true;
  float shake_time_s = 0.35f;
  float shake_max_deg = 2.5f;  // look jitter of the hardest shake
  engine::LayerMask collision_layers = engine::kAllLayers;

  CameraView view() const { return view_; }
  void set_view(CameraView view) { view_ = view; }
  // chase -> look back -> top -> chase
  void cycle_view();
  // Jumps to the view at once (after a teleport or when first shown).
  void snap();
  // A short shake of strength 0..1 (a hit); a stronger one replaces a weaker one still running.
  void shake(float strength);
  float shake_left() const { return shake_strength_ * shake_left_s_ / std::max(1e-3f, shake_time_s); }

  // The closest the camera comes to the look point above the car.
  float min_distance_m() const;

  void on_enable() override;
  void on_late_update() override;

 private:
  void place(float dt, bool instant);
  glm::vec3 chase_position(const glm::vec3& look, const glm::vec3& heading);
  float clear_reach(const glm::vec3& from, const glm::vec3& dir, float length);
  CameraView view_ = CameraView::chase;
  float yaw_deg_ = 0.0f;
  bool placed_ = false;
  float shake_strength_ = 0.0f;
  float shake_left_s_ = 0.0f;
  float shake_phase_ = 0.0f;
  int rise_step_ = 0;  // the step (side by side, each arc upwards) the camera stood on last
};

}  // namespace kit
