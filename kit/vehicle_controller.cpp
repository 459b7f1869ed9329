// The car on the physics world's raycast vehicle, whose chassis frame is the rigid body's
// centre-of-mass frame, so wheel connection points are kept relative to the current centre of mass.
#include "kit/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_vehicle.h"
#include "engine/physics/rigid_body.h"

namespace kit {

namespace detail {

// Runs the car from a physics-step listener that on_enable registers and on_disable removes. Each
// step first makes sure a raycast vehicle exists, then brings the wheel connections in line with
// the body's centre of mass, copies the wheel contacts out, turns the controls into pedals,
// direction and steering, and last sets the forces for each wheel. That order matters, because the
// drive code reads the pedals, direction and steering angle settled just before it. The world, the
// vehicle and the centre of mass in use are shared through one state object, while late update
// only poses the wheel models.
struct VehicleState {
  engine::PhysicsWorld* world = nullptr;
  std::unique_ptr<engine::RaycastVehicle> vehicle;
  // The centre of mass the wheel connections were last computed from; before_step compares it with
  // the body's to decide whether they must be set again.
  glm::vec3 com{0.0f};
};

}  // namespace detail

namespace {

constexpr float kPi = 3.14159265f;

// Needs a non-empty curve with rising rpm. Below the first point its torque is held, and past the
// last point that torque holds up to max_rpm. With the default curve 3500 rpm lies halfway between
// 2500 and 4500, giving 275 + 10 * 0.5 = 280 N*m.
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

// Below this a moved centre-of-mass marker leaves the body as it is.
constexpr float kCentreOfMassMoved_m = 1e-3f;

// The marker's origin in the car's frame, composed from the local transforms in between: exact, and
// the same every step while nothing moves. A marker outside the car goes through world space.
glm::vec3 marker_in_car_frame(const engine::SceneObject& car, const engine::SceneObject& marker) {
  glm::vec3 p(0.0f);
  for (const engine::SceneObject* o = &marker; o; o = o->parent()) {
    // Tested before the matrix is applied, so the car's own transform stays out of the result.
    if (o == &car) return p;
    p = glm::vec3(o->transform().local_matrix() * glm::vec4(p, 1.0f));
  }
  return car.transform().inverse_transform_point(marker.transform().position());
}

// Relies on the wheel order: 0 and 1 are the front axle, 2 and 3 the rear.
bool driven(const VehicleSettings& s, int wheel) {
  if (s.drive == DriveLayout::all) return true;
  return s.drive == DriveLayout::front ? wheel < 2 : wheel >= 2;
}

}  // namespace

VehicleController::VehicleController() : state_(std::make_unique<detail::VehicleState>()) {}
VehicleController::~VehicleController() = default;

engine::RigidBody* VehicleController::body() const {
  // A failed lookup is not remembered, so a body added later is still found.
  if (!body_) body_ = object().get_component<engine::RigidBody>();
  return body_.get();
}

void VehicleController::start_engine() { engine_running_ = true; }
void VehicleController::stop_engine() { engine_running_ = false; }
void VehicleController::toggle_engine() { engine_running_ = !engine_running_; }

// Writes three places: held_brake_ applies while player_control is clear, controls.brake feeds the
// next step while it is set, and applied_ lets brake_input() report the value at once. A
// non-finite input releases the brake.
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

// 0.5 is the cosine of 60 degrees.
bool VehicleController::upright() const { return glm::dot(transform().up(), glm::vec3(0, 1, 0)) > 0.5f; }

void VehicleController::refuse(const std::string& why) {
  // Stored before the object is deactivated, so fault() already has the reason by then.
  fault_ = why;
  engine::log_error("vehicle " + object().name + ": " + why + "; car disabled");
  object().set_active(false);
}

void VehicleController::on_enable() {
  engine::PhysicsWorld* world = engine().get<engine::PhysicsWorld>();
  state_->world = world;
  // Without a world no listener is added, so before_step does not run and no vehicle is created.
  if (!world) return;
  listener_id_ = world->add_step_listener([this](float dt) { before_step(dt); });
}

void VehicleController::on_disable() {
  // Must come before state_->world is cleared, since drop_vehicle needs it to take the vehicle out
  // of the world.
  drop_vehicle();
  // Only the pointers are compared; if the engine now has another world or none, the stored one is
  // not touched.
  if (state_->world && state_->world == engine().get<engine::PhysicsWorld>()) {
    state_->world->remove_step_listener(listener_id_);
  }
  state_->world = nullptr;
  listener_id_ = 0;
}

void VehicleController::drop_vehicle() {
  if (state_->vehicle && state_->world && state_->world == engine().get<engine::PhysicsWorld>()) {
    state_->vehicle->remove_from_world();
  }
  state_->vehicle.reset();
}

// Called every step, so a vehicle that could not be created yet is tried again on the next one.
// The suspension values are read from settings only at creation; later changes to them need a new
// vehicle.
bool VehicleController::ensure_vehicle() {
  engine::RigidBody* rb = body();
  if (!rb) {
    refuse("no rigid body on the car");
    return false;
  }
  // A rebuilt body (centre of mass or colliders changed) keeps its vehicle: same chassis, new frame.
  if (state_->vehicle) return state_->vehicle->chassis_in_world();
  if (std::string why = settings.validate(); !why.empty()) {
    refuse("bad settings: " + why);
    return false;
  }
  engine::VehicleSuspension suspension;
  suspension.stiffness = settings.suspension_stiffness;
  suspension.compression = settings.suspension_compression;
  suspension.damping = settings.suspension_damping;
  suspension.travel_m = settings.suspension_travel_m;
  suspension.friction_slip = settings.tyre_grip;
  // Four times the car's weight: 1450 kg gives 56,898 N.
  suspension.max_force_n = settings.mass_kg * 9.81f * 4.0f;
  state_->com = rb->centre_of_mass();
  std::array<engine::WheelMount, 4> mounts;
  for (int i = 0; i < 4; ++i) {
    engine::WheelMount& m = mounts[static_cast<std::size_t>(i)];
    // With a centre of mass at (0, 0.35, 0.1) the default front left point (-0.78, 0.5, 1.38)
    // becomes (-0.78, 0.15, 1.28).
    m.connection = settings.wheel_positions[static_cast<std::size_t>(i)] - state_->com;
    m.rest_length_m = settings.suspension_rest_m;
    m.radius_m = settings.wheel_radius_m;
    m.front = i < 2;
    m.roll_influence = settings.roll_influence;
  }
  // nullptr while the body is not simulated yet (or refused by the physics world).
  state_->vehicle = engine::RaycastVehicle::create(*state_->world, *rb, suspension, mounts);
  return state_->vehicle != nullptr;
}

void VehicleController::update_gear_and_pedals(float dt) {
  const VehicleControls c = sanitized(controls);
  const float kmh = speed_kmh();
  if (!player_control) {
    applied_ = {0.0f, held_brake_, 0.0f, 0.0f};
  } else {
    applied_ = c;
    // Remembered so that the brake stays as it was when player_control is cleared.
    held_brake_ = c.brake;
    if (engine_running_) {
      // Automatic direction change, only when (nearly) stopped.
      if (gear_direction_ > 0 && c.brake > 0.0f && c.throttle <= 0.0f && kmh < settings.reverse_switch_kmh) {
        // The speed test is signed: at 5 km/h forwards the pedal still brakes, but a car rolling
        // backwards at any speed may switch.
        gear_direction_ = -1;
        // The ramp starts again, so drive built up in one direction is not carried into the other.
        drive_level_ = 0.0f;
      } else if (gear_direction_ < 0 && c.throttle > 0.0f && c.brake <= 0.0f && kmh > -settings.reverse_switch_kmh) {
        gear_direction_ = 1;
        drive_level_ = 0.0f;
      }
    }
  }
  // Steering follows the input at a limited rate; the lock shrinks with speed.
  const float speed_frac = std::clamp(std::abs(kmh) / settings.max_speed_kmh, 0.0f, 1.0f);
  // At 95 km/h, half the default top speed, the lock is 34 + (9 - 34) * 0.5 = 21.5 degrees.
  const float lock = settings.max_steer_deg + (settings.high_speed_steer_deg - settings.max_steer_deg) * speed_frac;
  const float target = applied_.steer * lock;
  const float step = settings.steer_speed_deg_s * dt;
  // Clamping the difference stops the angle from overshooting its target; at 160 degrees per
  // second a 0.02 s step turns at most 3.2 degrees.
  steer_deg_ += std::clamp(target - steer_deg_, -step, step);
}

void VehicleController::apply_drive(float dt) {
  engine::RaycastVehicle& v = *state_->vehicle;
  const float speed = forward_speed_ms();
  const float kmh = speed * 3.6f;
  const bool reverse = gear_direction_ < 0;
  // In reverse the two pedals swap roles; brake_pedal below takes the other one.
  const float pedal = engine_running_ ? (reverse ? applied_.brake : applied_.throttle) : 0.0f;
  const float ramp_s = reverse ? settings.reverse_ramp_s : settings.throttle_ramp_s;
  const float at_once = std::min(pedal, std::clamp(pedal_floor, 0.0f, 1.0f));
  // The level rises at a fixed rate but falls with the pedal at once. At full throttle with dt
  // 0.02 s and the default ramp, the first step gives the floor, 0.08, since 0.02 / 0.35 is only
  // 0.057; the next gives about 0.137.
  drive_level_ = ramp_s > 0.0f ? std::min(pedal, std::max(at_once, drive_level_ + dt / ramp_s)) : pedal;
  const float drive_pedal = drive_level_;
  const float brake_pedal = reverse ? applied_.throttle : applied_.brake;

  // Gearbox: automatic, by revs.
  const float wheel_rpm = std::abs(speed) / (2.0f * kPi * settings.wheel_radius_m) * 60.0f;
  const int gears = static_cast<int>(settings.gear_ratios.size());
  if (reverse) {
    gear_ = -1;
  } else {
    // Also brings gear_ back from -1 to first after reversing.
    gear_ = std::clamp(gear_, 1, gears);
    const float up_rpm = wheel_rpm * settings.gear_ratios[static_cast<std::size_t>(gear_ - 1)] * settings.final_drive;
    // At most one gear changes per step. At 70 km/h in first the default car turns about 6127 rpm
    // and shifts up; second gives about 3899, well above shift_down_rpm, so it does not shift
    // straight back.
    if (up_rpm > settings.shift_up_rpm && gear_ < gears) ++gear_;
    else if (gear_ > 1 && up_rpm < settings.shift_down_rpm) --gear_;
  }
  const float ratio = reverse ? settings.reverse_ratio : settings.gear_ratios[static_cast<std::size_t>(gear_ - 1)];
  const float engine_rpm = wheel_rpm * ratio * settings.final_drive;
  // Below idle the pedal lifts the revs by up to idle_rpm, fading out as the wheels catch up: with
  // full drive 1800 rpm at a standstill, 1350 when the wheels alone would give 450.
  const float target_rpm = std::max(settings.idle_rpm, engine_rpm) +
                           (1.0f - std::min(1.0f, engine_rpm / settings.idle_rpm)) * drive_pedal * settings.idle_rpm;
  rpm_ = engine_running_ ? std::min(target_rpm, settings.max_rpm) : 0.0f;

  const bool limited = reverse ? kmh < -settings.max_reverse_kmh : kmh > settings.max_speed_kmh;
  float force = 0.0f;
  if (!limited && drive_pedal > 0.0f) {
    // At a standstill in first with full drive, 1800 rpm gives 247 N*m, and 247 * 3.3 * 3.4 * 0.85
    // / 0.34 is about 6928 N, shared by the driven wheels.
    force = torque_at(settings, std::max(rpm_, settings.idle_rpm)) * drive_pedal * ratio * settings.final_drive *
            settings.drivetrain_efficiency / settings.wheel_radius_m;
    // rpm_ is capped at max_rpm, so the zero that torque_at returns above it does not cut the
    // drive; this line does.
    if (rpm_ >= settings.max_rpm) force = 0.0f;
  }
  load_ = engine_running_ && !limited ? drive_pedal : 0.0f;
  const int driven_count = settings.drive == DriveLayout::all ? 4 : 2;
  const float per_wheel = (reverse ? -force : force) / static_cast<float>(driven_count);

  // Bullet's brake is the largest rolling impulse per step, so forces are turned into impulses.
  const float full = settings.brake_torque_nm * 4.0f / settings.wheel_radius_m;
  // The 0.5 splits an axle's share between its two wheels: by default about 3529 N on each front
  // wheel and 2353 N on each rear one.
  const float front = full * settings.front_brake_share * 0.5f * brake_pedal;
  const float rear = full * (1.0f - settings.front_brake_share) * 0.5f * brake_pedal;
  const float hand = settings.handbrake_torque_nm / settings.wheel_radius_m * applied_.handbrake;
  const float rolling = settings.rolling_resistance_n * 0.25f;
  const float steer_rad = steer_deg_ * kPi / 180.0f;
  for (int i = 0; i < 4; ++i) {
    // Undriven wheels are set to zero each step, so a changed drive layout leaves no old force
    // behind.
    v.set_engine_force(i, driven(settings, i) ? per_wheel : 0.0f);
    float brake_force = (i < 2 ? front : rear + hand);
    // Rolling resistance is a floor under the brake force, not an addition to it.
    brake_force = std::max(brake_force, rolling);
    v.set_brake_impulse(i, brake_force * dt);
    // Any handbrake input cuts rear grip to 60 %, by default from 1.3 to 0.78; setting it every
    // step restores it on release.
    v.set_friction_slip(i, settings.tyre_grip * (i >= 2 && applied_.handbrake > 0.0f ? 0.6f : 1.0f));
    if (i < 2) v.set_steering(i, steer_rad);
  }
}

void VehicleController::before_step(float dt) {
  if (!ensure_vehicle()) return;
  engine::RigidBody& rb = *body();
  if (engine::SceneObject* com = centre_of_mass.get()) {
    // A change of the centre of mass rebuilds the body, so float noise must not count as one.
    const glm::vec3 local = marker_in_car_frame(object(), *com);
    if (glm::length(local - rb.centre_of_mass()) > kCentreOfMassMoved_m) rb.set_centre_of_mass(local);
  }
  // Catches a centre of mass changed by other code as well as by the marker above.
  if (rb.centre_of_mass() != state_->com) {
    state_->com = rb.centre_of_mass();
    for (int i = 0; i < 4; ++i) {
      state_->vehicle->set_connection(i, settings.wheel_positions[static_cast<std::size_t>(i)] - state_->com);
    }
  }
  read_back();
  update_gear_and_pedals(dt);
  apply_drive(dt);
}

void VehicleController::read_back() {
  for (int i = 0; i < 4; ++i) {
    const engine::WheelContact w = state_->vehicle->contact(i);
    VehicleWheel& out = wheels[static_cast<std::size_t>(i)];
    out.grounded = w.grounded;
    out.suspension_m = w.suspension_m;
    out.spin_deg = w.spin_rad * 180.0f / kPi;
    out.steer_deg = w.steer_rad * 180.0f / kPi;
    // Skid is the grip lost: a grip of 0.7 reads as 0.3.
    out.skid = 1.0f - std::clamp(w.grip, 0.0f, 1.0f);
  }
}

void VehicleController::on_late_update() { pose_wheel_models(); }

void VehicleController::pose_wheel_models() {
  if (!state_->vehicle) return;
  for (int i = 0; i < 4; ++i) {
    VehicleWheel& wheel = wheels[static_cast<std::size_t>(i)];
    engine::SceneObject* model = wheel.model.get();
    if (!model) continue;
    glm::vec3 position;
    glm::quat rotation;
    // Positive camber tilts the top of the wheel outwards; left and right wheels mirror.
    const float side = (i % 2 == 0) ? 1.0f : -1.0f;
    const glm::quat camber = glm::angleAxis(side * wheel.camber * kPi / 180.0f, glm::vec3(0, 0, 1));
    engine::Transform& t = model->transform();
    // The local pose is used only for a direct child of an unscaled car, where the two frames
    // agree; otherwise the pose is set in world space.
    if (model->parent() == &object() && object().transform().local_scale == glm::vec3(1.0f)) {
      state_->vehicle->wheel_pose_local(i, position, rotation);
      t.local_position = position;
      // Multiplied on the right, so camber tilts about the wheel's own axis after steer and spin
      // are in the rotation.
      t.local_rotation = rotation * camber;
    } else {
      state_->vehicle->wheel_pose(i, position, rotation);
      t.set_position(position);
      t.set_rotation(rotation * camber);
    }
  }
}

}  // namespace kit
