// One physics step: apply the components' fields, step Bullet once, write poses back, and turn
// Bullet's contact manifolds into trigger and collision hooks.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/detail/bullet_world.h"

namespace engine::detail {

namespace {

// RigidBody::drag is a per-second loss (v *= 1 - drag * dt); Bullet damps by (1 - d)^dt.
float damping_for(float drag, float dt) {
  // Written as !(drag > 0) so that NaN takes the early exit too. dt is checked because it is the
  // divisor below.
  if (!(drag > 0.0f) || dt <= 0.0f) return 0.0f;
  const float keep = 1.0f - drag * dt;
  // A step that would lose the whole speed or more, such as drag 60 with dt 0.02 (keep = -0.2),
  // becomes full damping. pow of a negative base with a fractional exponent would give NaN.
  if (keep <= 0.0f) return 1.0f;
  // The exponent undoes Bullet's own: drag 1 and dt 0.02 give keep 0.98, and 0.98^50 is about
  // 0.364, so the damping is about 0.636. Bullet then multiplies by 0.364^0.02, which is 0.98
  // again.
  return 1.0f - std::pow(keep, 1.0f / dt);
}

// Bullet keeps contact points that are still slightly apart. Collisions count up to this gap,
// while triggers need real overlap (a distance below zero).
constexpr float kTouchDistance = 0.01f;

// A hook may add, remove or disable components, so the list is copied into Refs first and each
// entry is checked again just before its call. A component added by a hook is not called in this
// round.
void send_to(SceneObject& target, const std::function<void(Component&)>& call) {
  std::vector<Ref<Component>> list;
  list.reserve(target.components().size());
  for (const auto& c : target.components()) list.emplace_back(c.get());
  for (Ref<Component>& r : list) {
    Component* c = r.get();
    if (c && c->active_and_enabled()) call(*c);
  }
}

}  // namespace

// Carries component changes over to Bullet. The *_applied and written_* fields hold what was last
// handed over, so a difference means the component has changed since. Bodies come before joints
// because joint frames depend on com_applied and generation, which rebuild_body may change here.
void WorldImpl::pre_step(float dt) {
  for (auto& bp : bodies_) {
    BodyState& b = *bp;
    if (!b.in_world) continue;
    RigidBody& rb = *b.rb;
    btRigidBody& body = *b.body;
    // Child shapes and joint frames are stored relative to the centre of mass, so moving it needs
    // a full rebuild. The rebuild also resets mass_applied, which leads into the block below.
    if (rb.centre_of_mass() != b.com_applied) rebuild_body(b);
    const bool flags_changed = rb.is_kinematic != b.kinematic_applied || rb.use_gravity != b.gravity_applied;
    if (rb.mass != b.mass_applied || flags_changed) {
      // The test is worded so that a NaN mass fails as well. Kinematic bodies are exempt because
      // Bullet is given zero mass for them.
      if (!rb.is_kinematic && !(rb.mass > 0.0f && std::isfinite(rb.mass))) {
        refuse(rb.object(), "rigid body mass must be > 0");
        continue;
      }
      // The body is taken out and added again because Bullet decides when a body is added whether
      // to treat it as static.
      dynamics_->removeRigidBody(&body);
      if (rb.is_kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // setMassProps with zero mass marks the body as static, so the flags are corrected after
        // that call and not before it.
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setActivationState(DISABLE_DEACTIVATION);
      } else {
        btVector3 inertia(0, 0, 0);
        // A body without colliders has no shape to derive inertia from, so it gets that of a solid
        // sphere of radius 1: mass 10 gives 4 about each axis.
        if (!b.parts.empty()) b.compound->calculateLocalInertia(rb.mass, inertia);
        else inertia = btVector3(rb.mass, rb.mass, rb.mass) * 0.4f;
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(rb.mass, inertia);
        // setActivationState would be ignored on a body that is in DISABLE_DEACTIVATION, as one
        // that was kinematic until now is, so the state is forced.
        body.forceActivationState(rb.never_sleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
      }
      body.updateInertiaTensor();
      add_to_world(body, rb.object().layer, false);
      // Has to follow add_to_world, because addRigidBody gives a dynamic body the world's gravity,
      // and setMassProps, because Bullet stores gravity as a force scaled by the mass.
      body.setGravity(rb.use_gravity ? dynamics_->getGravity() : btVector3(0, 0, 0));
      b.mass_applied = rb.mass;
      b.kinematic_applied = rb.is_kinematic;
      b.gravity_applied = rb.use_gravity;
      b.drag_applied = -1.0f;
    }
    if (rb.drag != b.drag_applied || rb.angular_drag != b.angular_drag_applied) {
      body.setDamping(damping_for(rb.drag, dt), damping_for(rb.angular_drag, dt));
      b.drag_applied = rb.drag;
      b.angular_drag_applied = rb.angular_drag;
    }
    body.setLinearFactor(to_bt(rb.linear_factor));
    body.setAngularFactor(to_bt(rb.angular_factor));
    const Transform& t = rb.transform();
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    if (!finite(pos) || !finite(rot)) {
      refuse(rb.object(), "pose is not finite");
      continue;
    }
    // A pose that differs from the one last written means that something outside the simulation
    // moved the object, so Bullet is made to follow. An untouched dynamic body keeps Bullet's own
    // pose.
    if (rb.is_kinematic || pos != b.written_pos || rot != b.written_rot) {
      // Bullet's origin is the centre of mass: an unrotated body at (0, 2, 0) with its centre of
      // mass at (0, -0.5, 0) is placed at (0, 1.5, 0).
      const btTransform pose = to_bt(pos + rot * b.com_applied, rot);
      body.setWorldTransform(pose);
      if (!rb.is_kinematic) {
        // Left out for kinematic bodies, whose velocity Bullet derives from the gap between the
        // interpolation transform and the new world transform. Setting both would make that
        // velocity zero.
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
        // Making both poses equal keeps the jump from showing up as motion between the previous
        // and the current pose.
        b.prev_pos = b.cur_pos = pos;
        b.prev_rot = b.cur_rot = rot;
      }
      b.written_pos = pos;
      b.written_rot = rot;
    }
    const glm::vec3 v = to_glm(body.getLinearVelocity());
    if (!finite(v) || !finite(to_glm(body.getAngularVelocity()))) {
      refuse(rb.object(), "velocity is not finite");
      continue;
    }
    // Kept for track_contacts, which runs after the solver has already changed the velocities and
    // needs the speed from before the impact.
    b.pre_step_velocity = v;
  }
  for (auto& cp : colliders_) {
    ColliderState& c = *cp;
    // Polled colliders have a Bullet object of their own that nothing else moves, so they take
    // their transform's pose again on each step.
    if (!c.polled || !c.object) continue;
    const Transform& t = c.collider->transform();
    c.object->setWorldTransform(to_bt(t.transform_point(c.collider->center), t.rotation()));
  }
  for (auto& jp : joints_) {
    JointState& j = *jp;
    ConfigurableJoint& joint = *j.joint;
    if (!j.looked_up) {
      j.own = joint.object().get_component<RigidBody>();
      j.looked_up = true;
    }
    RigidBody* own = j.own.get();
    // With no rotation, anchor (0, 1, 0) and connected anchor (0, 3, 0), the part is put at (0, 2,
    // 0), where the two anchors meet.
    if (!own || !own->state() || !own->state()->in_world) {
      // A part without a body of its own is posed in its parent's space.
      joint.transform().local_position = joint.connected_anchor - joint.transform().local_rotation * joint.anchor;
      continue;
    }
    BodyState* a = own->state();
    RigidBody* other = joint.connected_body.get();
    // A connected body that is missing or not in the world counts as none, and the joint is then
    // tied to the world itself.
    BodyState* bstate = other && other->state() && other->state()->in_world ? other->state() : nullptr;
    // The generation catches a body that was rebuilt at the same address, perhaps with another
    // centre of mass, which would leave the old frames misplaced.
    const bool rebind = !j.constraint || j.a != a || j.b != bstate || j.gen_a != a->generation ||
                        (bstate && j.gen_b != bstate->generation);
    if (rebind || joint.anchor != j.anchor_applied || joint.connected_anchor != j.connected_applied) {
      // Taken out of the world first, because assigning the new constraint below destroys the old
      // one.
      if (j.constraint) dynamics_->removeConstraint(j.constraint.get());
      btTransform frame_a = btTransform::getIdentity();
      frame_a.setOrigin(to_bt(joint.anchor - a->com_applied));
      btTransform frame_b = btTransform::getIdentity();
      if (bstate) {
        frame_b.setOrigin(to_bt(joint.connected_anchor - bstate->com_applied));
        j.constraint = std::make_unique<btGeneric6DofConstraint>(*a->body, *bstate->body, frame_a, frame_b, true);
      } else {
        frame_b.setOrigin(to_bt(joint.connected_anchor));
        // Bullet's one-body form: frame A is in the world, frame B in the body.
        j.constraint = std::make_unique<btGeneric6DofConstraint>(*a->body, frame_a, true);
        // The constructor takes the world frame from the body's current pose. setFrames replaces
        // it with the connected anchor, so the joint pulls the body there.
        j.constraint->setFrames(frame_b, frame_a);
      }
      // Bullet: lower == upper locks an axis, lower > upper frees it.
      auto upper = [](JointMotion m) { return m == JointMotion::free ? -1.0f : 0.0f; };
      j.constraint->setLinearLowerLimit(btVector3(0, 0, 0));
      j.constraint->setLinearUpperLimit(btVector3(upper(joint.x_motion), upper(joint.y_motion), upper(joint.z_motion)));
      if (joint.angular_motion == JointMotion::free) {
        // Lower 1 above upper -1 frees the three rotation axes.
        j.constraint->setAngularLowerLimit(btVector3(1, 1, 1));
        j.constraint->setAngularUpperLimit(btVector3(-1, -1, -1));
      } else {
        j.constraint->setAngularLowerLimit(btVector3(0, 0, 0));
        j.constraint->setAngularUpperLimit(btVector3(0, 0, 0));
      }
      // The true turns off collisions between the two linked bodies.
      dynamics_->addConstraint(j.constraint.get(), true);
      j.a = a;
      j.b = bstate;
      j.gen_a = a->generation;
      j.gen_b = bstate ? bstate->generation : -1;
      j.anchor_applied = joint.anchor;
      j.connected_applied = joint.connected_anchor;
      a->body->activate(true);
    }
  }
}

// Copies simulated poses back to the transforms and records them in written_*, so that the next
// pre_step can tell its own writes from moves made elsewhere.
void WorldImpl::post_step() {
  for (auto& bp : bodies_) {
    BodyState& b = *bp;
    if (!b.in_world) continue;
    RigidBody& rb = *b.rb;
    b.prev_pos = b.cur_pos;
    b.prev_rot = b.cur_rot;
    // Kinematic bodies are driven by their transform, so the pose is read from it and nothing is
    // written back.
    if (rb.is_kinematic) {
      b.cur_pos = rb.transform().position();
      b.cur_rot = rb.transform().rotation();
      continue;
    }
    const btTransform& t = b.body->getWorldTransform();
    const glm::quat rot = to_glm(t.getRotation());
    // Undoes the centre of mass offset that pre_step added.
    const glm::vec3 pos = to_glm(t.getOrigin()) - rot * b.com_applied;
    if (!finite(pos) || !finite(rot) || !finite(to_glm(b.body->getLinearVelocity()))) {
      refuse(rb.object(), "simulation produced a non-finite pose");
      continue;
    }
    // A body at rest or asleep leaves its transform untouched.
    if (pos == b.written_pos && rot == b.written_rot) continue;
    Transform& tr = rb.transform();
    tr.set_position(pos);
    tr.set_rotation(rot);
    // Read back instead of copied from pos, since the trip through a parent's space can round.
    // Otherwise pre_step would take the rounding for a move and wake the body.
    b.written_pos = tr.position();
    b.written_rot = tr.rotation();
    b.cur_pos = pos;
    b.cur_rot = rot;
  }
}

namespace {
struct Side {
  ObjectState* object;
  ColliderState* part;
  // A body answers with one key for all its colliders, while static colliders keep their own even
  // when merged. A box resting on two static tiles therefore makes two pairs.
  int key() const { return object->body ? object->body->id : part->id; }
};
}  // namespace

void WorldImpl::track_contacts() {
  std::vector<TriggerPair> triggers;
  struct Touch {
    TouchPair key;
    Side a, b;  // a has the smaller key
    // These point into Bullet's manifolds, so they are read before the hooks run; the events carry
    // copies.
    std::vector<const btManifoldPoint*> points;
    std::vector<bool> flipped;
  };
  std::map<TouchPair, Touch> touches;
  const int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    // A manifold can exist with no points when only the bounding boxes overlap.
    if (n == 0) continue;
    auto* oa = static_cast<ObjectState*>(m->getBody0()->getUserPointer());
    auto* ob = static_cast<ObjectState*>(m->getBody1()->getUserPointer());
    if (!oa || !ob) continue;
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      ColliderState* ca = oa->part(p.m_index0);
      ColliderState* cb = ob->part(p.m_index1);
      if (!ca || !cb || !ca->collider || !cb->collider) continue;
      if (oa->trigger || ob->trigger) {
        if (p.getDistance() >= 0.0f) continue;
        if (oa->trigger) triggers.push_back({ca->id, cb->id, ca->ref, cb->ref});
        if (ob->trigger) triggers.push_back({cb->id, ca->id, cb->ref, ca->ref});
        continue;
      }
      if (p.getDistance() > kTouchDistance) continue;
      Side sa{oa, ca}, sb{ob, cb};
      // Bullet may list a pair in either order, so the smaller key goes first: keys 7 and 3 become
      // (3, 7) with flip set. The flag is kept for each point, because manifolds of one pair may
      // differ in order.
      bool flip = sa.key() > sb.key();
      if (flip) std::swap(sa, sb);
      TouchPair key{sa.key(), sb.key()};
      auto [it, fresh] = touches.try_emplace(key, Touch{key, sa, sb, {}, {}});
      it->second.points.push_back(&p);
      it->second.flipped.push_back(flip);
    }
  }

