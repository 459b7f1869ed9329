// Registration of components and the building of Bullet objects from them. Structure changes only
// mark state dirty; sync() (at the start of every step and query) rebuilds what changed, so the order
// in which a scene adds bodies and colliders does not matter.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/detail/bullet_world.h"

namespace engine::detail {

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(glm::quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Maps a contact's shape index to its collider. parts must stay in the same order as the children
// of the compound built from it.
ColliderState* ObjectState::part(int index) const {
  // With a single part there is nothing to choose, and the index may be -1 for a plain shape or a
  // triangle number for a mesh.
  if (parts.size() == 1) return parts[0];
  if (index < 0 || index >= static_cast<int>(parts.size())) return nullptr;
  return parts[static_cast<std::size_t>(index)];
}

namespace {
// The smallest half extent or radius accepted after scaling. build_shape refuses anything thinner.
constexpr float kMinDimension = 1e-4f;

// Pairs need a rigid body on at least one side: static geometry and fixed trigger volumes never
// test against each other (a city of static boxes would otherwise fill the pair cache).
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    // Installing a callback replaces Bullet's own group and mask test, so it is repeated here.
    // Both sides have to accept each other.
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    // The user pointer holds an ObjectState*, which build_single, rebuild_group and add_body set.
    auto* oa = static_cast<const ObjectState*>(static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
    auto* ob = static_cast<const ObjectState*>(static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
    if (!oa || !ob) return true;
    return oa->body != nullptr || ob->body != nullptr;
  }
};

// Mirrored objects have negative scale, which would turn sizes negative.
glm::vec3 abs_scale(const SceneObject& o) { return glm::abs(o.transform().lossy_scale()); }

// Bullet's default pools hold 4096 contact manifolds and algorithms (about 4 MB) from the start; a
// city with its traffic touches a few hundred, and Bullet takes more from the heap when a pool is full.
btDefaultCollisionConstructionInfo collision_pools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}
}  // namespace

// dynamics_ borrows the configuration, dispatcher, broadphase and solver as raw pointers, so they
// have to outlive it.
WorldImpl::WorldImpl(PhysicsWorld& owner, const PhysicsSettings& settings)
    : owner_(owner),
      config_(std::make_unique<btDefaultCollisionConfiguration>(collision_pools())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get())),
      merge_static_(settings.merge_static_colliders) {
  // Bullet keeps just the pointer. The filter has no state, so one static instance can serve
  // several worlds.
  static PairFilter filter;
  dynamics_->getPairCache()->setOverlapFilterCallback(&filter);
  dynamics_->setGravity(to_bt(settings.gravity));
  dynamics_->getSolverInfo().m_numIterations = std::max(1, settings.solver_iterations);
  // At the start each layer collides with each other layer and with itself.
  layer_masks_.fill(0xffffffffu);
}

WorldImpl::~WorldImpl() { detach_all(); }

// Takes the Bullet objects out of the world before the containers free them, constraints ahead of
// the bodies they refer to. Components that outlive the world get null state_ and world_ pointers,
// so they keep no link to freed state.
void WorldImpl::detach_all() {
  for (auto& j : joints_) {
    if (j->constraint) dynamics_->removeConstraint(j->constraint.get());
    if (j->joint) j->joint->state_ = nullptr, j->joint->world_ = nullptr;
  }
  joints_.clear();
  for (auto& c : colliders_) {
    destroy_single(*c);
    if (c->collider) c->collider->state_ = nullptr, c->collider->world_ = nullptr;
  }
  for (auto& g : groups_) {
    if (g->object) dynamics_->removeCollisionObject(g->object.get());
  }
  for (auto& b : bodies_) {
    if (b->in_world) dynamics_->removeRigidBody(b->body.get());
    if (b->rb) b->rb->state_ = nullptr, b->rb->world_ = nullptr;
  }
  colliders_.clear();
  groups_.clear();
  bodies_.clear();
}

int WorldImpl::filter_mask(int layer) const { return static_cast<int>(layer_masks_[layer & 31]); }

