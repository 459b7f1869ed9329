// The car on Bullet's raycast vehicle. Bullet's chassis frame is the rigid body's centre-of-mass
// frame, so wheel connection points are kept relative to the current centre of mass.
#include "kit/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/rigid_body.h"

namespace kit {

namespace detail {

// Bullet's shared fixed body, reachable only from an action.
struct FixedBody : btActionInterface {
  static btRigidBody& get() { return getFixedBody(); }
};

// Wheel rays that skip the car's own body and trigger volumes.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDynamicsWorld& world, const btRigidBody* chassis) : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& a, const btVector3& b, const btRigidBody* self) : ClosestRayResultCallback(a, b), self(self) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self) return false;
        auto* s = static_cast<const engine::detail::ObjectState*>(o->getUserPointer());
        return s && !s->trigger;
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

struct VehicleState {
  engine::PhysicsWorld* world = nullptr;
  btRigidBody* chassis = nullptr;
  int generation = -1;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btRaycastVehicle::btVehicleTuning tuning;
  glm::vec3 com{0.0f};
};

}  // namespace detail

namespace {

constexpr float kPi = 3.14159265f;

float torque_at(const VehicleSettings& s, float rpm) {
  const auto& c = s.torque_curve;
  if (rpm <= c.front().first) return c.front().second;
  for (std::size_t i = 1; i < c.size(); ++i) {
    if (rpm <= c[i].first) {
      const float t = (rpm - c[i - 1].first) / (c[i].first - c[i - 1].first);
      return c[i - 1].second + (c[i].second - c[i - 1].second) * t;
    }
  }
  return rpm > s.max_rpm ? 0.0f : c.back().second;
}

bool driven(const VehicleSettings& s, int wheel) {
  if (s.drive == DriveLayout::all) return true;
  return s.drive == DriveLayout::front ? wheel < 2 : wheel >= 2;
}

}  // namespace

VehicleController::VehicleController() : state_(std::make_unique<detail::VehicleState>()) {}
VehicleController::~VehicleController() = default;

engine::RigidBody* VehicleController::body() const {
  if (!body_) body_ = object().get_component<engine::RigidBody>();
  return body_.get();
}

void VehicleController::start_engine() { engine_running_ = true; }
void VehicleController::stop_engine() { engine_running_ = false; }
void VehicleController::toggle_engine() { engine_running_ = !engine_running_; }

void VehicleController::set_brake_input(float brake) {
  const float b = std::isfinite(brake) ? std::clamp(brake, 0.0f, 1.0f) : 0.0f;
  held_brake_ = b;
  controls.brake = b;
  applied_.brake = b;
}

float VehicleController::forward_speed_ms() const {
  engine::RigidBody* rb = body();
  if (!rb) return 0.0f;
  return glm::dot(rb->velocity(), transform().forward());
}

float VehicleController::speed_kmh() const { return forward_speed_ms() * 3.6f; }

bool VehicleController::grounded() const {
  return std::any_of(wheels.begin(), wheels.end(), [](const VehicleWheel& w) { return w.grounded; });
}

bool VehicleController::upright() const { return glm::dot(transform().up(), glm::vec3(0, 1, 0)) > 0.5f; }

void VehicleController::refuse(const std::string& why) {
  fault_ = why;
  engine::log_error("vehicle " + object().name + ": " + why + "; car disabled");
  object().set_active(false);
}

void VehicleController::on_enable() {
  engine::PhysicsWorld* world = engine().get<engine::PhysicsWorld>();
  state_->world = world;
  if (!world) return;
  listener_id_ = world->add_step_listener([this](float dt) { before_step(dt); });
}

void VehicleController::on_disable() {
  drop_vehicle();
  if (state_->world && state_->world == engine().get<engine::PhysicsWorld>()) {
    state_->world->remove_step_listener(listener_id_);
  }
  state_->world = nullptr;
  listener_id_ = 0;
}

void VehicleController::drop_vehicle() {
  if (state_->vehicle && state_->world && state_->world == engine().get<engine::PhysicsWorld>()) {
    state_->world->impl().dynamics().removeAction(state_->vehicle.get());
  }
  state_->vehicle.reset();
  state_->raycaster.reset();
  state_->chassis = nullptr;
  state_->generation = -1;
}

bool VehicleController::ensure_vehicle() {
  engine::RigidBody* rb = body();
  if (!rb) {
    refuse("no rigid body on the car");
    return false;
  }
  btRigidBody* chassis = engine::detail::bullet_body(*rb);
  if (!chassis) return false;  // not simulated yet (or refused by the physics world)
  const int generation = engine::detail::bullet_body_generation(*rb);
  if (state_->vehicle && state_->chassis == chassis && state_->generation == generation) return true;
  if (state_->vehicle) {
    // The body was rebuilt (centre of mass or colliders changed): same chassis, new frame.
    state_->generation = generation;
    return true;
  }
  if (std::string why = settings.validate(); !why.empty()) {
    refuse("bad settings: " + why);
    return false;
  }
  btDynamicsWorld& world = state_->world->impl().dynamics();
  state_->chassis = chassis;
  state_->generation = generation;
  state_->raycaster = std::make_unique<detail::WheelRaycaster>(world, chassis);
  auto& t = state_->tuning;
  t.m_suspensionStiffness = settings.suspension_stiffness;
  t.m_suspensionCompression = settings.suspension_compression;
  t.m_suspensionDamping = settings.suspension_damping;
  t.m_maxSuspensionTravelCm = settings.suspension_travel_m * 100.0f;
  t.m_frictionSlip = settings.tyre_grip;
  t.m_maxSuspensionForce = settings.mass_kg * 9.81f * 4.0f;
  state_->vehicle = std::make_unique<btRaycastVehicle>(t, chassis, state_->raycaster.get());
  state_->vehicle->setCoordinateSystem(0, 1, 2);
  chassis->setActivationState(DISABLE_DEACTIVATION);
  state_->com = rb->centre_of_mass();
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 p = settings.wheel_positions[static_cast<std::size_t>(i)] - state_->com;
    btWheelInfo& w = state_->vehicle->addWheel(engine::detail::to_bt(p), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                               settings.suspension_rest_m, settings.wheel_radius_m, t, i < 2);
    w.m_rollInfluence = settings.roll_influence;
  }
  world.addAction(state_->vehicle.get());
  return true;
}

