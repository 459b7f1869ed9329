// Cost of one fixed step of a city block: 400 static boxes, the player car, one AI car, traffic and
// eight trigger volumes. Our world (engine tick with physics, car controllers, AI and traffic) beside
// the same world built directly in Bullet, in the same run.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "kit/ai_driver.h"
#include "kit/traffic.h"
#include "kit/vehicle_builder.h"
#include "kit/vehicle_controller.h"

namespace {

constexpr int kGrid = 20;        // 20 x 20 = 400 buildings
constexpr float kPitch = 16.0f;  // block spacing, m
constexpr float kRoad = 8.0f;    // road centre offset from a block centre

// Lies midway between block centres: junction(1, 1) is (24, 0, 24), between the blocks at 16 and
// 32.
glm::vec3 junction(int a, int b) { return {a * kPitch + kRoad, 0.0f, b * kPitch + kRoad}; }

// Four corners, without repeating the first at the end: loop(4, 4, 6, 6) runs (72, 72), (72, 168),
// (168, 168), (168, 72) in x and z.
std::vector<glm::vec3> loop(int a, int b, int w, int h) {
  return {junction(a, b), junction(a, b + h), junction(a + w, b + h), junction(a + w, b)};
}

// The world is declared last, so it is destroyed before the engine and input it works with.
struct OurCity {
  engine::Engine engine;
  engine::Input input;
  std::unique_ptr<engine::PhysicsWorld> world;

  OurCity(int traffic_cars, bool merge) {
    engine::PhysicsSettings settings;
    settings.merge_static_colliders = merge;
    world = std::make_unique<engine::PhysicsWorld>(engine, settings);
    engine.provide<engine::Input>(&input);
    world->attach();
    engine::Scene& s = engine.active_scene();
    engine::SceneObject& city = s.create_object("City");
    auto& ground = city.create_child("Ground");
    // One metre thick and centred at -0.5, so its top is at y = 0.
    ground.transform().set_position({150, -0.5f, 150});
    ground.add_component<engine::BoxCollider>().size = {400, 1, 400};
    for (int i = 0; i < kGrid; ++i) {
      for (int j = 0; j < kGrid; ++j) {
        auto& b = city.create_child("Block");
        b.transform().set_position({i * kPitch, 4.0f, j * kPitch});
        // Eight metres high and centred at y = 4, a block stands on the ground. Ten metres wide at
        // a pitch of 16, it leaves a street of 6 m.
        b.add_component<engine::BoxCollider>().size = {10, 8, 10};
      }
    }
    for (int t = 0; t < 8; ++t) {
      auto& v = s.create_object("Spot");
      v.transform().set_position(junction(2 + t, 3) + glm::vec3(0, 1, 0));
      auto& c = v.add_component<engine::BoxCollider>();
      c.size = {3, 2, 5};
      c.is_trigger = true;
    }
    auto& player = kit::build_vehicle(s, kit::VehicleSettings{}, "Police", junction(1, 1) + glm::vec3(0, 0.6f, 0), 0);
    player.start_engine();
    auto& ai = kit::build_vehicle(s, kit::VehicleSettings{}, "Rival", junction(4, 4) + glm::vec3(0, 0.6f, 0), 0);
    ai.start_engine();
    ai.object().add_component<kit::AiDriver>().set_path(loop(4, 4, 6, 6), true);
    auto& group = s.create_object("Traffic");
    auto& traffic = group.add_component<kit::Traffic>();
    traffic.player = &player.object();
    // Three cars share a lane, so 12 cars make 4 lanes and 60 make 20; a remainder is dropped.
    // Lanes are laid out six to a row: lane 7 starts at junction (3, 6). The loops are 2 by 3
    // junctions at a spacing of 3 by 5, so they do not overlap.
    const int lanes = traffic_cars / 3;
    for (int l = 0; l < lanes; ++l) traffic.lanes.push_back({loop((l % 6) * 3, (l / 6) * 5 + 1, 2, 3), 3});
    // Sixty untimed steps let the cars drop onto their wheels and start moving before anything is
    // measured.
    for (int i = 0; i < 60; ++i) engine.tick(engine::Time::kFixedStep);
  }
};

// The same world in Bullet alone: static boxes, raycast vehicles pushed by a constant force, ghosts.
struct RawCity {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btGhostPairCallback ghost_callback;
  // Bullet takes half extents, so 5, 4, 5 is the same 10 x 8 x 10 block as in OurCity. The ground
  // and the spots are halved likewise; change both cities together or the comparison no longer
  // holds.
  btBoxShape block{btVector3(5, 4, 5)};
  btBoxShape ground_shape{btVector3(200, 0.5f, 200)};
  btBoxShape chassis_box{btVector3(0.9f, 0.45f, 2.3f)};
  btBoxShape spot_shape{btVector3(1.5f, 1, 2.5f)};
  // Bullet keeps raw pointers to these objects. Holding each by unique_ptr keeps its address fixed
  // while the vectors grow.
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btCompoundShape>> compounds;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btDefaultVehicleRaycaster>> raycasters;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
  std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;

