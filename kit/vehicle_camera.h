#pragma once
// Chase-camera rig: moves its own object (the parent of the camera) behind and above the car it
// follows, smoothly, and pulls in when a building is between the car and the camera (sphere cast).
// Disabling the component leaves the rig where it is, so game code can take over the camera.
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
  float collision_radius_m = 0.3f;
  engine::LayerMask collision_layers = engine::kAllLayers;

  CameraView view() const { return view_; }
  void set_view(CameraView view) { view_ = view; }
  // chase -> look back -> top -> chase
  void cycle_view();
  // Jumps to the view at once (after a teleport or when first shown).
  void snap();

  void on_enable() override;
  void on_late_update() override;

 private:
  void place(float dt, bool instant);
  CameraView view_ = CameraView::chase;
  float yaw_deg_ = 0.0f;
  bool placed_ = false;
};

}  // namespace kit
