// Bullet's raycast vehicle. Bullet's chassis frame is the rigid body's centre-of-mass frame.
#include "engine/physics/raycast_vehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/physics/detail/bullet_world.h"

namespace engine {

namespace detail {

namespace {

// Bullet's shared fixed body, reachable only from an action.
struct FixedBody : btActionInterface {
  // getFixedBody is a protected static member of btActionInterface, so a derived type is needed to
  // call it. The struct stays abstract and is never instantiated.
  static btRigidBody& get() { return getFixedBody(); }
};

// Wheel rays that skip the car's own body and trigger volumes.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDynamicsWorld& world, const btRigidBody* chassis) : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& a, const btVector3& b, const btRigidBody* self)
          : ClosestRayResultCallback(a, b), self(self) {}
      // Called for every object near each ray, four rays a car a step: it reads only the object
      // itself (triggers carry no contact response), never the state behind its user pointer.
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && o->hasContactResponse() && o->getUserPointer() != nullptr;
      }
      const btRigidBody* self;
    } cb(from, to, chassis_);
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    // Bullet's vehicle needs a rigid body to push against; static geometry gets the fixed body.
    return body ? const_cast<btRigidBody*>(body) : &FixedBody::get();
  }

 private:
  btDynamicsWorld& world_;
  const btRigidBody* chassis_;
};

}  // namespace

// btRaycastVehicle keeps raw pointers to its raycaster and chassis body. The vehicle is declared
// after the raycaster so that it is destroyed first.
struct VehicleRig {
  Ref<RigidBody> chassis;
  btDynamicsWorld* world = nullptr;
  std::unique_ptr<WheelRaycaster> raycaster;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<btRaycastVehicle> vehicle;
  bool in_world = false;
};

}  // namespace detail

// The vehicle holds on to the btRigidBody found here, so it must not be stepped once that body is
// gone; chassis_in_world lets the owner check.
std::unique_ptr<RaycastVehicle> RaycastVehicle::create(PhysicsWorld& world, RigidBody& chassis,
                                                       const VehicleSuspension& suspension,
                                                       const std::array<WheelMount, 4>& wheels) {
  btRigidBody* body = detail::bullet_body(chassis);
  if (!body) return nullptr;
  auto rig = std::make_unique<detail::VehicleRig>();
  rig->chassis = &chassis;
  rig->world = &world.impl().dynamics();
  rig->raycaster = std::make_unique<detail::WheelRaycaster>(*rig->world, body);
  auto& t = rig->tuning;
  t.m_suspensionStiffness = suspension.stiffness;
  t.m_suspensionCompression = suspension.compression;
  t.m_suspensionDamping = suspension.damping;
  // Bullet takes this one length in centimetres: 0.5 m becomes 50.
  t.m_maxSuspensionTravelCm = suspension.travel_m * 100.0f;
  t.m_frictionSlip = suspension.friction_slip;
  t.m_maxSuspensionForce = suspension.max_force_n;
  rig->vehicle = std::make_unique<btRaycastVehicle>(t, body, rig->raycaster.get());
  // Axis indices for right, up and forward: x, y and z. The down vector (0, -1, 0) and axle (-1,
  // 0, 0) passed to each wheel below have to agree with them.
  rig->vehicle->setCoordinateSystem(0, 1, 2);
  // Setting an engine force only stores a number on the wheel and wakes nothing, so a chassis
  // allowed to fall asleep at rest would not drive off.
  body->setActivationState(DISABLE_DEACTIVATION);
  for (const WheelMount& m : wheels) {
    // A wheel's index is its place in this loop, and the other methods' wheel arguments rely on
    // that order. The returned reference holds only until the next addWheel, which may move the
    // wheel array.
    btWheelInfo& w = rig->vehicle->addWheel(detail::to_bt(m.connection), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                            m.rest_length_m, m.radius_m, t, m.front);
    w.m_rollInfluence = m.roll_influence;
  }
  rig->world->addAction(rig->vehicle.get());
  rig->in_world = true;
  return std::unique_ptr<RaycastVehicle>(new RaycastVehicle(std::move(rig)));
}