void VehicleController::update_gear_and_pedals(float dt) {
  const VehicleControls c = sanitized(controls);
  const float kmh = speed_kmh();
  if (!player_control) {
    applied_ = {0.0f, held_brake_, 0.0f, 0.0f};
  } else {
    applied_ = c;
    held_brake_ = c.brake;
    if (engine_running_) {
      // Automatic direction change, only when (nearly) stopped.
      if (gear_direction_ > 0 && c.brake > 0.0f && c.throttle <= 0.0f && kmh < settings.reverse_switch_kmh) {
        gear_direction_ = -1;
        drive_level_ = 0.0f;
      } else if (gear_direction_ < 0 && c.throttle > 0.0f && c.brake <= 0.0f && kmh > -settings.reverse_switch_kmh) {
        gear_direction_ = 1;
        drive_level_ = 0.0f;
      }
    }
  }
  // Steering follows the input at a limited rate; the lock shrinks with speed.
  const float speed_frac = std::clamp(std::abs(kmh) / settings.max_speed_kmh, 0.0f, 1.0f);
  const float lock = settings.max_steer_deg + (settings.high_speed_steer_deg - settings.max_steer_deg) * speed_frac;
  const float target = applied_.steer * lock;
  const float step = settings.steer_speed_deg_s * dt;
  steer_deg_ += std::clamp(target - steer_deg_, -step, step);
}

