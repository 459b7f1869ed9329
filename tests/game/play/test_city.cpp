/*
 * Supplies templates, functions that build a city, a car or an arrow in the scene they are handed,
 * so one description can be built again at every load. A city is assembled from the top down: each
 * level gets a spawn point and a chain whose children are gates first, then park spots, then a
 * finish line. Levels and chain elements are built inactive and must be switched on before they
 * take part. A car starts as the kit's physical vehicle, then gains the game's components and the
 * child objects those components point to.
 */
#include "tests/game/play/test_city.h"

#include <memory>
#include <string>

#include "content/prefabs/car_body.h"
#include "content/prefabs/vehicle_feel.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/animator.h"
#include "game/garage/CustomsAppliedToCar.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/gyro.h"
#include "game/vehicle/VehicleBody.h"
#include "kit/player_input.h"
#include "kit/vehicle_builder.h"
#include "kit/vehicle_controller.h"

namespace play_test {

namespace {

// Adds a child with a trigger box, placed relative to its parent; the tag tells one kind of
// trigger from another.
engine::SceneObject& trigger(engine::SceneObject& parent, const std::string& name, const std::string& tag,
                             glm::vec3 local, glm::vec3 size) {
  engine::SceneObject& o = parent.create_child(name);
  o.tag = tag;
  o.transform().local_position = local;
  auto& box = o.add_component<engine::BoxCollider>();
  box.size = size;
  box.is_trigger = true;
  return o;
}

// The corner boxes sit inside the 2.6 by 5.4 marking: centred at 0.75 and 2.1 with sides of 0.3,
// they reach 0.9 and 2.25, short of its edges at 1.3 and 2.7. Front is +z and right is +x.
void add_spot(engine::SceneObject& chain, int n, glm::vec3 at) {
  engine::SceneObject& spot = chain.create_child("ParkSpot" + std::to_string(n));
  spot.transform().local_position = at;
  auto mesh = std::make_shared<engine::Mesh>(engine::make_plane(2.6f, 5.4f));
  spot.add_component<engine::MeshRenderer>(mesh, std::make_shared<engine::Material>("marking"));
  engine::SceneObject& corners = spot.create_child("Corners");
  const glm::vec3 s(0.3f);
  trigger(corners, "FR", "FR", {0.75f, 0.5f, 2.1f}, s);
  trigger(corners, "FL", "FL", {-0.75f, 0.5f, 2.1f}, s);
  trigger(corners, "RR", "RR", {0.75f, 0.5f, -2.1f}, s);
  trigger(corners, "RL", "RL", {-0.75f, 0.5f, -2.1f}, s);
  engine::SceneObject& marker = spot.create_child("Marker");
  marker.add_component<engine::Animator>();
  spot.set_active(false);
}

void add_checkpoint(engine::SceneObject& chain, int n, glm::vec3 at) {
  engine::SceneObject& cp = chain.create_child("CheckPoint" + std::to_string(n));
  cp.transform().local_position = at;
  // Centred at height 1 and 2 high, the gate stands on the ground and reaches 4 to either side of
  // the checkpoint.
  trigger(cp, "Gate", "cp", {0.0f, 1.0f, 0.0f}, {8.0f, 2.0f, 1.0f});
  cp.set_active(false);
}

// The order of creation is the order of the chain's children, so checkpoints come before spots
// whatever their positions. Each kind is numbered from 1 on its own: a layout with one of each
// gives CheckPoint1, then ParkSpot1.
void add_level(engine::SceneObject& levels, int n, const LevelLayout& layout) {
  engine::SceneObject& level = levels.create_child("Level" + std::to_string(n));
  auto& chain_cp = level.add_component<game::CityLevelCP>();
  engine::SceneObject& spawn = level.create_child("SpawnPoint");
  spawn.transform().local_position = kSpawnAt;
  spawn.add_component<engine::Camera>().depth = -1.0f;
  engine::SceneObject& chain = level.create_child("Chain");
  int k = 0;
  for (const glm::vec3& at : layout.checkpoints) add_checkpoint(chain, ++k, at);
  int s = 0;
  for (const glm::vec3& at : layout.spots) add_spot(chain, ++s, at);
  if (layout.race) {
    engine::SceneObject& finish = chain.create_child("Finish");
    finish.transform().local_position = {0.0f, 0.0f, 60.0f};
    trigger(finish, "Line", "RaceFinish", {0.0f, 1.0f, 0.0f}, {12.0f, 2.0f, 1.0f});
    finish.set_active(false);
  }
  // Hung on the level and not on the chain, so it is no step to complete and is live as soon as
  // the level is. It covers x from -4 to 4 and z from 28 to 32, clear of level 3's gate at z 15
  // and its spot at x -20.
  if (layout.fail_volume) trigger(level, "Water", "Fail", kFailVolumeAt, {8.0f, 1.0f, 4.0f});
  chain_cp.CheckPointParent = &chain.transform();
  chain_cp.spawnPos = &spawn.transform();
  // Taken from the layout, not counted from the spots. In the default levels that have spots it is
  // one less than their number: two spots go with 1, a single spot with 0.
  chain_cp.ParkSpots = layout.park_spots;
  chain_cp.missions = "Park the car in spot " + std::to_string(n);
  chain_cp.isAI = layout.race;
  chain_cp.isTraffic = false;
  // Switched off last, once its children and the pointers to them are in place.
  level.set_active(false);
}

}  // namespace

// The index is the level number that tests pass to start_level, so a new layout belongs at the
// end; inserting one would renumber those after it. Spawn is at the origin, which puts a spot at
// {0, 0, 20} straight ahead.
std::vector<LevelLayout> default_levels() {
  std::vector<LevelLayout> levels(6);
  levels[0].checkpoints = {{0.0f, 0.0f, 15.0f}};
  levels[0].spots = {{0.0f, 0.0f, 30.0f}};
  levels[1].spots = {{0.0f, 0.0f, 20.0f}};
  levels[2].park_spots = 1;
  levels[2].spots = {{0.0f, 0.0f, 20.0f}, {10.0f, 0.0f, 20.0f}};
  levels[3].checkpoints = {{0.0f, 0.0f, 15.0f}};
  levels[3].spots = {{-20.0f, 0.0f, 20.0f}};
  levels[3].fail_volume = true;
  levels[4].race = true;
  levels[5].spots = {{0.0f, 0.0f, 20.0f}};
  return levels;
}

game::ObjectTemplate city_template(std::vector<LevelLayout> levels) {
  // The layouts are captured by value, so the template stays usable after the caller's vector is
  // gone or changed.
  return [levels](engine::Scene& scene) -> engine::SceneObject& {
    engine::SceneObject& city = scene.create_object("City");
    engine::SceneObject& container = city.create_child("Levels");
    for (std::size_t i = 0; i < levels.size(); ++i) add_level(container, static_cast<int>(i), levels[i]);
    city.create_child("Traffic");
    engine::SceneObject& ground = city.create_child("Ground");
    // With a height of 1 centred at -0.5, the top face lies at y = 0, the level of the spawn point
    // and the markings.
    ground.transform().local_position = {0.0f, -0.5f, 0.0f};
    ground.add_component<engine::BoxCollider>().size = {400.0f, 1.0f, 400.0f};
    return city;
  };
}

// The index only goes into the object's name; cars built from different indices are otherwise
// alike.
game::ObjectTemplate car_template(int index) {
  return [index](engine::Scene& scene) -> engine::SceneObject& {
    kit::VehicleController& car =
        kit::build_vehicle(scene, kit::VehicleSettings{}, "Car" + std::to_string(index), glm::vec3(0.0f), 0.0f);
    engine::SceneObject& root = car.object();
    root.tag = "Player";
    root.add_component<kit::PlayerVehicleInput>();
    auto& body = root.add_component<game::VehicleBody>();
    engine::SceneObject& sensor = root.create_child("SensorBeep");
    body.sensorAduio = &sensor.add_component<engine::AudioSource>();
    body.sensorAduio->loop = true;
    // The visible body as the game's cars wear it, with its lamps: hits dent it.
    engine::SceneObject& shell = root.create_child("Shell");
    shell.add_component<engine::ConfigurableJoint>();
    content::CarDims dims;
    // The visible body takes its size from the physical one, z as length and x as width, so the
    // two stay matched if the kit's default size changes.
    dims.length_m = car.settings.body_size.z;
    dims.width_m = car.settings.body_size.x;
    const content::CarMeshes looks = content::build_car_meshes(dims, content::BodyShape{}, content::CarColours{});
    auto plain = std::make_shared<engine::Material>("CarBody");
    shell.create_child("Paint").add_component<engine::MeshRenderer>(looks.body, plain);
    shell.create_child("Glass").add_component<engine::MeshRenderer>(looks.glass, plain);
    shell.create_child("TailLights").add_component<engine::MeshRenderer>(looks.tail_lamps, plain);
    body.HeadLights = &shell.create_child("HeadLights");
    body.HeadLights->set_active(false);
    body.brakeFlare = &shell.create_child("BrakeFlare");
    body.reverseFlare = &shell.create_child("ReverseFlare");
    // Side -1 is "L" and mirrors the lamp's x; side 1 is "R" and keeps it. Only the beams are
    // positioned, while cones and flares stay at their parent's origin.
    for (float side : {-1.0f, 1.0f}) {
      const char* s = side < 0.0f ? "L" : "R";
      body.HeadLights->create_child(std::string("Beam") + s).transform().local_position = {
          side * looks.head_lamp.x, looks.head_lamp.y, looks.head_lamp.z};
      body.HeadLights->create_child(std::string("Cone") + s);
      body.brakeFlare->create_child(std::string("Brake") + s);
      body.reverseFlare->create_child(std::string("Reverse") + s);
    }
    engine::SceneObject& bar = root.create_child("LightBar");
    auto& lights = bar.add_component<game::gyro>();
    lights.redFlare = &bar.create_child("RedFlare");
    lights.blueFlare = &bar.create_child("BlueFlare");
    auto& customs = root.add_component<game::CustomsAppliedToCar>();
    customs.Spoiler = &root.create_child("Spoilers");
    // All five start hidden, so a fresh car wears no spoiler.
    for (int i = 0; i < 5; ++i) customs.Spoiler->create_child("Spoiler" + std::to_string(i)).set_active(false);
    customs.Sensor = &root.create_child("ParkingSensor");
    customs.Sensor->set_active(false);
    for (kit::VehicleWheel& wheel : car.wheels) {
      // A wheel may have no model, and then there is nothing to hang rims on.
      if (!wheel.model) continue;
      // Rim0 alone starts visible, so each modelled wheel shows exactly one of its eight rims.
      for (int r = 0; r < 8; ++r) wheel.model->create_child("Rim" + std::to_string(r)).set_active(r == 0);
    }
    content::add_player_car_feel(root, content::FeelSettings{});
    return root;
  };
}

game::ObjectTemplate arrow_template() {
  return [](engine::Scene& scene) -> engine::SceneObject& { return scene.create_object("GuideArrow"); };
}

}  // namespace play_test