  // Several contact points can yield the same pair. Sorting brings the copies together for unique,
  // and set_difference needs both of its lists sorted.
  std::sort(triggers.begin(), triggers.end());
  triggers.erase(std::unique(triggers.begin(), triggers.end(),
                             [](const TriggerPair& x, const TriggerPair& y) { return !(x < y) && !(y < x); }),
                 triggers.end());
  std::vector<Pending> events;
  // Exits (pairs gone), then enters (new pairs), each in pair order.
  {
    std::vector<TriggerPair> gone;
    std::set_difference(triggers_now_.begin(), triggers_now_.end(), triggers.begin(), triggers.end(),
                        std::back_inserter(gone));
    for (const TriggerPair& p : gone) {
      events.push_back({true, false, p.trigger, p.other, {}});
      events.push_back({true, false, p.other, p.trigger, {}});
    }
    std::vector<TriggerPair> fresh;
    std::set_difference(triggers.begin(), triggers.end(), triggers_now_.begin(), triggers_now_.end(),
                        std::back_inserter(fresh));
    for (const TriggerPair& p : fresh) {
      events.push_back({true, true, p.trigger, p.other, {}});
      events.push_back({true, true, p.other, p.trigger, {}});
    }
  }
  // Stored before any hook runs, because a hook that removes a collider reaches drop_pairs_of,
  // which edits this list.
  triggers_now_ = std::move(triggers);