void VehicleController::apply_drive(float dt) {
  btRaycastVehicle& v = *state_->vehicle;
  const float speed = forward_speed_ms();
  const float kmh = speed * 3.6f;
  const bool reverse = gear_direction_ < 0;
  const float pedal = engine_running_ ? (reverse ? applied_.brake : applied_.throttle) : 0.0f;
  const float ramp_s = reverse ? settings.reverse_ramp_s : settings.throttle_ramp_s;
  drive_level_ = ramp_s > 0.0f ? std::min(pedal, drive_level_ + dt / ramp_s) : pedal;
  const float drive_pedal = drive_level_;
  const float brake_pedal = reverse ? applied_.throttle : applied_.brake;

  // Gearbox: automatic, by revs.
  const float wheel_rpm = std::abs(speed) / (2.0f * kPi * settings.wheel_radius_m) * 60.0f;
  const int gears = static_cast<int>(settings.gear_ratios.size());
  if (reverse) {
    gear_ = -1;
  } else {
    gear_ = std::clamp(gear_, 1, gears);
    const float up_rpm = wheel_rpm * settings.gear_ratios[static_cast<std::size_t>(gear_ - 1)] * settings.final_drive;
    if (up_rpm > settings.shift_up_rpm && gear_ < gears) ++gear_;
    else if (gear_ > 1 && up_rpm < settings.shift_down_rpm) --gear_;
  }
  const float ratio = reverse ? settings.reverse_ratio : settings.gear_ratios[static_cast<std::size_t>(gear_ - 1)];
  const float engine_rpm = wheel_rpm * ratio * settings.final_drive;
  const float target_rpm = std::max(settings.idle_rpm, engine_rpm) + (1.0f - std::min(1.0f, engine_rpm / settings.idle_rpm)) *
                                                                       drive_pedal * settings.idle_rpm;
  rpm_ = engine_running_ ? std::min(target_rpm, settings.max_rpm) : 0.0f;

  const bool limited = reverse ? kmh < -settings.max_reverse_kmh : kmh > settings.max_speed_kmh;
  float force = 0.0f;
  if (!limited && drive_pedal > 0.0f) {
    force = torque_at(settings, std::max(rpm_, settings.idle_rpm)) * drive_pedal * ratio * settings.final_drive *
            settings.drivetrain_efficiency / settings.wheel_radius_m;
    if (rpm_ >= settings.max_rpm) force = 0.0f;
  }
  load_ = engine_running_ && !limited ? drive_pedal : 0.0f;
  const int driven_count = settings.drive == DriveLayout::all ? 4 : 2;
  const float per_wheel = (reverse ? -force : force) / static_cast<float>(driven_count);

  // Bullet's brake is the largest rolling impulse per step, so forces are turned into impulses.
  const float full = settings.brake_torque_nm * 4.0f / settings.wheel_radius_m;
  const float front = full * settings.front_brake_share * 0.5f * brake_pedal;
  const float rear = full * (1.0f - settings.front_brake_share) * 0.5f * brake_pedal;
  const float hand = settings.handbrake_torque_nm / settings.wheel_radius_m * applied_.handbrake;
  const float rolling = settings.rolling_resistance_n * 0.25f;
  const float steer_rad = steer_deg_ * kPi / 180.0f;
  for (int i = 0; i < 4; ++i) {
    v.applyEngineForce(driven(settings, i) ? per_wheel : 0.0f, i);
    float brake_force = (i < 2 ? front : rear + hand);
    brake_force = std::max(brake_force, rolling);
    v.setBrake(brake_force * dt, i);
    btWheelInfo& w = v.getWheelInfo(i);
    w.m_frictionSlip = settings.tyre_grip * (i >= 2 && applied_.handbrake > 0.0f ? 0.6f : 1.0f);
    if (i < 2) v.setSteeringValue(steer_rad, i);
  }
}

void VehicleController::before_step(float dt) {
  if (!ensure_vehicle()) return;
  engine::RigidBody& rb = *body();
  if (engine::SceneObject* com = centre_of_mass.get()) {
    const glm::vec3 local = transform().inverse_transform_point(com->transform().position());
    if (glm::length(local - rb.centre_of_mass()) > 1e-5f) rb.set_centre_of_mass(local);
  }
  if (rb.centre_of_mass() != state_->com) {
    state_->com = rb.centre_of_mass();
    for (int i = 0; i < 4; ++i) {
      state_->vehicle->getWheelInfo(i).m_chassisConnectionPointCS =
          engine::detail::to_bt(settings.wheel_positions[static_cast<std::size_t>(i)] - state_->com);
    }
  }
  read_back();
  update_gear_and_pedals(dt);
  apply_drive(dt);
}

void VehicleController::read_back() {
  btRaycastVehicle& v = *state_->vehicle;
  for (int i = 0; i < 4; ++i) {
    const btWheelInfo& w = v.getWheelInfo(i);
    VehicleWheel& out = wheels[static_cast<std::size_t>(i)];
    out.grounded = w.m_raycastInfo.m_isInContact;
    out.suspension_m = w.m_raycastInfo.m_suspensionLength;
    out.spin_deg = w.m_rotation * 180.0f / kPi;
    out.steer_deg = w.m_steering * 180.0f / kPi;
    out.skid = 1.0f - std::clamp(w.m_skidInfo, 0.0f, 1.0f);
  }
}

void VehicleController::on_late_update() { pose_wheel_models(); }

void VehicleController::pose_wheel_models() {
  if (!state_->vehicle) return;
  btRaycastVehicle& v = *state_->vehicle;
  for (int i = 0; i < 4; ++i) {
    VehicleWheel& wheel = wheels[static_cast<std::size_t>(i)];
    engine::SceneObject* model = wheel.model.get();
    if (!model) continue;
    // Bullet clears the contact flag when it recomputes a wheel's pose; keep it for the next step.
    const bool contact = v.getWheelInfo(i).m_raycastInfo.m_isInContact;
    v.updateWheelTransform(i, true);
    v.getWheelInfo(i).m_raycastInfo.m_isInContact = contact;
    const btTransform& t = v.getWheelInfo(i).m_worldTransform;
    // Positive camber tilts the top of the wheel outwards; left and right wheels mirror.
    const float side = (i % 2 == 0) ? 1.0f : -1.0f;
    const glm::quat camber = glm::angleAxis(side * wheel.camber * kPi / 180.0f, glm::vec3(0, 0, 1));
    model->transform().set_position(engine::detail::to_glm(t.getOrigin()));
    model->transform().set_rotation(engine::detail::to_glm(t.getRotation()) * camber);
  }
}

}  // namespace kit
