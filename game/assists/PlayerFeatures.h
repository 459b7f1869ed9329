#pragma once
// The player's settings at work in a level. The gameplay scene adds one (on an object of its own);
// it adds a SettingsApplier beside itself, then waits for GameManager to spawn the player's car and
// fits it out: the input bindings and steer shaping, the camera preset, the collision rumble, the
// parking beep, the four-corner indicator, the run recorder and, when asked for, the ghost of the
// level's best run. Every frame it shows the speed in the chosen unit while the HUD is up, turns
// the camera to the top view near a park spot (parking aid) and tells the traffic whether the
// siren is on. While racing the ghost, "RaceClock" shows this run's time beside the best one.
//
// The pause panel's "PauseSettingsButton" opens the settings screen the scene builder hands over
// (use_settings_screen; built over applier(), without the reset of progress); a change made there
// is applied to the car at once, and the screen closes whenever the pause panel does (resume, back
// key). The pause panel's banners are hidden while the screen is open (they would cover it) and
// shown again when it closes onto the pause panel. The read-outs and the corner indicator are the
// scene builder's too (use_aids_view).
//
// Ownership: the canvases "DrivingAids" and "LevelSettings", the ghost and the components it adds
// to the car belong to the scene; this component keeps weak references only.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/settings/GameSettings.h"
#include "game/settings/settings_apply.h"

namespace engine {
class Scene;
class SceneObject;
class Text;
}  // namespace engine
namespace kit {
class VehicleCamera;
class VehicleController;
class Traffic;
}  // namespace kit

namespace game {

class GameManager;

class CollisionRumble;
class CornerIndicator;
class GhostPlayer;
class GhostRecorder;
class ParkingSensor;
class SettingsApplier;
class SettingsPanel;

// The on-screen parts of the aids, built by the scene builder (content/gameplay/driving_aids.h).
struct DrivingAidsView {
  engine::Ref<engine::SceneObject> canvas;  // shown while the HUD is up
  engine::Ref<engine::Text> speed;
  engine::Ref<engine::Text> race_clock;  // shown while the ghost is raced
  engine::Ref<CornerIndicator> corners;
};

class PlayerFeatures : public engine::Component {
 public:
  float top_view_radius_m = 12.0f;  // horizontal distance to the current park spot
  engine::Ref<GameManager> manager;  // the level's manager, handed over by the scene builder

  const GameSettings& settings() const { return settings_; }
  bool car_fitted() const { return fitted_; }
  GhostPlayer* ghost() const { return ghost_.get(); }
  GhostRecorder* recorder() const { return recorder_.get(); }
  // The aids' components exist once the car is fitted; each is enabled while its setting is on.
  ParkingSensor* sensor() const { return sensor_.get(); }
  CornerIndicator* corners() const { return corners_.get(); }
  CollisionRumble* rumble() const { return rumble_.get(); }
  SettingsPanel* settings_screen() const { return screen_.get(); }
  // The applier added beside this component, which the settings screen stores its changes through.
  SettingsApplier& applier() const;
  void use_settings_screen(SettingsPanel& screen);
  void use_aids_view(const DrivingAidsView& view);
  // Builds the ghost's visual from the player's car (leaving out `skip`'s subtree); set by the
  // scene builder. Unset: no ghost is raced.
  std::function<engine::SceneObject&(engine::Scene&, const engine::SceneObject& car, const engine::SceneObject* skip)>
      ghost_visual;
  bool top_view_active() const { return top_view_on_; }

  void on_create() override;
  void on_fixed_update() override;
  void on_update() override;
  void on_late_update() override;

 private:
  void fit_car(engine::SceneObject& car);
  void open_settings();
  void apply(const GameSettings& settings);
  void show_ghost(bool on);
  void update_top_view(const engine::SceneObject& car);
  void update_traffic(engine::SceneObject& car);
  void update_speed(const engine::SceneObject& car);
  void update_race_clock();

  GameSettings settings_;
  bool fitted_ = false;
  engine::Ref<engine::SceneObject> car_;
  engine::Ref<kit::VehicleController> controller_;
  engine::Ref<engine::SceneObject> canvas_;
  engine::Ref<engine::Text> speed_text_;
  engine::Ref<engine::Text> race_clock_;  // this run's time against the ghost's, while racing it
  engine::Ref<kit::VehicleCamera> camera_;
  CameraFraming chase_framing_;
  engine::Ref<kit::Traffic> traffic_;
  int traffic_lookup_steps_ = 0;
  engine::Ref<GhostPlayer> ghost_;
  engine::Ref<GhostRecorder> recorder_;
  engine::Ref<ParkingSensor> sensor_;
  engine::Ref<CornerIndicator> corners_;
  engine::Ref<CollisionRumble> rumble_;
  engine::Ref<SettingsPanel> screen_;
  engine::Ref<engine::SceneObject> pause_panel_;
  bool screen_open_ = false;
  bool top_view_on_ = false;
  int view_before_top_ = 0;
};

// True when `element` (a chain element) is a park spot: it carries the four corner volumes.
bool is_park_spot(const engine::SceneObject& element);

}  // namespace game