  std::vector<TouchPair> touching;
  touching.reserve(touches.size());
  for (auto& [key, touch] : touches) {
    touching.push_back(key);
    // Pairs that were already touching give no event. The search relies on touching_now_ being
    // sorted, which holds because it is filled in map order.
    if (std::binary_search(touching_now_.begin(), touching_now_.end(), key)) continue;
    // Begin: one record for each side.
    const glm::vec3 va = touch.a.object->body ? touch.a.object->body->pre_step_velocity : glm::vec3(0.0f);
    const glm::vec3 vb = touch.b.object->body ? touch.b.object->body->pre_step_velocity : glm::vec3(0.0f);
    CollisionInfo ia, ib;
    // Each side sees its own velocity minus the other's: a body falling at -5 onto static ground
    // gets -5, and the ground gets +5.
    ia.relative_velocity = va - vb;
    ib.relative_velocity = vb - va;
    for (std::size_t k = 0; k < touch.points.size(); ++k) {
      const btManifoldPoint& p = *touch.points[k];
      const bool flip = touch.flipped[k];
      // Bullet's normal points from body1 to body0.
      glm::vec3 n_to0 = to_glm(p.m_normalWorldOnB);
      glm::vec3 point = (to_glm(p.getPositionWorldOnA()) + to_glm(p.getPositionWorldOnB())) * 0.5f;
      // The flag restores Bullet's order before the indices are used, since m_index0 belongs to
      // body0 whichever side that became.
      ColliderState* c0 = (flip ? touch.b : touch.a).object->part(p.m_index0);
      ColliderState* c1 = (flip ? touch.a : touch.b).object->part(p.m_index1);
      ColliderState* ca_part = flip ? c1 : c0;
      ColliderState* cb_part = flip ? c0 : c1;
      const glm::vec3 n_to_a = flip ? -n_to0 : n_to0;
      ia.contacts.push_back({point, n_to_a, p.getDistance(), ca_part->collider, cb_part->collider});
      ib.contacts.push_back({point, -n_to_a, p.getDistance(), cb_part->collider, ca_part->collider});
      ia.impulse += p.getAppliedImpulse();
    }
    ib.impulse = ia.impulse;
    // A Touch is created together with its first point, so contacts has at least one entry here.
    Collider* first_a = static_cast<Collider*>(ia.contacts[0].this_collider);
    Collider* first_b = static_cast<Collider*>(ib.contacts[0].this_collider);
    ia.other = &first_b->object();
    ia.other_collider = first_b;
    ib.other = &first_a->object();
    ib.other_collider = first_a;
    Pending ea;
    ea.self = first_a;
    ea.other = first_b;
    ea.info = std::move(ia);
    events.push_back(std::move(ea));
    Pending eb;
    eb.self = first_b;
    eb.other = first_a;
    eb.info = std::move(ib);
    events.push_back(std::move(eb));
  }
  touching_now_ = std::move(touching);
  deliver(events);
}

