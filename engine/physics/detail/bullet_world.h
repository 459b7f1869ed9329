/*
 * Declares the records that tie game components to Bullet, the glm/Bullet conversions, and the
 * class that owns both the records and the Bullet world. A collider, body, static group or joint
 * has its own record, holding the Bullet objects built for it and flags or last-applied values
 * that show whether they are still current. From a Bullet object the way back to game code runs
 * through its user pointer to an ObjectState, then through parts to the collider. Ownership
 * follows the unique_ptr members; raw pointers between records only refer.
 */
#pragma once
// Private to engine/physics: the Bullet side of the world.
// Each registered component has a state record owned by WorldImpl (stable address until the
// component unregisters). Collision objects carry an ObjectState* as user pointer; `parts` maps a
// compound child index (or 0 for a single shape) back to its collider.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {

inline btVector3 to_bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// glm's constructor takes w first and Bullet's takes it last, so the two quaternion conversions
// list components in different orders. The identity is (1, 0, 0, 0) in glm and (0, 0, 0, 1) in
// Bullet; mixing them up still compiles and gives wrong rotations.
inline btQuaternion to_bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat to_glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
// btTransform's constructor wants the rotation before the origin, the reverse of this helper's
// parameters.
inline btTransform to_bt(glm::vec3 p, glm::quat q) { return btTransform(to_bt(q), to_bt(p)); }
bool finite(glm::vec3 v);
bool finite(glm::quat q);

struct ColliderState;
struct BodyState;

// Queries and wheel rays cast a Bullet user pointer straight to this type. The cast passes through
// void*, so a derived record has to be converted to ObjectState* before it is stored there.
struct ObjectState {
  int id = 0;
  bool trigger = false;
  BodyState* body = nullptr;  // the rigid body this object simulates, if any
  std::vector<ColliderState*> parts;
  ColliderState* part(int index) const;
};

struct ColliderState {
  Collider* collider = nullptr;
  Ref<Collider> ref;
  int id = 0;
  enum class Mode { none, body_child, group_child, single } mode = Mode::none;
  BodyState* body = nullptr;           // owning rigid body (body_child, or a trigger under a body)
  struct GroupState* group = nullptr;  // merged static group
  // Bullet objects keep a plain pointer to their shape and do not delete it. Members are destroyed
  // in reverse order, so object goes first, then the ObjectState in single, then the shape.
  std::unique_ptr<btCollisionShape> shape;
  // btTriangleIndexVertexArray points at vertex and index buffers without copying them. Buffers it
  // was given must keep their address and size for as long as the mesh shape is in use.
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<float> mesh_vertices;
  std::vector<int> mesh_indices;
  std::unique_ptr<ObjectState> single;  // Mode::single
  std::unique_ptr<btCollisionObject> object;
  bool dirty = true;
  bool polled = false;  // pose read from the transform every step (triggers, kinematic parts)
};

struct GroupState : ObjectState {
  SceneObject* root = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionObject> object;
  bool dirty = true;
};

struct BodyState : ObjectState {
  RigidBody* rb = nullptr;
  Ref<RigidBody> ref;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btEmptyShape> empty;
  bool dirty = true;
  bool in_world = false;
  glm::vec3 com_applied{0.0f};
  // -1 is no sensible mass or drag, so a fresh record matches no real setting; the component
  // defaults of 1, 0 and 0.05 all differ from it.
  float mass_applied = -1.0f;
  float drag_applied = -1.0f;
  float angular_drag_applied = -1.0f;
  bool kinematic_applied = false;
  bool gravity_applied = true;
  glm::vec3 written_pos{0.0f};
  glm::quat written_rot{1.0f, 0.0f, 0.0f, 0.0f};
  bool written = false;
  // RigidBody's interpolated getters blend these two poses. With prev x at 2, cur x at 4 and an
  // alpha of 0.25, the drawn x is 2.5.
  glm::vec3 prev_pos{0.0f}, cur_pos{0.0f};
  glm::quat prev_rot{1.0f, 0.0f, 0.0f, 0.0f}, cur_rot{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 pre_step_velocity{0.0f};
  int generation = 0;  // bumped whenever the btRigidBody is re-added (joints re-bind)
};

struct JointState {
  ConfigurableJoint* joint = nullptr;
  Ref<ConfigurableJoint> ref;
  Ref<RigidBody> own;  // the body on the joint's object, looked up once
  bool looked_up = false;
  std::unique_ptr<btGeneric6DofConstraint> constraint;
  BodyState* a = nullptr;
  BodyState* b = nullptr;
  // BodyState::generation starts at 0, so -1 can't be mistaken for a body's first generation.
  int gen_a = -1, gen_b = -1;
  glm::vec3 anchor_applied{0.0f}, connected_applied{0.0f};
};

// PhysicsWorld forwards its calls here and runs detach_all before destroying this object, because
// components can outlive the world and hold raw pointers to the records.
class WorldImpl {
 public:
  WorldImpl(PhysicsWorld& owner, const PhysicsSettings& settings);
  ~WorldImpl();

  btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
  void step(float dt);
  // Both queries call this before they cast, which is also why neither is const.
  void sync();

  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void add_body(RigidBody& b);
  void remove_body(RigidBody& b);
  void add_joint(ConfigurableJoint& j);
  void remove_joint(ConfigurableJoint& j);
  void mark_dirty(Collider& c);
  void detach_all();

  int add_listener(std::function<void(float)> fn);
  void remove_listener(int id);

  std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 dir, float max_distance, const QueryFilter& f);
  std::optional<RaycastHit> sphere_cast(glm::vec3 origin, float radius, glm::vec3 dir, float max_distance,
                                        const QueryFilter& f);

  int filter_mask(int layer) const;
  void set_layers_collide(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;
  void refilter_all();

  // Deactivates the object after the current pass (bad input); logs why.
  void refuse(SceneObject& object, const std::string& why);

  PhysicsWorld& owner() { return owner_; }

 private:
  // Sorted by trigger id, then by partner id: (3, 9) comes before (4, 1), and (4, 1) before (4,
  // 2). The refs take no part, so entries with equal ids count as the same pair.
  struct TriggerPair {
    int trigger_id, other_id;
    Ref<Collider> trigger, other;
    bool operator<(const TriggerPair& o) const {
      return trigger_id != o.trigger_id ? trigger_id < o.trigger_id : other_id < o.other_id;
    }
  };
  // (2, 5) and (5, 2) compare as different pairs, so the two ids must be stored in one agreed
  // order for a lasting contact to match itself from step to step.
  struct TouchPair {
    int a_id, b_id;
    bool operator<(const TouchPair& o) const { return a_id != o.a_id ? a_id < o.a_id : b_id < o.b_id; }
  };
  struct Pending {
    bool trigger = false;
    bool enter = true;
    Ref<Collider> self, other;  // trigger: receiver side and its partner
    CollisionInfo info;
  };

  void rebuild_body(BodyState& b);
  void rebuild_group(GroupState& g);
  void build_single(ColliderState& c);
  void destroy_single(ColliderState& c);
  void detach_collider(ColliderState& c);
  BodyState* owning_body(const Collider& c) const;
  bool build_shape(ColliderState& c, bool dynamic_body);
  void pre_step(float dt);
  void post_step();
  void track_contacts();
  void deliver(std::vector<Pending>& events);
  void send_trigger(const Ref<Collider>& self, const Ref<Collider>& other, bool enter);
  void send_collision(Collider* self, const CollisionInfo& info);
  void drop_pairs_of(int collider_id);
  void flush_refusals();
  void add_to_world(btCollisionObject& o, int layer, bool trigger);
  glm::mat4 body_frame(const BodyState& b) const;

  PhysicsWorld& owner_;
  // Bullet's world only borrows the configuration, dispatcher, broadphase and solver. Declaring
  // dynamics_ after them makes it the first of the five to be destroyed; its destructor still uses
  // the broadphase and dispatcher.
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  bool merge_static_;

  int next_id_ = 1;
  bool structure_dirty_ = true;
  // Declared after dynamics_, so these records are destroyed before it. Their Bullet objects must
  // be out of the dynamics world by then, or its destructor would walk over freed objects.
  std::vector<std::unique_ptr<ColliderState>> colliders_;
  std::vector<std::unique_ptr<BodyState>> bodies_;
  std::vector<std::unique_ptr<GroupState>> groups_;
  std::vector<std::unique_ptr<JointState>> joints_;
  std::vector<std::pair<int, std::function<void(float)>>> listeners_;
  int next_listener_ = 1;
  std::vector<TriggerPair> triggers_now_;
  std::vector<TouchPair> touching_now_;
  std::vector<Ref<SceneObject>> refused_;
  // One 32-bit word per layer. There is no initialiser here, so the constructor has to fill all 32
  // words before one is read.
  std::array<std::uint32_t, 32> layer_masks_;
  bool in_step_ = false;
};

// For the raycast vehicle.
btRigidBody* bullet_body(RigidBody& body);

}  // namespace engine::detail
