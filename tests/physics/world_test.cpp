/*
 * Runs small scenes through the physics world and checks the poses, velocities, query hits and
 * hook events that come out. A test builds a fresh fixture, adds boxes or a small object
 * hierarchy, advances by whole fixed steps and compares; the last one builds its own engine and
 * world to control which dies first. The expected numbers take 60 steps as one second and the
 * ground's top as y = 0, so a unit box at rest has its centre at 0.5. Recorded events are told
 * apart by a letter: 'e' for enter, 'x' for exit, 'c' for a collision.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/configurable_joint.h"
#include "tests/physics/physics_fixture.h"

namespace {

using test::HookRecorder;
using test::PhysicsFixture;

// The box has unit size, so its faces lie 0.5 from its centre. The reference belongs to the scene
// object and must not be used after that object is destroyed.
engine::RigidBody& dynamic_box(PhysicsFixture& f, const char* name, glm::vec3 pos, float mass = 10.0f) {
  engine::SceneObject& o = f.box(name, pos, {1, 1, 1});
  auto& rb = o.add_component<engine::RigidBody>();
  rb.mass = mass;
  return rb;
}

TEST(PhysicsWorld, BoxFallsAndRestsOnGroundWithInterpolatedPose) {
  PhysicsFixture f;
  f.ground();
  engine::RigidBody& rb = dynamic_box(f, "Crate", {0, 5, 0});
  f.step(1);
  const float y1 = rb.transform().position().y;
  EXPECT_LT(y1, 5.0f);
  // Halfway between the pose before the step (y = 5) and the one after it, so it must lie above y1
  // while the body falls.
  const glm::vec3 mid = rb.interpolated_position(0.5f);
  EXPECT_GT(mid.y, y1);
  f.step(180);
  EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.05f);
  EXPECT_LT(glm::length(rb.velocity()), 0.05f);
}

TEST(PhysicsWorld, DragIsPerSecondVelocityLoss) {
  PhysicsFixture f;
  engine::RigidBody& rb = dynamic_box(f, "Puck", {0, 10, 0});
  rb.use_gravity = false;
  rb.drag = 0.5f;
  f.step(1);
  rb.set_velocity({10, 0, 0});
  f.step(60);
  // A step multiplies the speed by 1 - 0.5 / 60, so 60 steps leave about 6.05 of the 10. Gravity
  // is off and nothing is touched, so drag alone changes the velocity.
  EXPECT_NEAR(rb.velocity().x, 10.0f * std::pow(1.0f - 0.5f / 60.0f, 60.0f), 0.05f);
}

TEST(PhysicsWorld, RaycastAndSphereCastReportColliderAndSkipTriggers) {
  PhysicsFixture f;
  f.box("Wall", {0, 1, 10}, {4, 2, 1});
  f.box("Volume", {0, 1, 5}, {4, 2, 1}, true);
  auto hit = f.world.raycast({0, 1, 0}, {0, 0, 1}, 50.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "Wall");
  // The wall is centred at z = 10 and 1 deep, so its near face is at 9.5. The trigger at z = 5
  // lies in front of it and has to be passed over.
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit->normal_ws.z, -1.0f, 1e-3f);
  engine::QueryFilter with_triggers;
  with_triggers.hit_triggers = true;
  EXPECT_EQ(f.world.raycast({0, 1, 0}, {0, 0, 1}, 50.0f, with_triggers)->object->name, "Volume");
  auto sweep = f.world.sphere_cast({0, 1, 0}, 0.5f, {0, 0, 1}, 50.0f);
  ASSERT_TRUE(sweep);
  // The distance is how far the sphere's centre travels: 9.5 to the face less the radius of 0.5.
  EXPECT_NEAR(sweep->distance, 9.0f, 0.05f);
  EXPECT_FALSE(f.world.raycast({0, 1, 0}, {0, 0, -1}, 50.0f));
}

TEST(PhysicsWorld, LayersThatDoNotCollideLetBodiesThrough) {
  PhysicsFixture f;
  f.ground().layer = 3;
  engine::RigidBody& rb = dynamic_box(f, "Ghost", {0, 2, 0});
  rb.object().layer = 4;
  f.world.set_layers_collide(3, 4, false);
  f.step(60);
  // One second of free fall from y = 2 ends near -2.9, while a body stopped by the ground would
  // stay at 0.5.
  EXPECT_LT(rb.transform().position().y, -1.0f);
}

TEST(PhysicsWorld, TriggerEnterExitAndExitOnDestroy) {
  PhysicsFixture f;
  engine::SceneObject& volume = f.box("Volume", {0, 0, 0}, {2, 2, 2}, true);
  auto& rec = volume.add_component<HookRecorder>();
  engine::RigidBody& falling = dynamic_box(f, "Ball", {0, 4, 0});
  auto& ball_rec = falling.object().add_component<HookRecorder>();
  f.step(90);  // falls through the volume
  // The volume spans y = -1 to 1, so the ball has left once its centre is below -1.5. That drop of
  // 5.5 takes about 64 steps, well within the 90.
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[0].kind, 'e');
  EXPECT_EQ(rec.events[0].other, "Ball");
  EXPECT_EQ(rec.events[1].kind, 'x');
  EXPECT_EQ(ball_rec.count('e'), 1);

  // A body destroyed inside still sends the exit.
  engine::RigidBody& resting = dynamic_box(f, "Resting", {0, 0, 0});
  // Without gravity the box stays at the volume's centre, so the exit below can come only from its
  // destruction.
  resting.use_gravity = false;
  f.step(2);
  EXPECT_EQ(rec.events.back().kind, 'e');
  resting.object().destroy();
  f.step(1);
  EXPECT_EQ(rec.events.back().kind, 'x');
  EXPECT_EQ(rec.events.back().other, "Resting");

  // Deactivating the trigger tells the body inside.
  engine::RigidBody& third = dynamic_box(f, "Third", {0, 0, 0});
  third.use_gravity = false;
  // The recorder sits on the body this time, because the volume is the side being switched off.
  auto& third_rec = third.object().add_component<HookRecorder>();
  f.step(2);
  volume.set_active(false);
  // No step runs between the switch and this check: the exit must arrive during set_active itself.
  ASSERT_FALSE(third_rec.events.empty());
  EXPECT_EQ(third_rec.events.back().kind, 'x');
  EXPECT_EQ(third_rec.events.back().other, "Volume");
}

// However an overlap ends without anything moving (either side switched off, or an ancestor of it),
// the side still running is told once, as a leave; switched on again in place, it is entered anew.
TEST(PhysicsWorld, SwitchingEitherSideOffInsideSendsOneExit) {
  enum class Off { trigger_object, trigger_parent, trigger_collider, body_object, body_collider };
  const Off cases[] = {Off::trigger_object, Off::trigger_parent, Off::trigger_collider, Off::body_object,
                       Off::body_collider};
  for (Off off : cases) {
    // A failure prints the case as its position in the enum, from 0 for trigger_object to 4 for
    // body_collider.
    SCOPED_TRACE(static_cast<int>(off));
    PhysicsFixture f;
    engine::SceneObject& gate = f.scene().create_object("Gate");
    // The volume hangs under Gate so that one case can switch off an ancestor and leave the
    // volume's own flag alone.
    engine::SceneObject& volume = gate.create_child("Volume");
    auto& volume_box = volume.add_component<engine::BoxCollider>();
    volume_box.size = {2, 2, 2};
    volume_box.is_trigger = true;
    auto& volume_rec = volume.add_component<HookRecorder>();
    // The car: a body with its collider on a child, as the vehicles are built.
    engine::SceneObject& car = f.scene().create_object("Car");
    engine::SceneObject& shell = car.create_child("Shell");
    auto& shell_box = shell.add_component<engine::BoxCollider>();
    shell_box.size = {1, 1, 1};
    auto& rb = car.add_component<engine::RigidBody>();
    rb.use_gravity = false;
    auto& car_rec = car.add_component<HookRecorder>();
    f.step(2);
    ASSERT_EQ(car_rec.count('e'), 1);
    ASSERT_EQ(volume_rec.count('e'), 1);
    const bool trigger_side = off == Off::trigger_object || off == Off::trigger_parent || off == Off::trigger_collider;
    // Despite its name it applies the state passed in: false switches the chosen side off, true
    // switches it back on.
    auto switch_off = [&](bool on) {
      switch (off) {
        case Off::trigger_object: volume.set_active(on); break;
        case Off::trigger_parent: gate.set_active(on); break;
        case Off::trigger_collider: volume_box.set_enabled(on); break;
        case Off::body_object: car.set_active(on); break;
        case Off::body_collider: shell_box.set_enabled(on); break;
      }
    };
    switch_off(false);
    // Several steps, so that an exit sent again on a later step would show up in the count.
    f.step(3);
    // The recorder on the side that was switched off is not checked; the one on the other side
    // must hear of the change.
    const HookRecorder& running = trigger_side ? car_rec : volume_rec;
    EXPECT_EQ(running.count('x'), 1);
    EXPECT_EQ(running.events.back().kind, 'x');
    switch_off(true);
    f.step(3);
    EXPECT_EQ(running.count('e'), 2) << "entered again once switched back on";
    EXPECT_EQ(running.count('x'), 1);
  }
}

TEST(PhysicsWorld, CompoundChildColliderReportsToBodyObject) {
  PhysicsFixture f;
  f.ground();
  engine::SceneObject& root = f.scene().create_object("Cart");
  root.transform().set_position({0, 3, 0});
  engine::SceneObject& bumper = root.create_child("Bumper");
  // The bumper is 0.5 high and centred 0.25 below the root, so its bottom is 0.5 below the root.
  // That is why the cart comes to rest with its root at y = 0.5.
  bumper.transform().local_position = {0, -0.25f, 0};
  bumper.add_component<engine::BoxCollider>().size = {1, 0.5f, 1};
  auto& rb = root.add_component<engine::RigidBody>();
  rb.mass = 5.0f;
  auto& rec = root.add_component<HookRecorder>();
  f.step(90);
  ASSERT_EQ(rec.count('c'), 1);
  EXPECT_EQ(rec.events[0].other, "Ground");
  EXPECT_EQ(rec.events[0].this_collider, "Bumper");
  // The cart drops 2.5 before it touches, which gives about 7 units a second downwards. The
  // recorded value must be the speed from before the contact stopped it.
  EXPECT_LT(rec.collisions[0].relative_velocity.y, -5.0f);
  EXPECT_NEAR(root.transform().position().y, 0.5f, 0.05f);
}

TEST(PhysicsWorld, KinematicBodyFollowsTransformAndPushes) {
  PhysicsFixture f;
  f.ground();
  engine::RigidBody& pusher = dynamic_box(f, "Pusher", {-3, 0.5f, 0});
  pusher.is_kinematic = true;
  engine::RigidBody& crate = dynamic_box(f, "Crate", {0, 0.5f, 0}, 1.0f);
  f.step(10);
  for (int i = 0; i < 120; ++i) {
    // The pusher is moved through its transform, a little before each step: 120 moves of 0.05
    // carry it from x = -3 to 3. The tight tolerance below shows that the crate does not hold it
    // back.
    pusher.transform().translate({0.05f, 0, 0});
    f.step(1);
  }
  EXPECT_NEAR(pusher.transform().position().x, 3.0f, 1e-3f);
  EXPECT_GT(crate.transform().position().x, 3.0f);
}

TEST(PhysicsWorld, JointConnectedAnchorPosesPart) {
  PhysicsFixture f;
  engine::SceneObject& car = f.scene().create_object("Car");
  engine::SceneObject& shell = car.create_child("Shell");
  auto& joint = shell.add_component<engine::ConfigurableJoint>();
  // Shell has no rigid body here, so the joint acts by writing the part's local position. Changing
  // the anchor later must move the part again on the next step.
  joint.connected_anchor = {0, -0.15f, 0};
  f.step(1);
  EXPECT_NEAR(shell.transform().local_position.y, -0.15f, 1e-6f);
  joint.connected_anchor = {0, -0.025f, 0};
  f.step(1);
  EXPECT_NEAR(shell.transform().local_position.y, -0.025f, 1e-6f);
}

TEST(PhysicsWorld, JointHoldsBodyAtConnectedAnchor) {
  PhysicsFixture f;
  engine::RigidBody& hanging = dynamic_box(f, "Lamp", {0, 5, 0}, 2.0f);
  auto& joint = hanging.object().add_component<engine::ConfigurableJoint>();
  // The anchor is the lamp's starting point. Unheld, the lamp would fall almost 20 units in these
  // two seconds.
  joint.connected_anchor = {0, 5, 0};
  f.step(120);
  EXPECT_NEAR(hanging.transform().position().y, 5.0f, 0.05f);
}

TEST(PhysicsWorld, BadInputDisablesTheObjectWithALogLine) {
  struct Case {
    const char* name;
    void (*spoil)(engine::RigidBody&);
    const char* log;
  };
  const Case cases[] = {
      {"zero mass", [](engine::RigidBody& rb) { rb.mass = 0.0f; }, "mass must be > 0"},
      {"nan mass", [](engine::RigidBody& rb) { rb.mass = std::nanf(""); }, "mass must be > 0"},
      {"nan position", [](engine::RigidBody& rb) { rb.transform().local_position.x = std::nanf(""); }, "not finite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::set_log_quiet(true);
    // The recent log outlives a fixture, so it is emptied for each case; otherwise the line from
    // zero mass would also satisfy the NaN mass case.
    engine::clear_recent_log();
    PhysicsFixture f;
    f.ground();
    engine::RigidBody& rb = dynamic_box(f, "Bad", {0, 2, 0});
    engine::RigidBody& good = dynamic_box(f, "Good", {3, 2, 0});
    // The body runs normally for two steps first, so the bad value reaches a body already in the
    // simulation.
    f.step(2);
    c.spoil(rb);
    f.step(60);
    EXPECT_FALSE(rb.object().active_self());
    EXPECT_TRUE(engine::log_contains(c.log));
    // The neighbour must still fall and land, which shows that one bad body does not spoil the
    // rest of the world.
    EXPECT_NEAR(good.transform().position().y, 0.5f, 0.05f);
  }
  engine::SceneObject* bad_box = nullptr;
  {
    PhysicsFixture f;
    // A box with no height is bad from the start and must be switched off by the first step.
    bad_box = &f.box("Flat", {0, 0, 0}, {1, 0, 1});
    f.step(1);
    EXPECT_FALSE(bad_box->active_self());
  }
  engine::set_log_quiet(false);
}

TEST(PhysicsWorld, WorldMayDieBeforeTheScene) {
  engine::Engine engine;
  engine::SceneObject* crate = nullptr;
  {
    // The world is declared inside the block, so it is destroyed at the closing brace while the
    // engine, the scene and the crate's components live on.
    engine::PhysicsWorld world(engine);
    world.attach();
    crate = &engine.active_scene().create_object("Crate");
    crate->add_component<engine::BoxCollider>();
    crate->add_component<engine::RigidBody>();
    engine.tick(engine::Time::kFixedStep);
  }
  EXPECT_EQ(engine.get<engine::PhysicsWorld>(), nullptr);
  // The crate still has its collider and body here. Ticking, destroying it and ticking again must
  // all work with no world to talk to.
  engine.tick(engine::Time::kFixedStep);
  crate->destroy();
  engine.tick(engine::Time::kFixedStep);
}

}  // namespace