RaycastVehicle::RaycastVehicle(std::unique_ptr<detail::VehicleRig> rig) : rig_(std::move(rig)) {}
// Does not take the vehicle out of the world: remove_from_world has to come first, since Bullet
// keeps only a raw pointer to the action.
RaycastVehicle::~RaycastVehicle() = default;

bool RaycastVehicle::chassis_in_world() const {
  RigidBody* chassis = rig_->chassis.get();
  return chassis && detail::bullet_body(*chassis) != nullptr;
}

// The flag makes repeated calls harmless: after the first one the world pointer is no longer
// followed.
void RaycastVehicle::remove_from_world() {
  if (rig_->in_world) rig_->world->removeAction(rig_->vehicle.get());
  rig_->in_world = false;
}

// Needed when the centre of mass moves, since connection points are measured from it. If it drops
// by 0.1 m, each point must rise by 0.1 m to stay at the same place on the car.
void RaycastVehicle::set_connection(int wheel, glm::vec3 from_centre_of_mass) {
  rig_->vehicle->getWheelInfo(wheel).m_chassisConnectionPointCS = detail::to_bt(from_centre_of_mass);
}

void RaycastVehicle::set_engine_force(int wheel, float newtons) { rig_->vehicle->applyEngineForce(newtons, wheel); }
void RaycastVehicle::set_brake_impulse(int wheel, float impulse) { rig_->vehicle->setBrake(impulse, wheel); }
void RaycastVehicle::set_steering(int wheel, float radians) { rig_->vehicle->setSteeringValue(radians, wheel); }
void RaycastVehicle::set_friction_slip(int wheel, float grip) {
  rig_->vehicle->getWheelInfo(wheel).m_frictionSlip = grip;
}

WheelContact RaycastVehicle::contact(int wheel) const {
  const btWheelInfo& w = rig_->vehicle->getWheelInfo(wheel);
  WheelContact c;
  c.grounded = w.m_raycastInfo.m_isInContact;
  c.suspension_m = w.m_raycastInfo.m_suspensionLength;
  c.spin_rad = w.m_rotation;
  c.steer_rad = w.m_steering;
  c.grip = w.m_skidInfo;
  return c;
}

void RaycastVehicle::wheel_pose(int wheel, glm::vec3& position, glm::quat& rotation) {
  btRaycastVehicle& v = *rig_->vehicle;
  // Bullet clears the contact flag when it recomputes a wheel's pose; keep it for the next step.
  const bool contact = v.getWheelInfo(wheel).m_raycastInfo.m_isInContact;
  // The second argument asks for the chassis pose from the body's motion state; without a motion
  // state Bullet uses the body's own transform.
  v.updateWheelTransform(wheel, true);
  v.getWheelInfo(wheel).m_raycastInfo.m_isInContact = contact;
  const btTransform& t = v.getWheelInfo(wheel).m_worldTransform;
  position = detail::to_glm(t.getOrigin());
  rotation = detail::to_glm(t.getRotation());
}

void RaycastVehicle::wheel_pose_local(int wheel, glm::vec3& position, glm::quat& rotation) const {
  const btWheelInfo& w = rig_->vehicle->getWheelInfo(wheel);
  // Bullet's chassis frame is the centre-of-mass frame: the object's frame moved by the centre of
  // mass, unrotated. The wheels hang along -y and turn about -x (create() sets them up so).
  const RigidBody* chassis = rig_->chassis.get();
  const glm::vec3 com = chassis ? chassis->centre_of_mass() : glm::vec3(0.0f);
  const glm::vec3 direction = detail::to_glm(w.m_wheelDirectionCS);
  position = com + detail::to_glm(w.m_chassisConnectionPointCS) + direction * w.m_raycastInfo.m_suspensionLength;
  const glm::vec3 up = -direction;
  const glm::vec3 axle = detail::to_glm(w.m_wheelAxleCS);
  rotation = glm::angleAxis(w.m_steering, up) * glm::angleAxis(-w.m_rotation, axle);
}

}  // namespace engine
