#pragma once
// The gameplay scene's controller: builds the chosen level inside the city, spawns the player's car,
// owns the references to every panel, text and sound of the level's UI, runs the HUD commands, the
// pause, the outcome tally with its rewards, and the day/night cycle. One per gameplay scene,
// reachable as GameManager::_instance while that scene is loaded.
//
// Ownership: every engine::SceneObject*, Text*, Image* and Light* field below is assigned by the
// gameplay scene's builder and owned by the scene. The city and the car are instantiated from the
// templates at set-up and are roots of the same scene. Clips are owned by the AudioSystem.
//
// The operations are split by subject: set-up and frame (GameManager.cpp), HUD commands and pause
// (GameManager_commands.cpp), outcome and rewards (GameManager_outcome.cpp), lighting, headlights
// and siren (GameManager_lighting.cpp).
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "engine/core/transform_ref.h"
#include "game/play/level_payout.h"
#include "game/play/lighting.h"
#include "game/play/object_template.h"
#include "services/signal.h"

namespace engine {
class Input;
class SceneObject;
class Transform;
class Text;
class Image;
class Light;
class Material;
class AudioSource;
struct AudioClip;
}  // namespace engine

namespace game {

class gyro;
class CityLevelCP;

class GameManager : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> _vehicles;
  int totalStars = 3;
  engine::Ref<engine::SceneObject> _HUD;
  engine::Ref<engine::SceneObject> _loading_panel;
  engine::Ref<engine::SceneObject> _level_pause_panel;
  engine::Ref<engine::SceneObject> _level_complete_panel;
  engine::Ref<engine::SceneObject> _level_fail_panel;
  engine::Ref<engine::SceneObject> _tutorial;
  engine::Ref<engine::SceneObject> _current_level_info;
  engine::Ref<engine::SceneObject> countDown;
  engine::Ref<engine::SceneObject> mission_panel;
  engine::Ref<engine::SceneObject> Traffic;
  ObjectTemplate arrowTemplate;        // the guide-arrow template
  engine::TransformRef arrow;          // the arrow instance on the car, set at set-up
  engine::Ref<engine::Image> SirenImage;
  static engine::Ref<GameManager> _instance;
  engine::TransformRef _camera;
  // Raised once the player's car stands at the spawn point; the scene builder connects the parts of
  // the scene that follow the car (the follow camera, the hit feedback's shake, the driving aids).
  services::Signal<engine::SceneObject&> car_spawned;
  ObjectTemplate CityTemplate;            // the city template
  engine::Ref<engine::SceneObject> City;  // the city instance, set at set-up
  std::vector<ObjectTemplate> Cars;
  std::vector<engine::Ref<engine::SceneObject>> Stars;
  std::vector<engine::Ref<engine::SceneObject>> StarsOnComplete;
  engine::Ref<engine::Text> LevelLabelText;
  engine::Ref<engine::Text> LevelCoinsText;
  engine::Ref<engine::Text> starLabelText;
  engine::Ref<engine::Text> starCoinsText;
  engine::Ref<engine::Text> TotalText;
  engine::Ref<engine::Text> TotalCointText;
  engine::Ref<engine::Text> ParkingLeft;
  engine::Ref<engine::SceneObject> adButton;
  engine::Ref<engine::SceneObject> rateUsPanel;
  const engine::AudioClip* failClip = nullptr;
  const engine::AudioClip* CompleteClip = nullptr;
  const engine::AudioClip* sirenClip = nullptr;
  const engine::AudioClip* cashClip = nullptr;
  const engine::AudioClip* cpClip = nullptr;
  const engine::AudioClip* starClip = nullptr;   // one chime per star of the tally, rising
  const engine::AudioClip* clickClip = nullptr;  // the level's buttons
  engine::Ref<gyro> SirenScript;
  engine::Ref<engine::SceneObject> FinishSlider;
  engine::Ref<engine::Image> Damage;
  bool isSecondPos = false;
  engine::Ref<engine::Text> missionText;
  engine::Ref<engine::Text> GameOver_Text;
  engine::Ref<engine::SceneObject> skip_btn_complete;
  engine::Ref<engine::SceneObject> skip_btn_fail;
  engine::Ref<engine::SceneObject> fail_video_hint;  // the sentence offering the skip video
  float fail_card_height_no_video = 0.0f;             // the fail card without the hint and its button
  bool isDay = true;
  std::shared_ptr<engine::Material> skyBox;  // the sky dome's material, shared with the dome
  engine::Ref<engine::Light> directionalLight;
  Lighting lighting;  // lightColorDay, lightColorNight, SkyColorDay, SkyColorNight, speed
  bool isLight = false;
  // The store page "rate" opens (a setting of the build).
  std::string rateUrl;
  // The fail panel's line saying why the level failed: one label per reason, built by the scene;
  // the failure shows the one that applies and hides the others.
  enum class FailReason { crash, fail_volume, lost_race };
  std::array<engine::Ref<engine::SceneObject>, 3> failReasons;
  void ShowFailReason(FailReason reason);

