// The scene templates built headless from the shipped data: the city's hierarchy as the gameplay
// code reads it, and every garage vehicle with its parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "content/data/loaded.h"
#include "content/prefabs/city_prefab.h"
#include "content/prefabs/vehicle_prefab.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "game/levels/CityLevelCP.h"
#include "kit/ai_driver.h"
#include "kit/traffic.h"
#include "kit/vehicle_audio.h"
#include "kit/vehicle_controller.h"

namespace {

// The tests build the city or the vehicles into an engine that has physics but no window, then
// read the object tree back by name, tag and component and compare it with the data it came from.
// Headless supplies that engine with an empty active scene to build into. Its world member refers
// to eng and is declared after it, so it would be destroyed first; the destructor therefore shuts
// the engine down while the world is still alive. The handling test needs no scene and compares
// vehicle settings directly.
struct Headless {
  engine::Engine eng{1};
  engine::PhysicsWorld world{eng};
  Headless() {
    world.attach();
    // The builder is empty on purpose: the test fills the scene itself. It is the sole scene
    // registered, so index 0 loads it.
    eng.register_scene("Test", [](engine::Scene&) {});
    eng.load_scene(0);
  }
  // Scenes go while the physics world still exists.
  ~Headless() { eng.shutdown(); }
};

// Every loop of the city data keeps its own speed, for its lane and for each car on it.
TEST(CityPrefab, EachTrafficLoopDrivesAtItsOwnSpeed) {
  Headless h;
  auto content = content::load_content(content::default_data_dir());
  ASSERT_TRUE(content->problems.empty());
  engine::SceneObject& city = content::build_city(h.eng.active_scene(), *content);
  auto* traffic = city.find_child("Traffic")->get_component<kit::Traffic>();
  h.eng.tick(1.0f / 60.0f);  // the traffic spawns its cars as it starts
  const std::vector<content::TrafficLoop>& loops = content->city.traffic;
  ASSERT_EQ(traffic->lanes.size(), loops.size());
  std::vector<float> speeds;
  for (const content::TrafficLoop& loop : loops) speeds.push_back(loop.speed_kmh);
  // With a single speed throughout, a builder that gave every lane the first loop's speed would
  // still pass, so the data must hold at least two.
  ASSERT_GT(std::set<float>(speeds.begin(), speeds.end()).size(), 1u) << "the data should hold different speeds";
  // The traffic keeps its cars in one flat list, in loop order, so this index runs on across the
  // loops. With loops of 3 and 2 cars, the first owns cars 0 to 2 and the second cars 3 and 4.
  std::size_t car = 0;
  for (std::size_t l = 0; l < loops.size(); ++l) {
    SCOPED_TRACE(loops[l].name);
    EXPECT_FLOAT_EQ(traffic->lanes[l].speed_kmh, loops[l].speed_kmh);
    for (int n = 0; n < loops[l].cars; ++n, ++car) {
      ASSERT_LT(car, traffic->cars().size());
      const auto* driver = traffic->cars()[car]->object().get_component<kit::AiDriver>();
      EXPECT_FLOAT_EQ(driver->settings.target_speed_kmh, loops[l].speed_kmh) << "car " << n;
    }
  }
  // The index has now counted every car the data asks for, so a larger list would mean extra cars
  // were spawned.
  EXPECT_EQ(car, traffic->cars().size());
}

TEST(CityPrefab, LevelContainerTrafficAndChains) {
  Headless h;
  auto content = content::load_content(content::default_data_dir());
  ASSERT_TRUE(content->problems.empty());
  engine::SceneObject& city = content::build_city(h.eng.active_scene(), *content);
  ASSERT_GE(city.child_count(), 2u);
  // The levels container is found by position, not by name, so it must stay the city's first
  // child, with the traffic second.
  engine::SceneObject* levels = city.child(0);
  ASSERT_EQ(levels->child_count(), 31u);
  EXPECT_EQ(city.child(1)->name, "Traffic");
  for (std::size_t n = 0; n < levels->child_count(); ++n) {
    engine::SceneObject* level = levels->child(n);
    // All the levels are built into the same city, so each has to start switched off. The elements
    // of its chain start off too.
    EXPECT_FALSE(level->active_self());
    auto* cp = level->get_component<game::CityLevelCP>();
    ASSERT_NE(cp, nullptr) << n;
    ASSERT_NE(cp->spawnPos, nullptr);
    ASSERT_NE(cp->CheckPointParent, nullptr);
    EXPECT_FALSE(cp->missions.empty());
    engine::SceneObject& chain = cp->CheckPointParent->owner();
    ASSERT_GT(chain.child_count(), 0u);
    for (std::size_t e = 0; e < chain.child_count(); ++e) {
      engine::SceneObject* el = chain.child(e);
      EXPECT_FALSE(el->active_self());
      // The element's name decides which checks apply. Anything that is neither a CheckPoint nor a
      // ParkSpot is taken for the race finish.
      if (el->name.find("CheckPoint") != std::string::npos) {
        EXPECT_EQ(el->find_child("Volume")->tag, "cp");
      } else if (el->name.find("ParkSpot") != std::string::npos) {
        engine::SceneObject* marking = el->find_child("Marking");
        ASSERT_NE(marking, nullptr);
        // Each corner's name doubles as its tag. The colliders are triggers, so they report a car
        // over them without blocking it.
        for (const char* corner : {"FR", "FL", "RR", "RL"}) {
          engine::SceneObject* c = marking->find_child(corner);
          ASSERT_NE(c, nullptr);
          EXPECT_EQ(c->tag, corner);
          EXPECT_TRUE(c->get_component<engine::BoxCollider>()->is_trigger);
        }
      } else {
        EXPECT_EQ(el->find_child("Volume")->tag, "RaceFinish");
      }
    }
    if (cp->isAI) {
      ASSERT_TRUE(cp->AIVehicle) << n;
      EXPECT_NE(cp->AIVehicle->object().get_component<kit::VehicleAudio>(), nullptr) << n << ": the rival is heard";
      // The light bar marks the patrol car: a model built for the player must have one, as a later
      // test checks, while a rival must not.
      EXPECT_EQ(cp->AIVehicle->object().find_descendant("LightBar"), nullptr) << n << ": the rival is a civilian car";
    }
  }
}

// At night no car park lies in the dark: a lamp's pool of light reaches every spot of every level in
// a parking lot, the police station's yard or the garages' yard.
// And the lit windows sit flat on their own facade, off the window band, never round its corners.
TEST(CityPrefab, EveryParkSpotLiesInALampsPoolAndLitWindowsKeepToTheirFacades) {
  Headless h;
  auto content = content::load_content(content::default_data_dir());
  engine::SceneObject& city = content::build_city(h.eng.active_scene(), *content);
  std::vector<glm::vec4> pools;  // centre, radius
  // LightPool and LitWindows objects occur many times and at different depths, so the whole tree
  // is walked with an explicit stack.
  std::vector<engine::SceneObject*> stack{&city};
  std::vector<engine::SceneObject*> windows;
  while (!stack.empty()) {
    engine::SceneObject* o = stack.back();
    stack.pop_back();
    if (o->name == "LightPool") {
      // The radius is half the width of the mesh's own bounds. It leaves out the object's scale,
      // so it holds for pools built at scale one.
      const float radius = o->get_component<engine::MeshRenderer>()->mesh->bounds().size().x * 0.5f;
      pools.emplace_back(o->transform().position(), radius);
    }
    if (o->name == "LitWindows") windows.push_back(o);
    for (std::size_t i = 0; i < o->child_count(); ++i) stack.push_back(o->child(i));
  }
  engine::SceneObject* levels = city.child(0);
  int spots = 0;
  for (std::size_t n = 0; n < levels->child_count(); ++n) {
    engine::SceneObject& chain = levels->child(n)->get_component<game::CityLevelCP>()->CheckPointParent->owner();
    for (std::size_t e = 0; e < chain.child_count(); ++e) {
      engine::SceneObject* el = chain.child(e);
      if (el->name.find("ParkSpot") == std::string::npos) continue;
      const glm::vec3 at = el->transform().position();
      const content::StreetGrid& g = content->city.grid;
      const bool in_car_park = std::any_of(content->city.blocks.begin(), content->city.blocks.end(), [&](const auto& b) {
        // The block centre is a ground-plane point: its y is the world z.
        const glm::vec2 c = g.block_centre(b.i, b.j);
        const bool yard = b.kind == content::BlockKind::parking_lot || b.kind == content::BlockKind::police_station ||
                          b.kind == content::BlockKind::garages;
        // A spot belongs to the block when it lies within half a block of the centre on both axes.
        // Spots along the streets or in other kinds of block are skipped.
        return yard && std::abs(at.x - c.x) < g.block_size_m * 0.5f && std::abs(at.z - c.y) < g.block_size_m * 0.5f;
      });
      if (!in_car_park) continue;
      ++spots;
      // The large start value makes a spot fail if the city has no pools at all.
      float nearest = 1e9f;
      // How far out into the nearest pool, as a share of its radius (it fades out toward 1).
      for (glm::vec4 p : pools) nearest = std::min(nearest, glm::length(glm::vec2(p.x - at.x, p.z - at.z)) / p.w);
      // Distance is measured on the ground and divided by each pool's radius. In a pool of radius
      // 6 m, a spot 3 m out scores 0.5 and passes, while one 4.8 m out scores 0.8 and fails.
      EXPECT_LE(nearest, 0.75f) << "level " << n << " spot " << e << " at " << at.x << ", " << at.z;
    }
  }
  // Guards against a filter that skips nearly every spot, which would let the loop above pass
  // without testing much.
  EXPECT_GT(spots, 10);
  ASSERT_FALSE(windows.empty());
  for (engine::SceneObject* w : windows) {
    // The pane positions are compared directly with the parent building's half size, which relies
    // on the windows object and the collider sharing the building's centre.
    const glm::vec3 half = w->parent()->get_component<engine::BoxCollider>()->size * 0.5f;
    const engine::Mesh& m = *w->get_component<engine::MeshRenderer>()->mesh;
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      const glm::vec3 p = m.positions[i], n = m.normals[i];
      // The normal tells which facade a pane is on. One facing along x gives out = 0 and across =
      // 2, and one facing along z gives out = 2 and across = 0.
      const int out = std::abs(n.x) > 0.5f ? 0 : 2, across = 2 - out;
      // With a half size of 10 m, a vertex at -10.06 stands 0.06 m proud and passes. The absolute
      // value lets one test serve both opposite facades.
      EXPECT_GE(std::abs(p[out]) - half[out], 0.05f) << "a pane clear of its window band";
      EXPECT_LT(std::abs(p[across]), half[across]) << "a pane within its facade";
    }
  }
}