// Both masks are changed because the pair filter needs agreement from both sides: switching off 2
// and 5 clears bit 5 in mask 2 and bit 2 in mask 5. Layer numbers wrap at 32, so 33 means 1.
void WorldImpl::set_layers_collide(int a, int b, bool collide) {
  a &= 31;
  b &= 31;
  if (collide) {
    layer_masks_[a] |= 1u << b;
    layer_masks_[b] |= 1u << a;
  } else {
    layer_masks_[a] &= ~(1u << b);
    layer_masks_[b] &= ~(1u << a);
  }
  refilter_all();
}

bool WorldImpl::layers_collide(int a, int b) const { return (layer_masks_[a & 31] >> (b & 31)) & 1u; }

void WorldImpl::refilter_all() {
  btCollisionObjectArray& objects = dynamics_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    // An object without a proxy is not in the broadphase and has no filter to update.
    btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
    if (!proxy) continue;
    // add_to_world stored the layer in the user index, so it can be read here without going back
    // to the component.
    const int layer = objects[i]->getUserIndex();
    proxy->m_collisionFilterGroup = static_cast<int>(1u << (layer & 31));
    proxy->m_collisionFilterMask = filter_mask(layer);
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
  }
}

void WorldImpl::add_to_world(btCollisionObject& o, int layer, bool trigger) {
  o.setUserIndex(layer);
  // Bullet still finds contacts for such an object but applies no response, which leaves
  // track_contacts the points it needs for trigger hooks.
  if (trigger) o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  const int group = static_cast<int>(1u << (layer & 31));
  // Rigid bodies have to go in through addRigidBody; addCollisionObject would not enter them for
  // gravity and integration.
  if (auto* rb = btRigidBody::upcast(&o)) {
    dynamics_->addRigidBody(rb, group, filter_mask(layer));
  } else {
    dynamics_->addCollisionObject(&o, group, filter_mask(layer));
  }
}

// Logs the reason and queues the object for disabling. During a step the queue waits until step()
// flushes it.
void WorldImpl::refuse(SceneObject& object, const std::string& why) {
  log_error("physics: " + object.name + ": " + why + "; object disabled");
  refused_.emplace_back(&object);
  if (!in_step_) flush_refusals();
}

void WorldImpl::flush_refusals() {
  // The list is moved out first, so a refusal raised while an object is being disabled starts a
  // new list and does not disturb this loop.
  std::vector<Ref<SceneObject>> list = std::move(refused_);
  refused_.clear();
  for (Ref<SceneObject>& r : list) {
    if (SceneObject* o = r.get()) o->set_active(false);
  }
}

// Registration -------------------------------------------------------------------------------

void WorldImpl::add_collider(Collider& c) {
  auto s = std::make_unique<ColliderState>();
  s->collider = &c;
  s->ref = &c;
  // Colliders, bodies and groups draw from one counter, so a body id and a collider id cannot
  // clash as contact keys.
  s->id = next_id_++;
  c.state_ = s.get();
  // Holding the state by unique_ptr keeps its address fixed when the vector grows, which the raw
  // pointers in components, parts and joints depend on.
  colliders_.push_back(std::move(s));
  structure_dirty_ = true;
}

void WorldImpl::remove_collider(Collider& c) {
  ColliderState* s = c.state_;
  if (!s) return;
  // Exit hooks go out while the collider still has its state, because send_trigger finds the
  // owning body through it.
  drop_pairs_of(s->id);
  detach_collider(*s);
  s->collider = nullptr;
  c.state_ = nullptr;
  std::erase_if(colliders_, [&](const auto& p) { return p.get() == s; });
  structure_dirty_ = true;
}

void WorldImpl::add_body(RigidBody& b) {
  auto s = std::make_unique<BodyState>();
  s->rb = &b;
  s->ref = &b;
  s->id = next_id_++;
  // The cast is needed because BodyState has a body member of its own, the btRigidBody, which
  // hides the one in ObjectState.
  static_cast<ObjectState&>(*s).body = s.get();
  // Mass 1 and the null shape are placeholders. rebuild_body supplies the shape and pre_step the
  // real mass before the body is simulated.
  s->body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, nullptr));
  // Converted to ObjectState* before it becomes a void pointer, since readers cast it back to
  // exactly that type and a base class may sit at another address.
  s->body->setUserPointer(static_cast<ObjectState*>(s.get()));
  b.state_ = s.get();
  bodies_.push_back(std::move(s));
  structure_dirty_ = true;
}

