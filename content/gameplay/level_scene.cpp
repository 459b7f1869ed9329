/*
 * Creates the objects of a playable level and wires them together, leaving the city, cars and
 * arrow as templates in GameManager's fields. Light, sky, cameras and clips come first, because
 * the manager is handed them; then PlayerFeatures gets the manager, the aids view and the settings
 * screen, and the HUD is built on top of that. Whatever needs the player's car waits for the
 * car_spawned signal. The returned pointers refer to components on objects in the scene.
 */
#include "content/gameplay/level_scene.h"

#include "content/ui/widgets.h"

#include <memory>

#include "content/gameplay/driving_aids.h"
#include "content/gameplay/gameplay_hud.h"
#include "content/prefabs/ghost_prefab.h"
#include "content/settings/settings_screen.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_build.h"
#include "game/ads/_ads_manager.h"
#include "game/assists/PlayerFeatures.h"
#include "game/cameras/_smooth_cam_follow.h"
#include "game/play/GameManager.h"
#include "game/play/hud_keys.h"
#include "game/vehicle/HitFeedback.h"
#include "kit/vehicle_camera.h"

namespace content {

using namespace game;

GameplayScene build_level_scene(engine::Scene& scene, const GameplayContent& content) {
  engine::Engine& eng = scene.engine();
  // A façade that already exists is kept, and the ad ids in the content settings are then not
  // used.
  if (!_ads_manager::Instance(eng)) scene.create_object("AdsManager").add_component<_ads_manager>(content.settings.ads);

  engine::SceneObject& sun = scene.create_object("Sun");
  sun.transform().set_local_euler_degrees({50.0f, -30.0f, 0.0f});
  auto& light = sun.add_component<engine::Light>(engine::LightType::directional);
  light.shadows = true;

  // The sky material lives as long as the scene's render settings hold it.
  auto sky = std::make_shared<engine::Material>("Sky", engine::ShaderKind::sky);
  sky->set_float("_Exposure", 1.0f);
  // Without a renderer the sky is still created and handed to the manager below; only the render
  // settings go without it.
  if (auto* renderer = eng.get<engine::Renderer>()) renderer->settings().sky = sky;

  engine::SceneObject& rig = scene.create_object("CameraRig");
  auto& chase = rig.add_component<kit::VehicleCamera>();
  engine::SceneObject& camera = rig.create_child("MainCamera");
  camera.add_component<engine::Camera>().depth = 1.0f;

  engine::SceneObject& follow = scene.create_object("FollowRig");
  auto& follow_camera = follow.add_component<_smooth_cam_follow>();
  // The rig is created either way. smooth_follow defaults to false, so a caller that sets nothing
  // gets it switched off.
  follow_camera.en = content.settings.smooth_follow;

  engine::SceneObject& controller = scene.create_object("GameManager");
  controller.add_component<engine::AudioSource>().bus = engine::AudioBus::ui;  // chimes, countdown, clicks
  auto& gm = controller.add_component<GameManager>();
  gm.CityTemplate = content.city;
  gm.Cars = content.cars;
  gm.arrowTemplate = content.arrow;
  // The camera child's transform, not that of the rig that carries the VehicleCamera.
  gm._camera = &camera.transform();
  gm.directionalLight = &light;
  gm.skyBox = sky;
  gm.lighting = content.settings.lighting;
  gm.rateUrl = content.settings.rateUrl;
  // Without an audio system the clip fields keep their defaults and no listener is set.
  if (auto* sound = eng.get<engine::AudioSystem>()) {
    gm.failClip = sound->clip("fail");
    gm.CompleteClip = sound->clip("success");
    gm.sirenClip = sound->clip("siren");
    gm.cashClip = sound->clip("coin");
    gm.cpClip = sound->clip("beep");
    gm.starClip = sound->clip("star");
    gm.clickClip = sound->clip("click");
    sound->set_listener(&camera);
  }

  // Player settings and driving aids (game/assists, owned by the settings work).
  auto& features = scene.create_object("PlayerFeatures").add_component<PlayerFeatures>();
  features.manager = &gm;
  // The player's car is spawned at the manager's set-up; what follows it is handed the car then.
  gm.car_spawned.connect([follow = engine::Ref<_smooth_cam_follow>(&follow_camera),
                          chase = engine::Ref<kit::VehicleCamera>(&chase)](engine::SceneObject& car) {
    // Both cameras are held as engine::Ref and looked up at each spawn, not when connecting. A car
    // without HitFeedback is simply left without camera shake.
    if (_smooth_cam_follow* f = follow.get()) f->follow_car(car);
    if (auto* hits = car.get_component<HitFeedback>()) hits->shake_camera = chase.get();
  });
  features.use_aids_view(build_driving_aids(scene));
  features.ghost_visual = [](engine::Scene& s, const engine::SceneObject& car,
                             const engine::SceneObject* skip) -> engine::SceneObject& {
    return build_ghost_visual(s, car, skip);
  };
  // Over the pause panel.
  engine::Canvas& settings_canvas = engine::make_canvas(scene, "LevelSettings", 30);
  SettingsScreenOptions options;
  options.with_reset = false;
  // The screen works on the applier that belongs to PlayerFeatures, so settings changed here and
  // those used by the features go through one object.
  features.use_settings_screen(build_settings_screen(settings_canvas.object(), features.applier(), options));

  GameplayHud hud = build_gameplay_hud(scene, gm, &chase);
  scene_fade_in(scene);
  return {&gm, hud.keys};
}

}  // namespace content