// The second number of each curve point is the torque. An empty curve gives 0.
float peak_torque_nm(const kit::VehicleSettings& s) {
  float peak = 0.0f;
  for (const auto& point : s.torque_curve) peak = std::max(peak, point.second);
  return peak;
}

// The data's handling is the kit's tune in its own units: each car's numbers reach its settings as
// they stand, and retuning one car leaves every other car's settings as they were.
TEST(VehiclePrefab, EachCarsHandlingIsItsOwnInTheKitsUnits) {
  auto content = content::load_content(content::default_data_dir());
  ASSERT_TRUE(content->problems.empty());
  // A copy, so that the retuning further down leaves the loaded catalogue as it was.
  std::vector<content::VehicleData> cars = content->catalogue.vehicles;
  ASSERT_GE(cars.size(), 2u);
  std::vector<kit::VehicleSettings> before;
  for (const content::VehicleData& v : cars) {
    SCOPED_TRACE(v.name);
    const kit::VehicleSettings s = content::vehicle_settings(v);
    const content::Handling& h = v.handling;
    // The torque reaches the settings as a curve rather than a single number, so its peak is what
    // must equal the data's figure.
    EXPECT_FLOAT_EQ(peak_torque_nm(s), h.engine_torque_nm);
    EXPECT_FLOAT_EQ(s.brake_torque_nm, h.brake_torque_nm);
    EXPECT_FLOAT_EQ(s.tyre_grip, h.tyre_grip);
    EXPECT_FLOAT_EQ(s.suspension_stiffness, h.suspension_stiffness);
    EXPECT_FLOAT_EQ(s.suspension_damping, h.suspension_damping);
    EXPECT_FLOAT_EQ(s.suspension_compression, h.suspension_compression);
    EXPECT_EQ(s.validate(), "");
    // Stored in car order, so before[i] always belongs to cars[i].
    before.push_back(s);
  }
  // A reference into the copied list, so the scaling below changes cars[0] itself. Settings made
  // before this point are separate values and keep the old numbers.
  content::Handling& first = cars[0].handling;
  first.engine_torque_nm *= 1.5f;
  first.brake_torque_nm *= 0.5f;
  first.tyre_grip *= 2.0f;
  first.suspension_stiffness *= 1.2f;
  first.suspension_damping *= 1.2f;
  first.suspension_compression *= 1.2f;
  EXPECT_FLOAT_EQ(peak_torque_nm(content::vehicle_settings(cars[0])), first.engine_torque_nm);
  // Starts at 1 to pass over the retuned car. The comparisons are exact, since unchanged input
  // must give identical settings; a tune shared between cars would show up here.
  for (std::size_t i = 1; i < cars.size(); ++i) {
    const kit::VehicleSettings s = content::vehicle_settings(cars[i]);
    EXPECT_EQ(s.torque_curve, before[i].torque_curve) << cars[i].name;
    EXPECT_EQ(s.brake_torque_nm, before[i].brake_torque_nm) << cars[i].name;
    EXPECT_EQ(s.tyre_grip, before[i].tyre_grip) << cars[i].name;
  }
}