void WorldImpl::remove_body(RigidBody& b) {
  BodyState* s = b.state_;
  if (!s) return;
  // Works on a copy, because the exit hooks may lead to changes in parts.
  for (ColliderState* part : std::vector<ColliderState*>(s->parts)) drop_pairs_of(part->id);
  drop_pairs_of(s->id);
  // These colliders lose their owner here, and the next sync finds them a new one: a body further
  // up, a static group or an object of their own.
  for (auto& c : colliders_) {
    if (c->body == s) detach_collider(*c);
  }
  // Constraints refer to the btRigidBody, so they go before it does. The joint itself stays
  // registered, and pre_step binds it again once it can.
  for (auto& j : joints_) {
    if (j->a == s || j->b == s) {
      if (j->constraint) dynamics_->removeConstraint(j->constraint.get());
      j->constraint.reset();
      j->a = j->b = nullptr;
    }
  }
  if (s->in_world) dynamics_->removeRigidBody(s->body.get());
  b.state_ = nullptr;
  std::erase_if(bodies_, [&](const auto& p) { return p.get() == s; });
  structure_dirty_ = true;
}

// Needs no structure flag: pre_step builds the constraint when it finds none.
void WorldImpl::add_joint(ConfigurableJoint& j) {
  auto s = std::make_unique<JointState>();
  s->joint = &j;
  s->ref = &j;
  j.state_ = s.get();
  joints_.push_back(std::move(s));
}

void WorldImpl::remove_joint(ConfigurableJoint& j) {
  JointState* s = j.state_;
  if (!s) return;
  if (s->constraint) dynamics_->removeConstraint(s->constraint.get());
  j.state_ = nullptr;
  std::erase_if(joints_, [&](const auto& p) { return p.get() == s; });
}

// The shape may also be a child of a body's or a group's compound, so that owner is marked for
// rebuilding too.
void WorldImpl::mark_dirty(Collider& c) {
  if (!c.state_) return;
  c.state_->dirty = true;
  if (c.state_->body) c.state_->body->dirty = true;
  if (c.state_->group) c.state_->group->dirty = true;
  structure_dirty_ = true;
}

int WorldImpl::add_listener(std::function<void(float)> fn) {
  listeners_.emplace_back(next_listener_, std::move(fn));
  return next_listener_++;
}

void WorldImpl::remove_listener(int id) {
  std::erase_if(listeners_, [&](const auto& l) { return l.first == id; });
}

// Building -----------------------------------------------------------------------------------

BodyState* WorldImpl::owning_body(const Collider& c) const {
  // Starts at the collider's own object and climbs, so the nearest registered body wins. A body
  // without state is passed over and the search goes on to the parents.
  for (const SceneObject* o = &c.object(); o; o = o->parent()) {
    if (RigidBody* rb = o->get_component<RigidBody>()) {
      if (rb->state_) return rb->state_;
    }
  }
  return nullptr;
}

// Leaves the collider in mode none, which matches no mode that sync picks, so the next structure
// pass will place it afresh.
void WorldImpl::detach_collider(ColliderState& c) {
  if (c.mode == ColliderState::Mode::body_child && c.body) {
    std::erase(c.body->parts, &c);
    c.body->dirty = true;
  } else if (c.mode == ColliderState::Mode::group_child && c.group) {
    std::erase(c.group->parts, &c);
    c.group->dirty = true;
  }
  destroy_single(c);
  c.mode = ColliderState::Mode::none;
  c.body = nullptr;
  c.group = nullptr;
}

// The object leaves the world before it is freed, and it is freed before the ObjectState its user
// pointer refers to. The shape stays for reuse.
void WorldImpl::destroy_single(ColliderState& c) {
  if (c.object) {
    if (c.object->getBroadphaseHandle()) dynamics_->removeCollisionObject(c.object.get());
    c.object.reset();
  }
  c.single.reset();
}

