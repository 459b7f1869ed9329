/*
 * Loads the content set from the data folder, packs it into templates and settings for
 * build_level_scene, then tunes the camera and adds the on-screen driving controls to the result.
 * The city and car templates build nothing until they are called. Each holds a shared pointer to
 * the loaded data, which therefore outlives this function for as long as a template exists. The
 * camera and control steps must follow build_level_scene, because they use objects it creates.
 */
#include "content/gameplay/gameplay_scene.h"

#include <memory>

#include "content/data/loaded.h"
#include "content/gameplay/level_scene.h"
#include "content/prefabs/city_prefab.h"
#include "content/prefabs/sound_mix.h"
#include "content/prefabs/vehicle_feel.h"
#include "content/prefabs/vehicle_prefab.h"
#include "content/ui/hud_icons.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "game/ads/ad_ids.h"
#include "game/garage/CustomsAppliedToCar.h"
#include "game/play/hud_keys.h"
#include "kit/onscreen/onscreen_controls.h"
#include "kit/player_input.h"
#include "kit/vehicle_camera.h"

namespace content {

void build_gameplay_scene(engine::Scene& scene, const std::string& data_dir) {
  std::shared_ptr<const ContentSet> data = load_content(data_dir);
  // Missing core data is only logged: the build goes on with whatever was loaded.
  if (!data->core_ok) engine::log_error("the gameplay scene is built without its data; see the problems above");
  apply_sound_settings(scene.engine(), data->settings.audio);

  GameplayContent gameplay;
  gameplay.city = [data](engine::Scene& s) -> engine::SceneObject& { return build_city(s, *data); };
  const int cars = static_cast<int>(data->catalogue.vehicles.size());
  for (int i = 0; i < cars; ++i) {
    // The index is captured by value, so each template keeps its own catalogue entry and the list
    // stays in garage order.
    gameplay.cars.push_back([data, i](engine::Scene& s) -> engine::SceneObject& {
      engine::SceneObject& car = build_vehicle_model(s, data->catalogue, i, VehicleRole::player);
      // Added only when the model has no player input yet, so the car does not end up with two.
      if (!car.get_component<kit::PlayerVehicleInput>()) car.add_component<kit::PlayerVehicleInput>();
      add_player_car_feel(car, data->settings.feel);
      if (auto* customs = car.get_component<game::CustomsAppliedToCar>()) {
        const CustomisationSettings& shop = data->settings.customs;
        customs->CamberLimits = {shop.camber_deg.min, shop.camber_deg.max};
        customs->DropLevelLimits = {shop.drop_level_m.min, shop.drop_level_m.max};
      }
      return car;
    });
  }
  gameplay.arrow = [](engine::Scene& s) -> engine::SceneObject& { return build_arrow(s); };

  gameplay.settings.lighting = data->settings.lighting;
  gameplay.settings.rateUrl = data->settings.links.this_game;
  gameplay.settings.ads = game::load_ad_ids(join_path(data_dir, "ads.json"));

  GameplayScene built = build_level_scene(scene, gameplay);
  // Found by the name build_level_scene gives the rig. A rename there would not fail here, but the
  // feel settings would silently stop being applied.
  if (engine::SceneObject* rig = scene.find("CameraRig")) {
    if (auto* chase = rig->get_component<kit::VehicleCamera>()) apply_camera_feel(*chase, data->settings.feel);
  }
  kit::OnscreenControls& controls = kit::build_onscreen_controls(scene);
  // The pedals and steering buttons wear the HUD's icons, in place of their text arrows.
  const std::pair<const char*, HudIcon> faces[] = {{"Throttle", HudIcon::up},     {"Brake", HudIcon::down},
                                                   {"Handbrake", HudIcon::handbrake}, {"SteerLeft", HudIcon::left},
                                                   {"SteerRight", HudIcon::right}};
  for (const auto& [name, icon] : faces) {
    engine::SceneObject* button = controls.object().find_descendant(name);
    engine::SceneObject* label = button ? button->find_child("Label") : nullptr;
    // A control that is missing, or has no Label child, is skipped and keeps its look.
    if (!label) continue;
    label->get_component<engine::Text>()->text = "";
    engine::Image& glyph = engine::make_image(*button, "Icon", {0.5f, 0.5f}, {48.0f, 48.0f}, {0.0f, 0.0f},
                                              glm::vec4(1.0f, 1.0f, 1.0f, 0.9f));
    glyph.sprite = &hud_icon(icon);
    glyph.preserve_aspect = true;
    // The icon lies over the middle of the button, so it must let presses through.
    glyph.raycast_target = false;
  }
  // Set here because the controls are built after the HUD's keys.
  if (built.keys) built.keys->driving_controls = &controls.object();
}

}  // namespace content