TEST(VehiclePrefab, EveryVehicleHasRimsSpoilersSensorAndLights) {
  Headless h;
  auto content = content::load_content(content::default_data_dir());
  const auto& cat = content->catalogue;
  for (int i = 0; i < static_cast<int>(cat.vehicles.size()); ++i) {
    // The cars stand 6 m apart along x in one scene, so vehicle 2 is at x = 12 and they do not
    // pile up on each other.
    engine::SceneObject& car = content::build_vehicle_model(h.eng.active_scene(), cat, i, content::VehicleRole::player,
                                                            {i * 6.0f, 1.0f, 0.0f}, 0.0f);
    auto* controller = car.get_component<kit::VehicleController>();
    ASSERT_NE(controller, nullptr);
    for (const auto& wheel : controller->wheels) {
      ASSERT_TRUE(wheel.model);
      // Every wheel carries a model of each rim in the catalogue, so adding a rim to the data must
      // add a child to all the wheels.
      EXPECT_EQ(wheel.model->child_count(), cat.rims.size());
    }
    engine::SceneObject* spoilers = car.find_descendant("Spoilers");
    ASSERT_NE(spoilers, nullptr);
    EXPECT_EQ(spoilers->child_count(), cat.spoilers.size());
    // These parts are looked up at any depth, so they may be regrouped under other objects but not
    // renamed.
    for (const char* part : {"Sensor", "HeadLights", "BrakeFlare", "ReverseFlare", "LightBar"}) {
      EXPECT_NE(car.find_descendant(part), nullptr) << part;
    }
    EXPECT_EQ(car.tag, "Player");
  }
}

