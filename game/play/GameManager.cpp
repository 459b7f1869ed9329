/*
 * Builds one playable attempt when the scene starts. The controller publishes itself on creation;
 * on start it instantiates the city, switches on a single level inside it and takes that level's
 * checkpoint component, which the car's spawn and the mission text depend on. Arrow, lighting,
 * sound and ads follow the car. A missing or empty city ends the set-up with a log entry, and a
 * level without that component sends the player back to the menu. Once running, each frame only
 * polls the pause handling.
 */
#include "game/play/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "game/ads/_ads_manager.h"
#include "game/levels/CityLevelCP.h"
#include "game/menu/MainMenu.h"
#include "game/progress/SaveData.h"
#include "services/analytics/analytics.h"

namespace game {

engine::Ref<GameManager> GameManager::_instance;

namespace {

// The city's first child holds the levels, one child per level with the tutorial at index 0; its
// second child is the traffic.
engine::SceneObject* level_container(const engine::Ref<engine::SceneObject>& city) {
  return city ? city->child(0) : nullptr;
}

void set_text(const engine::Ref<engine::SceneObject>& holder, const std::string& value) {
  if (!holder) return;
  if (auto* text = holder->get_component<engine::Text>()) text->text = value;
}

}  // namespace

void GameManager::on_create() {
  _instance = this;
  audio_ = object().get_component<engine::AudioSource>();
  if (!audio_) audio_ = &object().add_component<engine::AudioSource>();
}

int GameManager::level_count() const {
  engine::SceneObject* levels = level_container(City);
  return levels ? static_cast<int>(levels->child_count()) : 0;
}

int GameManager::level_number() const { return level_; }

void GameManager::on_start() {
  input_ = engine().get<engine::Input>();
  SaveData::RESET();
  _instance = this;
  totalStars = 3;
  set_up_level();
}

void GameManager::set_up_level() {
  tutorial_level_ = SaveData::tutorial() == 0;
  if (!CityTemplate) {
    engine::log_error("gameplay scene has no city template");
    return;
  }
  City = &CityTemplate(object().scene());
  engine::SceneObject* levels = level_container(City);
  const int count = levels ? static_cast<int>(levels->child_count()) : 0;
  if (count == 0) {
    engine::log_error("the city has no levels");
    return;
  }
  for (int i = 0; i < count; ++i) levels->child(i)->set_active(false);

  if (!tutorial_level_) {
    isSecondPos = false;
    // With 10 levels, index 0 being the tutorial, a selection of 0 becomes 1 and 25 becomes 9.
    // With a single level the clamp is skipped, because its bounds would be 1 and 0, and level 0
    // is played.
    int n = SaveData::_current_level_selected;
    // A tampered or stale selection plays the nearest level that exists.
    const int valid = count > 1 ? std::clamp(n, 1, count - 1) : 0;
    if (valid != n) {
      engine::log_warning("level " + std::to_string(n) + " does not exist; playing level " + std::to_string(valid));
      n = valid;
      // Written back so that LoadScene and a restart read the corrected number.
      SaveData::_current_level_selected = n;
    }
    level_ = n;
    set_text(_current_level_info, "LEVEL " + std::to_string(n));
  } else {
    level_ = 0;
    set_text(_current_level_info, "TUTORIAL");
  }
  engine::SceneObject* level = levels->child(level_);
  level->set_active(true);
  cityLevelCP = level->get_component<CityLevelCP>();
  if (!cityLevelCP) {
    // The level's data was refused at load (the problems are in the log): say so and go back to
    // the menu rather than leave the player in an empty street.
    engine::log_error("level " + std::to_string(level_) + " has no checkpoint chain; back to the menu");
    ShowLevelText("LEVEL UNAVAILABLE");
    engine().time().time_scale = 1.0f;
    // The menu is the scene just before this one in build order.
    const int menu = object().scene().build_index() - 1;
    invoke("back_to_menu", 2.0f, [this, menu] { engine().load_scene(menu); });
    return;
  }
  // The tutorial shows off vehicle 3 without storing it as the player's choice, so nothing is left
  // changed if the level is left half-way.
  spawn_vehicle(tutorial_level_ ? 3 : SaveData::owned_selection(static_cast<int>(Cars.size())));
  // Level 0 shows the tutorial overlay in place of the HUD, so the slider moves under that
  // overlay's second child.
  if (tutorial_level_ && FinishSlider && _tutorial && _tutorial->child(1)) {
    FinishSlider->set_parent(_tutorial->child(1), false);
  }

  if (_vehicles && arrowTemplate) {
    engine::SceneObject& arrow_object = arrowTemplate(object().scene());
    // The arrow hangs on the car's first child when there is one, else on the car itself, 1.5
    // units above that mount.
    engine::SceneObject* mount = _vehicles->child(0) ? _vehicles->child(0) : _vehicles.get();
    arrow_object.set_parent(mount, false);
    arrow_object.transform().local_position = {0.0f, 1.5f, 0.0f};
    arrow = &arrow_object.transform();
  }

  if (missionText) missionText->text = cityLevelCP->missions;
  if (mission_panel) mission_panel->set_active(true);
  Traffic = City->child(1);

  SetDaytime(engine().random().range(0, 2) == 0);

  if (auto* sound = engine().get<engine::AudioSystem>()) sound->set_paused(!MainMenu::isMusic);
  if (_ads_manager* ads = _ads_manager::Instance()) {
    ads->HideSmallBanner();
    ads->HideSmallBanner2();
    ads->HideLargeBanner();
  }
  if (auto* analytics = engine().get<services::Analytics>()) {
    analytics->custom_event("level_start", {{"level_index", tutorial_level_ ? 0 : level_}});
  }
}

// Needs cityLevelCP to be set, since the spawn point is read through it; set_up_level returns
// before this call when it is missing.
void GameManager::spawn_vehicle(int index) {
  if (Cars.empty()) {
    engine::log_error("gameplay scene has no vehicle templates");
    return;
  }
  // An index outside the list or an empty template falls back to vehicle 0, and vehicle_index_
  // then records 0 rather than the number asked for.
  if (index < 0 || index >= static_cast<int>(Cars.size()) || !Cars[index]) {
    engine::log_warning("vehicle " + std::to_string(index) + " does not exist; driving vehicle 0");
    index = 0;
  }
  engine::SceneObject& car = Cars[index](object().scene());
  if (const engine::Transform* spawn = cityLevelCP->spawnPos.get()) {
    // The car starts one unit above the spawn point, with the point's rotation.
    car.transform().set_position(spawn->position() + glm::vec3(0.0f, 1.0f, 0.0f));
    car.transform().set_rotation(spawn->rotation());
  }
  _vehicles = &car;
  vehicle_index_ = index;
  // Raised last so that listeners find _vehicles and vehicle_index_ already set; at this moment
  // the arrow, the traffic and the lighting are still to come.
  car_spawned.emit(car);
}

void GameManager::apply_lighting(bool day) {
  if (directionalLight) directionalLight->color = day ? lighting.lightColorDay : lighting.lightColorNight;
  if (auto* renderer = engine().get<engine::Renderer>()) {
    renderer->settings().ambient_color = day ? lighting.SkyColorDay : lighting.SkyColorNight;
  }
  // Night exposure is 0.05, or half that on the tutorial level.
  if (skyBox) skyBox->set_float("_Exposure", day ? 1.0f : (tutorial_level_ ? 0.025f : 0.05f));
}

void GameManager::on_update() { Pause_Function(); }

void GameManager::on_disable() {
  // Cleared only while it still points here, so a controller that registered later is not wiped
  // out when this one is disabled.
  if (_instance.get() == this) _instance = nullptr;
}

void GameManager::set_time_scale(float scale) { engine().time().time_scale = scale; }

void GameManager::play_once(const engine::AudioClip* clip) {
  if (audio_ && clip) audio_->play_one_shot(clip);
}

}  // namespace game
