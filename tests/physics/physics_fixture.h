/*
 * Builds a bare engine for physics tests and records the callbacks an object gets. The fixture
 * registers the input and attaches the world on construction, so a test only creates objects
 * through it and then ticks whole fixed steps. The recorder sits as a component on a body or
 * trigger and appends its hooks to one list, so a test can check their order as well as their
 * number.
 */
#pragma once
// A headless engine with input and a physics world, stepped at the fixed rate.
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace test {

struct PhysicsFixture {
  explicit PhysicsFixture(engine::PhysicsSettings settings = {}) : world(engine, settings) {
    engine.provide<engine::Input>(&input);
    world.attach();
  }
  engine::Scene& scene() { return engine.active_scene(); }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(engine::Time::kFixedStep);
  }
  engine::SceneObject& box(const char* name, glm::vec3 position, glm::vec3 size, bool trigger = false) {
    engine::SceneObject& o = scene().create_object(name);
    o.transform().set_position(position);
    auto& c = o.add_component<engine::BoxCollider>();
    c.size = size;
    c.is_trigger = trigger;
    return o;
  }
  // The centre is at y = -0.5 and the box is 1 high, so the top face lies at y = 0.
  engine::SceneObject& ground(float size = 800.0f) { return box("Ground", {0, -0.5f, 0}, {size, 1, size}); }

  // The world is constructed from the engine, so the engine must stay declared above it.
  // Destruction runs in reverse, which ends the world first.
  engine::Engine engine;
  engine::Input input;
  engine::PhysicsWorld world;
};

// Records the hooks an object receives.
struct HookRecorder : engine::Component {
  struct Event {
    char kind;  // 'e' enter, 'x' exit, 'c' collision
    std::string other;
    std::string this_collider;
  };
  std::vector<Event> events;
  std::vector<engine::CollisionInfo> collisions;
  // A null collider gives an empty name, so the event is still recorded.
  static std::string name_of(engine::Component* c) { return c ? c->object().name : ""; }
  void on_trigger_enter(const engine::TriggerContact& t) override {
    events.push_back({'e', name_of(t.other_collider), name_of(t.this_collider)});
  }
  void on_trigger_exit(const engine::TriggerContact& t) override {
    events.push_back({'x', name_of(t.other_collider), name_of(t.this_collider)});
  }
  void on_collision_begin(const engine::CollisionInfo& info) override {
    events.push_back({'c', info.other ? info.other->name : "",
                      name_of(info.contacts.empty() ? nullptr : info.contacts[0].this_collider)});
    collisions.push_back(info);
  }
  int count(char kind) const {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind;
    return n;
  }
};

}  // namespace test