// The reversing lamps are part of each rear cluster, level with the red lenses at the car's tail, and
// the tail lamps carry a glow of their own that lights after dark.
TEST(VehiclePrefab, ReversingLampsSitInTheRearClustersAndTailLampsGlowAtNight) {
  Headless h;
  auto content = content::load_content(content::default_data_dir());
  const auto& cat = content->catalogue;
  for (int i = 0; i < static_cast<int>(cat.vehicles.size()); ++i) {
    engine::SceneObject& car = content::build_vehicle_model(h.eng.active_scene(), cat, i, content::VehicleRole::player,
                                                            {i * 6.0f, 1.0f, 0.0f}, 0.0f);
    const std::string name = cat.vehicles[static_cast<std::size_t>(i)].name;
    engine::SceneObject* tails = car.find_descendant("TailLights");
    ASSERT_NE(tails, nullptr) << name;
    // One mesh holds the lenses of both sides, so the loop below has to separate them by the sign
    // of x.
    const engine::Mesh& lenses = *tails->get_component<engine::MeshRenderer>()->mesh;
    for (const char* lamp : {"ReverseL", "ReverseR"}) {
      engine::SceneObject* reverse = car.find_descendant(lamp);
      ASSERT_NE(reverse, nullptr) << name;
      const glm::vec3 at = reverse->transform().local_position;
      const engine::Bounds shine = reverse->get_component<engine::MeshRenderer>()->mesh->bounds();
      EXPECT_LE(shine.size().z, 0.02f) << name << " " << lamp << ": a flat glow on the lens, not a ball";
      // This side's red lens.
      engine::Bounds red{glm::vec3(1e9f), glm::vec3(-1e9f)};
      for (glm::vec3 p : lenses.positions) {
        // Keeps the vertices on the lamp's own side: a lamp at x = -0.6 takes those with negative
        // x. The box starts inside out, so the first vertex kept sets both its ends.
        if ((p.x < 0.0f) != (at.x < 0.0f)) continue;
        red.min = glm::min(red.min, p);
        red.max = glm::max(red.max, p);
      }
      // The glow's own extent round its centre overlaps the red lens: one cluster.
      const glm::vec3 lo = at + shine.min, hi = at + shine.max;
      // Two rectangles overlap when each begins before the other ends, on x and on y. Touching
      // edges count as overlap. Depth is left to the next check.
      EXPECT_TRUE(lo.x <= red.max.x && hi.x >= red.min.x && lo.y <= red.max.y && hi.y >= red.min.y)
          << name << " " << lamp;
      // The tail faces negative z, so the lens's smallest z is its outer face, and the lamp must
      // sit within 6 cm of it.
      EXPECT_NEAR(at.z, red.min.z, 0.06f) << name << " " << lamp;
    }
    engine::SceneObject* glow = tails->find_child("NightGlow");
    ASSERT_NE(glow, nullptr) << name;
    // Nothing is drawn here, so the material's flag stands as the evidence that the glow is for
    // night only.
    EXPECT_TRUE(glow->get_component<engine::MeshRenderer>()->material()->fields().night_only) << name;
  }
}

}  // namespace
