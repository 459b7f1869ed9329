/*
 * Polls for the spawned car, fits it out once, and from then on pushes the settings into the parts
 * it holds. Every change of settings goes through apply(), which before the fitting only stores
 * the values and afterwards also reaches the car, camera, aids and ghost. Traffic is updated in
 * the physics step, the settings screen and top view in the frame update, and the read-outs in the
 * late update. The parts are held as references that may be empty, so each step checks what it
 * uses and skips what is absent.
 */
#include "game/assists/PlayerFeatures.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/_ads_manager.h"
#include "game/assists/CornerIndicator.h"
#include "game/assists/ParkingSensor.h"
#include "game/assists/rumble.h"
#include "game/ghost/GhostPlayer.h"
#include "game/ghost/GhostRecorder.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/GameManager.h"
#include "game/play/gyro.h"
#include "game/progress/SaveData.h"
#include "game/settings/SettingsApplier.h"
#include "game/settings/SettingsPanel.h"
#include "game/vehicle/VehicleBody.h"
#include "kit/player_input.h"
#include "kit/traffic.h"
#include "kit/vehicle_camera.h"
#include "kit/vehicle_controller.h"

namespace game {

namespace {

// Depth-first search that counts the object itself and stops at the first match.
bool has_tag_below(const engine::SceneObject& o, std::string_view tag) {
  if (o.tag == tag) return true;
  for (const auto& c : o.children()) {
    if (has_tag_below(*c, tag)) return true;
  }
  return false;
}

// The chase camera component sits on the parent of the manager's camera object, not on that
// object; null when there is no camera, no parent or no such component.
kit::VehicleCamera* chase_camera(const GameManager& gm) {
  engine::SceneObject* rig = gm._camera ? gm._camera->owner().parent() : nullptr;
  return rig ? rig->get_component<kit::VehicleCamera>() : nullptr;
}

}  // namespace

// Finding one corner tag, "FR", is enough to decide. Elements with "CheckPoint" in their name are
// ruled out first, whatever tags they carry.
bool is_park_spot(const engine::SceneObject& element) {
  return element.name.find("CheckPoint") == std::string::npos && has_tag_below(element, "FR");
}

// The current settings are copied before the callback is registered, so settings_ is filled even
// if nothing ever changes.
void PlayerFeatures::on_create() {
  auto& applier = object().add_component<SettingsApplier>(false);
  settings_ = applier.settings();
  applier.on_changed.push_back([this](const GameSettings& next) { apply(next); });
}

// Has to come before the car is fitted, because fit_car() is the one place that gives the corner
// indicator its body. The indicator's visibility is set here already, since apply() does not reach
// it until there is a car.
void PlayerFeatures::use_aids_view(const DrivingAidsView& view) {
  canvas_ = view.canvas;
  speed_text_ = view.speed;
  race_clock_ = view.race_clock;
  corners_ = view.corners;
  if (CornerIndicator* corners = corners_.get()) corners->object().set_active(settings_.corner_indicator);
}

// Needs on_create() to have run, as that is where the component is added.
SettingsApplier& PlayerFeatures::applier() const { return *object().get_component<SettingsApplier>(); }

void PlayerFeatures::use_settings_screen(SettingsPanel& screen) { screen_ = &screen; }

void PlayerFeatures::fit_car(engine::SceneObject& car) {
  // Set first and never cleared, so the components and the click handler below are added a single
  // time.
  fitted_ = true;
  car_ = &car;
  GameManager* gm = manager.get();
  if (kit::VehicleCamera* camera = gm ? chase_camera(*gm) : nullptr) {
    camera_ = camera;
    // The distance and height are taken before apply() puts any preset on the camera, so later
    // presets work from the original framing and not from one another's result.
    chase_framing_ = {camera->distance_m, camera->height_m};
  }
  if (gm && gm->Traffic) traffic_ = gm->Traffic->get_component<kit::Traffic>();
  rumble_ = &car.add_component<CollisionRumble>();
  sensor_ = &car.add_component<ParkingSensor>();
  // Both of the car's beeps at the one level the volume beep was given.
  if (VehicleBody* body = car.get_component<VehicleBody>(); body && body->sensorAduio) {
    sensor_->settings.volume = body->sensorAduio->volume;
  }
  if (CornerIndicator* corners = corners_.get()) corners->body = car.get_component<VehicleBody>();
  if (gm && gm->_level_pause_panel) {
    pause_panel_ = gm->_level_pause_panel;
    engine::SceneObject* open = gm->_level_pause_panel->find_descendant("PauseSettingsButton");
    if (auto* button = open ? open->get_component<engine::Button>() : nullptr) {
      button->on_click.add([this] { open_settings(); });
    }
  }

  // Neither the tutorial nor a level number of 0 or less gets a recorder, and without a recorder
  // show_ghost() starts no ghost.
  const bool tutorial_level = SaveData::tutorial() == 0;
  const int level = gm ? gm->level_number() : SaveData::_current_level_selected;
  if (!tutorial_level && level > 0) {
    recorder_ = &car.add_component<GhostRecorder>(ghost_dir(SaveData::store()), level,
                                                  gm ? gm->vehicle_index() : SaveData::Vehicle_Selected());
  }
  // Comes last because it acts on the components added above, and show_ghost() needs the recorder
  // in place.
  apply(settings_);
}

// The pause panel's banners would cover half of the screen, so they are away while it is open.
void PlayerFeatures::open_settings() {
  SettingsPanel* screen = screen_.get();
  if (!screen) return;
  screen->Open();
  // on_update() watches this flag to notice the screen closing and to bring the banners back.
  screen_open_ = true;
  if (_ads_manager* ads = _ads_manager::Instance()) {
    ads->HideSmallBanner();
    ads->HideSmallBanner2();
    ads->HideLargeBanner();
  }
}

// Puts the settings on the fitted car; called at fitting and after every change in the pause menu.
void PlayerFeatures::apply(const GameSettings& next) {
  settings_ = next;
  engine::SceneObject* car = car_.get();
  if (!car) return;
  if (auto* input = car->get_component<kit::PlayerVehicleInput>()) apply_player_input(*input, settings_);
  if (kit::VehicleCamera* camera = camera_.get()) {
    apply_camera_preset(*camera, settings_.camera, chase_framing_);
    camera->shake_enabled = settings_.camera_shake;
    top_view_on_ = false;  // the parking view takes over again next frame if the car is near a spot
  }
  if (CollisionRumble* r = rumble_.get()) r->set_enabled(settings_.rumble);
  if (ParkingSensor* p = sensor_.get()) p->set_enabled(settings_.parking_beep);
  if (CornerIndicator* c = corners_.get()) c->object().set_active(settings_.corner_indicator);
  show_ghost(settings_.ghost);
}

// Can be called repeatedly with the same value, as apply() does after every change. Turning it on
// does nothing when a ghost already exists, when there is no open run to race in, or when the
// level has no stored best run.
void PlayerFeatures::show_ghost(bool on) {
  if (!on) {
    // The whole visual goes, not just the player component, so switching the ghost on again builds
    // a new one.
    if (GhostPlayer* ghost = ghost_.get()) ghost->object().destroy();
    if (engine::Text* clock = race_clock_.get()) clock->object().set_active(false);
    return;
  }
  GhostRecorder* recorder = recorder_.get();
  engine::SceneObject* car = car_.get();
  if (ghost_ || !recorder || !car || !recorder->run_open() || !ghost_visual) return;
  // The level comes from the recorder's run, so the ghost matches the run being recorded.
  std::optional<GhostRun> best = load_best_run(ghost_dir(SaveData::store()), recorder->run().level);
  if (!best) return;
  GameManager* gm = manager.get();
  const engine::SceneObject* arrow = gm && gm->arrow ? &gm->arrow->owner() : nullptr;
  engine::SceneObject& visual = ghost_visual(object().scene(), *car, arrow);
  GhostPlayer& ghost = visual.add_component<GhostPlayer>(std::move(*best));
  // Switched on half-way through a run: the ghost is where its run was at this moment.
  if (recorder->recording() && !recorder->run().frames.empty()) ghost.join_at(recorder->run().frames.size() - 1);
  ghost_ = &ghost;
  if (engine::Text* clock = race_clock_.get()) clock->object().set_active(true);
}

void PlayerFeatures::on_fixed_update() {
  if (engine::SceneObject* car = car_.get()) update_traffic(*car);
}

void PlayerFeatures::on_update() {
  // The car is spawned by the manager at some later moment, so this is tried every frame until it
  // is there.
  GameManager* gm = manager.get();
  if (!fitted_ && gm && gm->_vehicles) fit_car(*gm->_vehicles);
  // The level's settings screen belongs to the pause menu: it goes when the pause panel goes.
  SettingsPanel* screen = screen_.get();
  const engine::SceneObject* pause = pause_panel_.get();
  const bool paused = pause && pause->active_in_hierarchy();
  const bool open = screen && screen->panel && screen->panel->active_self();
  if (open && !paused) screen->Close();
  // True for one frame, when either the screen or the pause panel has gone. `open` was read before
  // Close() above, so the test on `paused` is what catches a resume in the same frame; the banners
  // return only if the pause panel is still up.
  if (screen_open_ && !(open && paused)) {
    screen_open_ = false;
    // Back on the pause panel: its banners return as the pause showed them.
    if (paused) {
      if (_ads_manager* ads = _ads_manager::Instance()) {
        ads->SmallBannerShow(services::AdPosition::top_left);
        ads->SmallBannerShow2(services::AdPosition::bottom_left);
        ads->LargeBannerShow();
      }
    }
  }
  if (engine::SceneObject* car = car_.get()) update_top_view(*car);
}

// After the frame's timed sequences, so the aids appear in the same frame as the HUD they sit on.
void PlayerFeatures::on_late_update() {
  GameManager* gm = manager.get();
  engine::SceneObject* car = car_.get();
  const bool hud_up = car && gm && gm->_HUD && gm->_HUD->active_in_hierarchy();
  if (engine::SceneObject* canvas = canvas_.get(); canvas && canvas->active_self() != hud_up)
    canvas->set_active(hud_up);
  // With the HUD down the read-outs are hidden too, so their texts are not rebuilt.
  if (!hud_up) return;
  update_speed(*car);
  update_race_clock();
}

void PlayerFeatures::update_race_clock() {
  engine::Text* text = race_clock_.get();
  const GhostPlayer* ghost = ghost_.get();
  const GhostRecorder* recorder = recorder_.get();
  if (!text || !ghost || !recorder) return;
  // This run's time is counted in recorded frames, not taken from a clock: 500 frames at a step of
  // 0.02 s show as 10 s.
  const GhostRun& mine = recorder->run();
  std::string value = format_run_time(static_cast<float>(mine.frames.size()) * mine.step_s) + "  BEST " +
                      format_run_time(ghost->run().time_s());
  if (text->text != value) text->text = std::move(value);
}

void PlayerFeatures::update_speed(const engine::SceneObject& car) {
  engine::Text* text = speed_text_.get();
  if (!controller_) controller_ = car.get_component<kit::VehicleController>();
  const kit::VehicleController* controller = controller_.get();
  if (!text || !controller) return;
  // The sign is dropped, so reversing at -7.6 shows 8.
  const long shown = std::lround(std::abs(speed_in_unit(controller->speed_kmh(), settings_.speed_unit)));
  std::string value = std::to_string(shown) + " " + speed_unit_label(settings_.speed_unit);
  if (text->text != value) text->text = std::move(value);
}

// Switches only when `near` changes, remembering the view it replaces. Turning the setting off
// needs no handling here, because apply() has already cleared top_view_on_.
void PlayerFeatures::update_top_view(const engine::SceneObject& car) {
  kit::VehicleCamera* camera = camera_.get();
  if (!settings_.parking_top_view || !camera) return;
  const CityLevelCP* chain = CityLevelCP::instance.get();
  bool near = false;
  if (chain && chain->currentTarget && !SaveData::is_game_completed && !SaveData::is_game_failed) {
    const engine::SceneObject& element = chain->currentTarget->owner();
    const glm::vec3 d = element.transform().position() - car.transform().position();
    // Height is ignored: 6 m across and 8 m along is 10 m, inside the default 12 m, however far
    // the spot lies above or below.
    near = element.active_in_hierarchy() && is_park_spot(element) && std::hypot(d.x, d.z) <= top_view_radius_m;
  }
  if (near && !top_view_on_) {
    view_before_top_ = static_cast<int>(camera->view());
    camera->set_view(kit::CameraView::top);
    top_view_on_ = true;
  } else if (!near && top_view_on_) {
    // If the view was changed by other means while near the spot, that choice is kept instead of
    // being overwritten by the remembered one.
    if (camera->view() == kit::CameraView::top) camera->set_view(static_cast<kit::CameraView>(view_before_top_));
    top_view_on_ = false;
  }
}

// The lookup counter advances only while the traffic is missing and its group exists, so the
// search runs on steps 1, 61, 121 and so on.
void PlayerFeatures::update_traffic(engine::SceneObject& car) {
  GameManager* gm = manager.get();
  // Looked up again now and then (not every step) in case the group gets its traffic late.
  if (!traffic_ && gm && gm->Traffic && ++traffic_lookup_steps_ % 60 == 1) {
    traffic_ = gm->Traffic->get_component<kit::Traffic>();
  }
  kit::Traffic* traffic = traffic_.get();
  if (!traffic) return;
  // A player that is already set is left alone.
  if (!traffic->player) traffic->player = &car;
  const gyro* bar = gm ? gm->SirenScript.get() : nullptr;
  // Written every step, so turning off either the setting or the siren clears it on the next one.
  traffic->siren_on = settings_.traffic_siren && bar && bar->isSiren;
}

}  // namespace game