// Builds the Bullet shape with the object's scale worked into its dimensions. On bad input it
// refuses the object and returns false, and the callers then leave the collider out.
bool WorldImpl::build_shape(ColliderState& c, bool dynamic_body) {
  Collider& col = *c.collider;
  ShapeDesc d = col.shape();
  const glm::vec3 scale = abs_scale(col.object());
  c.shape.reset();
  c.mesh.reset();
  auto bad = [&](const char* why) {
    refuse(col.object(), std::string("collider ") + why);
    return false;
  };
  switch (d.kind) {
    case ShapeKind::box: {
      glm::vec3 h = d.half_extents * scale;
      if (!finite(h) || h.x < kMinDimension || h.y < kMinDimension || h.z < kMinDimension)
        return bad("box size must be positive");
      c.shape = std::make_unique<btBoxShape>(to_bt(h));
      break;
    }
    case ShapeKind::sphere: {
      // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 2, 3)
      // becomes 1.5.
      const float r = d.radius * std::max({scale.x, scale.y, scale.z});
      if (!std::isfinite(r) || r < kMinDimension) return bad("sphere radius must be positive");
      c.shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case ShapeKind::capsule: {
      const int axis = std::clamp(d.axis, 0, 2);
      const float s_axis = scale[axis];
      // The radius follows the larger of the two axes across the capsule; for axis 1 these are 2
      // and 0.
      const float s_r = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = d.radius * s_r;
      // height includes both caps, while Bullet wants just the cylinder between them: height 2 and
      // radius 0.5 give 1. A height below the diameter gives 0, which is a sphere.
      const float cyl = std::max(0.0f, d.height * s_axis - 2.0f * r);
      if (!std::isfinite(r) || r < kMinDimension || !std::isfinite(cyl)) return bad("capsule radius must be positive");
      if (axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 2) c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      else c.shape = std::make_unique<btCapsuleShape>(r, cyl);
      break;
    }
    case ShapeKind::convex_mesh:
    case ShapeKind::triangle_mesh: {
      if (!d.vertices || d.vertices->size() < 3) return bad("mesh has fewer than 3 vertices");
      for (const glm::vec3& v : *d.vertices) {
        if (!finite(v)) return bad("mesh vertex is not finite");
      }
      bool hull = d.kind == ShapeKind::convex_mesh;
      // Bullet's triangle mesh shape does not support moving dynamic bodies. A kinematic body may
      // keep its triangles.
      if (!hull && dynamic_body) {
        log_warning("physics: " + col.object().name + ": triangle mesh on a dynamic body; using its hull");
        hull = true;
      }
      if (hull) {
        auto shape = std::make_unique<btConvexHullShape>();
        // The false puts off the bounding box update, which is then done once for all points.
        for (const glm::vec3& v : *d.vertices) shape->addPoint(to_bt(v * scale), false);
        shape->recalcLocalAabb();
        c.shape = std::move(shape);
      } else {
        if (!d.indices || d.indices->size() < 3 || d.indices->size() % 3 != 0)
          return bad("mesh indices are not triangles");
        // Bullet's vertex array keeps pointers and copies nothing, so the data lives in the
        // collider state. Both vectors are filled completely before data() is taken, as growing
        // them could move it.
        c.mesh_vertices.clear();
        for (const glm::vec3& v : *d.vertices) {
          const glm::vec3 s = v * scale;
          c.mesh_vertices.insert(c.mesh_vertices.end(), {s.x, s.y, s.z});
        }
        c.mesh_indices.clear();
        for (std::uint32_t i : *d.indices) {
          // Checked here because Bullet would use the index to read the vertex memory directly.
          if (i >= d.vertices->size()) return bad("mesh index out of range");
          c.mesh_indices.push_back(static_cast<int>(i));
        }
        c.mesh = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(c.mesh_indices.size() / 3), c.mesh_indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(d.vertices->size()), c.mesh_vertices.data(), 3 * static_cast<int>(sizeof(float)));
        c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true);
      }
      break;
    }
  }
  if (!finite(col.center)) return bad("collider centre is not finite");
  // Cleared only on success, so a refused collider still counts as dirty and is tried again when
  // it is next built.
  c.dirty = false;
  return true;
}