void WorldImpl::send_trigger(const Ref<Collider>& self, const Ref<Collider>& other, bool enter) {
  Collider* s = self.get();
  Collider* o = other.get();
  if (!s || !o) return;
  TriggerContact contact{&o->object(), o, s};
  // The collider's own object is told first, then the object of its rigid body if that is a
  // different one, with the same contact.
  auto call = [&](Component& c) { enter ? c.on_trigger_enter(contact) : c.on_trigger_exit(contact); };
  SceneObject& own = s->object();
  send_to(own, call);
  RigidBody* body = s->state() && s->state()->body ? s->state()->body->rb : nullptr;
  if (body && &body->object() != &own) send_to(body->object(), call);
}

void WorldImpl::send_collision(Collider* self, const CollisionInfo& info) {
  SceneObject& own = self->object();
  auto call = [&](Component& c) { c.on_collision_begin(info); };
  send_to(own, call);
  RigidBody* body = self->state() && self->state()->body ? self->state()->body->rb : nullptr;
  if (body && &body->object() != &own) send_to(body->object(), call);
}

void WorldImpl::deliver(std::vector<Pending>& events) {
  for (Pending& e : events) {
    if (e.trigger) {
      send_trigger(e.self, e.other, e.enter);
    } else if (Collider* self = e.self.get()) {
      // An earlier hook in this batch may have destroyed either collider, so both are checked just
      // before the call.
      if (!e.other.get()) continue;
      send_collision(self, e.info);
    }
  }
}