  // The controller's own sound source (added at creation when the scene gave none).
  engine::AudioSource* audio() const { return audio_.get(); }
  CityLevelCP* level_chain() const { return cityLevelCP.get(); }
  // Levels in the city, tutorial included (C).
  int level_count() const;
  // The level number this attempt plays (L), after any correction of a bad selection.
  int level_number() const;
  // The garage index of the car this attempt drives (its parts and ghost are that car's).
  int vehicle_index() const { return vehicle_index_; }

  void on_create() override;
  void on_start() override;
  void on_update() override;
  void on_disable() override;

  // HUD commands and pause.
  void Pause_Function();
  void _buttons(std::string_view args);
  void Change_control();
  void GamePaused();
  void Next();
  void ShowLevelText(std::string_view text);
  void HideLevelText(std::string_view text);
  void _change_scene();
  void LoadScene();
  void rateUs();
  // Shows the driving overlay of this level (the HUD, or the tutorial's controls on level 0). While
  // the game is paused it is only noted, and resume shows it.
  void ShowPlayOverlay();

  // Outcome and rewards.
  void MissionComplete(float time);
  engine::Sequence MissionCompleteEnum(float time);
  engine::Sequence UnlockNextLevel();
  engine::Sequence tutorialUnlock();
  void MissionFail(float time);
  engine::Sequence MissionFailEnum(float time);
  void Reward1();
  void Reward2();
  // The level bonus of the completion being shown (0 before the tally decided it).
  int level_complete_bonus() const { return _level_complete_bonus; }

  // Lighting, headlights and siren.
  // Guards a step waiting behind an interstitial (`flag` is the SaveData flag the show raised): an
  // ad that goes away without its close event (dismissed, or a close lost by the network) would
  // leave the level stuck, so once the app has its focus back and the close has had
  // kAdCloseGrace_s to arrive, the waiting step runs here instead.
  void WatchAd(bool* flag);
  static constexpr float kAdCloseGrace_s = 3.0f;

  // Lights the level as day or night at once (the set-up's own pick, or a scenario's).
  void SetDaytime(bool day);
  engine::Sequence NightCycle();
  engine::Sequence DayCycle();
  void HeadLights();
  void Siren();

 private:
  void keep_car_in_view(bool won);
  // Input is a system of the run: it outlives every scene, so it is looked up once.
  const engine::Input* input_ = nullptr;
  engine::Sequence AdWatch(bool* flag);
  void set_up_level();
  void spawn_vehicle(int index);
  void apply_lighting(bool day);
  bool rewarded_video_available() const;
  void place_result_banners(bool complete);
  void pause_game();
  void resume_game();
  void leave_level(int build_index);
  void set_time_scale(float scale);
  void play_once(const engine::AudioClip* clip);

  engine::Ref<CityLevelCP> cityLevelCP;
  engine::Ref<engine::AudioSource> audio_;
  int level_ = 0;  // L of this attempt
  int vehicle_index_ = 0;
  bool tutorial_level_ = false;

  // Outcome guards: each result opens once per attempt; each reward pays once per result.
  bool complete_opened_ = false;
  bool fail_opened_ = false;
  float full_fail_card_height_ = 0.0f;  // as built, with the video offer
  bool reward_requested_ = false;
  bool reward1_paid_ = false;
  bool reward2_paid_ = false;
  bool leaving_ = false;
  int _level_complete_bonus = 0;
  int stars_bonus = 0;
  float temp = 0.0f;

  // What the pause hid, so resume brings back the same overlay.
  bool paused_hud_ = false;
  bool paused_tutorial_ = false;
};

}  // namespace game