// Position and rotation without scale, because the shapes already contain the scale and it must
// not affect child offsets a second time.
glm::mat4 WorldImpl::body_frame(const BodyState& b) const {
  const Transform& t = b.rb->transform();
  return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

void WorldImpl::build_single(ColliderState& c) {
  destroy_single(c);
  Collider& col = *c.collider;
  if (!build_shape(c, false)) return;
  c.single = std::make_unique<ObjectState>();
  // A trigger on a rigid body has its own Bullet object but remembers the body, which lets it pass
  // the pair filter and lets hooks reach the body's object.
  c.single->body = c.body;
  c.single->id = c.id;
  c.single->trigger = col.is_trigger;
  c.single->parts = {&c};
  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  c.object->setUserPointer(c.single.get());
  c.object->setFriction(col.friction);
  c.object->setRestitution(col.restitution);
  const Transform& t = col.transform();
  const glm::vec3 pos = t.transform_point(col.center);
  c.object->setWorldTransform(to_bt(pos, t.rotation()));
  // Polled objects are moved by pre_step, so they are kinematic and kept awake. The others stay at
  // the pose given here until they are rebuilt.
  c.polled = col.is_trigger || c.body != nullptr;
  if (c.polled) {
    c.object->setCollisionFlags(c.object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    c.object->setActivationState(DISABLE_DEACTIVATION);
  } else {
    c.object->setCollisionFlags(c.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
  }
  add_to_world(*c.object, col.object().layer, col.is_trigger);
}

void WorldImpl::rebuild_group(GroupState& g) {
  // The old object leaves the world before its compound is freed, since it points to that shape.
  if (g.object) dynamics_->removeCollisionObject(g.object.get());
  g.object.reset();
  g.compound.reset();
  g.dirty = false;
  if (g.parts.empty()) return;
  g.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(g.parts.size()));
  std::vector<ColliderState*> kept;
  for (ColliderState* c : g.parts) {
    if (c->dirty || !c->shape) {
      if (!build_shape(*c, false)) continue;
    }
    const Transform& t = c->collider->transform();
    // The group's object stays at the identity transform, so children are placed in world space.
    g.compound->addChildShape(to_bt(t.transform_point(c->collider->center), t.rotation()), c->shape.get());
    kept.push_back(c);
  }
  // Parts that failed to build are dropped, so that indices in parts match the compound's children
  // again.
  g.parts = kept;
  g.object = std::make_unique<btCollisionObject>();
  g.object->setCollisionShape(g.compound.get());
  g.object->setUserPointer(static_cast<ObjectState*>(&g));
  g.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  if (!g.parts.empty()) {
    // The merged object has a single friction and restitution, taken from the part with the lowest
    // id.
    g.object->setFriction(g.parts[0]->collider->friction);
    g.object->setRestitution(g.parts[0]->collider->restitution);
  }
  add_to_world(*g.object, g.root->layer, false);
}

void WorldImpl::rebuild_body(BodyState& b) {
  b.dirty = false;
  RigidBody& rb = *b.rb;
  // The body must be out of the world while its shape is replaced.
  if (b.in_world) {
    dynamics_->removeRigidBody(b.body.get());
    b.in_world = false;
  }
  const glm::vec3 com = rb.centre_of_mass();
  b.com_applied = com;
  const glm::mat4 frame = body_frame(b);
  const glm::mat4 inv_frame = glm::inverse(frame);
  const glm::quat body_rot = rb.transform().rotation();
  // Frees the old compound first. It points to the child shapes without owning them, and
  // build_shape may replace those below.
  b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
  std::vector<ColliderState*> kept;
  for (ColliderState* c : b.parts) {
    if (c->dirty || !c->shape) {
      if (!build_shape(*c, !rb.is_kinematic)) continue;
    }
    const Transform& t = c->collider->transform();
    // Children are placed relative to the centre of mass: with an unrotated body at (10, 0, 0),
    // centre of mass (0, 1, 0) and a collider centre at (10, 3, 0) in the world, the child goes to
    // (0, 2, 0).
    const glm::vec3 local_pos = glm::vec3(inv_frame * glm::vec4(t.transform_point(c->collider->center), 1.0f)) - com;
    const glm::quat local_rot = glm::inverse(body_rot) * t.rotation();
    b.compound->addChildShape(to_bt(local_pos, local_rot), c->shape.get());
    kept.push_back(c);
  }
  b.parts = kept;
  btCollisionShape* shape = b.compound.get();
  // Bullet's addRigidBody skips a body that has no shape, so one without colliders gets an empty
  // shape.
  if (b.parts.empty()) {
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    shape = b.empty.get();
  }
  btRigidBody& body = *b.body;
  body.setCollisionShape(shape);
  const glm::vec3 com_ws = glm::vec3(frame * glm::vec4(com, 1.0f));
  const btTransform pose = to_bt(com_ws, body_rot);
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  b.mass_applied = -1.0f;  // forces mass, inertia and flags to be applied in pre_step
  // Only the first build sets these, so a later rebuild does not cut off the motion between the
  // two poses.
  if (!b.written) {
    b.prev_pos = b.cur_pos = rb.transform().position();
    b.prev_rot = b.cur_rot = body_rot;
  }
  // Bullet now agrees with the transform, so pre_step will not take this pose for an outside move.
  b.written_pos = rb.transform().position();
  b.written_rot = body_rot;
  b.written = true;
  add_to_world(body, rb.object().layer, false);
  b.in_world = true;
  // Tells joints that their frames may be out of date.
  ++b.generation;
}

// Works in two passes. The first gives each collider its owner when the structure has changed, and
// the second rebuilds the bodies and groups marked dirty. Adding ten colliders to one body
// therefore costs a single rebuild.
void WorldImpl::sync() {
  if (structure_dirty_) {
    structure_dirty_ = false;
    for (auto& cp : colliders_) {
      ColliderState& c = *cp;
      Collider& col = *c.collider;
      BodyState* body = owning_body(col);
      ColliderState::Mode mode = ColliderState::Mode::single;
      GroupState* group = nullptr;
      const bool triangle = col.shape().kind == ShapeKind::triangle_mesh;
      // Triggers stay separate even on a body, because the flag that turns off contact response
      // applies to a whole Bullet object.
      if (!col.is_trigger && body) {
        mode = ColliderState::Mode::body_child;
      } else if (!col.is_trigger && !body && merge_static_ && !triangle) {
        mode = ColliderState::Mode::group_child;
        // Static colliders are merged under their topmost parent, so each scene root gets at most
        // one group.
        SceneObject* root = &col.object();
        while (root->parent()) root = root->parent();
        for (auto& g : groups_) {
          if (g->root == root) group = g.get();
        }
        if (!group) {
          auto g = std::make_unique<GroupState>();
          g->root = root;
          g->id = next_id_++;
          group = g.get();
          groups_.push_back(std::move(g));
        }
      }
      const bool same =
          c.mode == mode && c.body == (mode == ColliderState::Mode::group_child ? nullptr : body) && c.group == group;
      if (same && !c.dirty) continue;
      // The owner is unchanged and only the shape is out of date. Children of a body or group wait
      // for the second pass, since mark_dirty flagged their owner too.
      if (same && c.dirty) {
        if (mode == ColliderState::Mode::single) build_single(c);
        continue;
      }
      detach_collider(c);
      c.mode = mode;
      c.body = mode == ColliderState::Mode::group_child ? nullptr : body;
      c.group = group;
      if (mode == ColliderState::Mode::body_child) {
        body->parts.push_back(&c);
        // Sorting by id makes the child order independent of the order in which colliders were
        // attached.
        std::sort(body->parts.begin(), body->parts.end(), [](auto* x, auto* y) { return x->id < y->id; });
        body->dirty = true;
      } else if (mode == ColliderState::Mode::group_child) {
        group->parts.push_back(&c);
        std::sort(group->parts.begin(), group->parts.end(), [](auto* x, auto* y) { return x->id < y->id; });
        group->dirty = true;
      } else {
        build_single(c);
      }
    }
    // A group that lost its last collider is removed from the world before its memory goes.
    std::erase_if(groups_, [&](const auto& g) {
      if (!g->parts.empty()) return false;
      if (g->object) dynamics_->removeCollisionObject(g->object.get());
      return true;
    });
  }
  for (auto& b : bodies_) {
    if (b->dirty) rebuild_body(*b);
  }
  for (auto& g : groups_) {
    if (g->dirty) rebuild_group(*g);
  }
  if (!in_step_) flush_refusals();
}

// Gives null for a body that is not registered or that sync has not yet put in the world.
btRigidBody* bullet_body(RigidBody& body) {
  BodyState* s = body.state();
  return s && s->in_world ? s->body.get() : nullptr;
}

}  // namespace engine::detail