  explicit RawCity(int cars) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Without this callback Bullet does not fill the ghosts' overlap lists, and the count read in
    // step() would stay 0.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghost_callback);
    auto add_static = [&](btCollisionShape* shape, btVector3 at) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shape);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
      // The XOR clears the static bit from the mask, so the buildings and the ground never form
      // pairs with one another.
      world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      statics.push_back(std::move(o));
    };
    add_static(&ground_shape, btVector3(150, -0.5f, 150));
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j) add_static(&block, btVector3(i * kPitch, 4, j * kPitch));
    for (int t = 0; t < 8; ++t) {
      auto g = std::make_unique<btPairCachingGhostObject>();
      g->setCollisionShape(&spot_shape);
      const glm::vec3 p = junction(2 + t, 3);
      g->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, 1, p.z)));
      // Cars drive through the spot, but the overlap is still recorded.
      g->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(g.get(), btBroadphaseProxy::SensorTrigger,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      ghosts.push_back(std::move(g));
    }
    btRaycastVehicle::btVehicleTuning tuning;
    for (int c = 0; c < cars; ++c) {
      auto shape = std::make_unique<btCompoundShape>();
      // The box sits 0.3 m above and 0.1 m behind the body's origin, which is its centre of mass.
      // The low centre makes the car harder to tip over.
      shape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, -0.1f)), &chassis_box);
      btVector3 inertia;
      // Bullet treats zero inertia as infinite, so without this the car could not rotate.
      shape->calculateLocalInertia(1450, inertia);
      const glm::vec3 p = junction((c % 6) * 3, (c / 6) * 5 + 1);
      auto body = std::make_unique<btRigidBody>(1450, nullptr, shape.get(), inertia);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, 0.95f, p.z + (c % 3) * 12.0f)));
      // A sleeping car would drop out of the solver's work and make the step look cheaper.
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get());
      auto rc = std::make_unique<btDefaultVehicleRaycaster>(&world);
      auto v = std::make_unique<btRaycastVehicle>(tuning, body.get(), rc.get());
      // Right is x, up is y and forward is z, which the wheel positions below rely on.
      v->setCoordinateSystem(0, 1, 2);
      for (int w = 0; w < 4; ++w) {
        // Wheels 0 and 1 are the front pair, 2 and 3 the rear; odd ones are on the +x side. The
        // wheelbase is 1.28 + 1.42 = 2.70 m. step() steers and drives by these indices.
        const btVector3 at(w % 2 ? 0.78f : -0.78f, 0.15f, w < 2 ? 1.28f : -1.42f);
        v->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.32f, 0.34f, tuning, w < 2);
      }
      for (int w = 0; w < 4; ++w) {
        btWheelInfo& wi = v->getWheelInfo(w);
        wi.m_suspensionStiffness = 35;
        wi.m_wheelsDampingCompression = 2.6f;
        wi.m_wheelsDampingRelaxation = 4.4f;
        wi.m_frictionSlip = 1.3f;
        wi.m_rollInfluence = 0.08f;
      }
      // As an action, the vehicle is updated inside each world step; otherwise its suspension and
      // engine forces would never reach the body.
      world.addAction(v.get());
      compounds.push_back(std::move(shape));
      bodies.push_back(std::move(body));
      raycasters.push_back(std::move(rc));
      vehicles.push_back(std::move(v));
    }
    for (int i = 0; i < 60; ++i) step();
  }
  void step() {
    for (auto& v : vehicles) {
      const float speed = v->getCurrentSpeedKmHour();
      // The rear wheels push only below 30 km/h and then the car coasts, so the speed hovers
      // around that value. The force and steering must be set before the world steps.
      v->applyEngineForce(speed < 30 ? 1500.0f : 0.0f, 2);
      v->applyEngineForce(speed < 30 ? 1500.0f : 0.0f, 3);
      v->setSteeringValue(0.05f, 0);
      v->setSteeringValue(0.05f, 1);
    }
    // With zero substeps allowed, Bullet advances once by exactly the time passed in, with no
    // accumulating or splitting, so one call is one fixed step.
    world.stepSimulation(engine::Time::kFixedStep, 0, engine::Time::kFixedStep);
    // Triggers: read each ghost's overlaps, as a game would.
    int overlapping = 0;
    for (auto& g : ghosts) overlapping += g->getNumOverlappingObjects();
    // Keeps the compiler from dropping the overlap reads as unused work.
    benchmark::DoNotOptimize(overlapping);
  }
};

void BM_OurCityStep(benchmark::State& state) {
  // Building the city and its warm-up happen before the timed loop. The second argument switches
  // the merging of static colliders.
  OurCity city(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) city.engine.tick(engine::Time::kFixedStep);
  state.SetLabel(state.range(1) ? "static compounds" : "static bodies");
}

void BM_RawBulletCityStep(benchmark::State& state) {
  // The two extra cars stand for the player and the rival: argument 12 gives 14 vehicles, as in
  // OurCity.
  RawCity city(static_cast<int>(state.range(0)) + 2);
  for (auto _ : state) city.step();
}

BENCHMARK(BM_OurCityStep)->Args({12, 0})->Args({12, 1})->Args({60, 0})->Args({60, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletCityStep)->Arg(12)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