// The pairs leave the list before the exit hooks run, so a hook that comes back here does not meet
// them again. Collision pairs are dropped without a hook.
void WorldImpl::drop_pairs_of(int id) {
  std::vector<TriggerPair> gone;
  std::erase_if(triggers_now_, [&](const TriggerPair& p) {
    if (p.trigger_id != id && p.other_id != id) return false;
    gone.push_back(p);
    return true;
  });
  std::erase_if(touching_now_, [&](const TouchPair& p) { return p.a_id == id || p.b_id == id; });
  for (const TriggerPair& p : gone) {
    send_trigger(p.trigger, p.other, false);
    send_trigger(p.other, p.trigger, false);
  }
}

void WorldImpl::step(float dt) {
  sync();
  // From here refuse only queues, so it disables no object while the loops below run over the
  // bodies and colliders.
  in_step_ = true;
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(dt);
  // Listeners may have added, removed or changed components, so the structure is brought up to
  // date once more before pre_step.
  sync();
  pre_step(dt);
  // With zero substeps Bullet uses its variable step mode and advances once by exactly dt.
  dynamics_->stepSimulation(dt, 0, dt);
  post_step();
  in_step_ = false;
  // Objects refused during the step are disabled before contacts are read and hooks go out.
  flush_refusals();
  track_contacts();
  flush_refusals();
}

}  // namespace engine::detail
