#pragma once
// A raycast vehicle on a RigidBody: four wheels hung from the chassis on springs, each cast down
// every physics step against everything but the chassis itself and trigger volumes. The vehicle
// kit builds its car on this; Bullet stays behind it. Wheels are FL, FR, RL, RR; connection points
// are in the chassis's centre-of-mass frame.
#include <array>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class PhysicsWorld;
class RigidBody;

namespace detail {
struct VehicleRig;
}

struct VehicleSuspension {
  float stiffness = 20.0f;
  float compression = 4.4f;  // damping while the spring shortens
  float damping = 2.3f;      // damping while it lengthens
  float travel_m = 0.5f;
  float max_force_n = 6000.0f;
  float friction_slip = 10.5f;  // tyre grip
};

struct WheelMount {
  glm::vec3 connection{0.0f};  // from the centre of mass
  float rest_length_m = 0.3f;
  float radius_m = 0.35f;
  bool front = false;
  float roll_influence = 0.1f;
};

struct WheelContact {
  bool grounded = false;
  float suspension_m = 0.0f;
  float spin_rad = 0.0f;
  float steer_rad = 0.0f;
  float grip = 1.0f;  // 1 gripping .. 0 sliding
};

class RaycastVehicle {
 public:
  // nullptr while the body is not simulated (not stepped yet, or refused by the world).
  static std::unique_ptr<RaycastVehicle> create(PhysicsWorld& world, RigidBody& chassis,
                                                const VehicleSuspension& suspension,
                                                const std::array<WheelMount, 4>& wheels);
  ~RaycastVehicle();
  RaycastVehicle(const RaycastVehicle&) = delete;
  RaycastVehicle& operator=(const RaycastVehicle&) = delete;

  // False while the world has taken the chassis out of the simulation.
  bool chassis_in_world() const;
  // Takes the vehicle out of the world's steps; call it while the world still exists.
  void remove_from_world();

  void set_connection(int wheel, glm::vec3 from_centre_of_mass);
  void set_engine_force(int wheel, float newtons);
  void set_brake_impulse(int wheel, float impulse);
  void set_steering(int wheel, float radians);
  void set_friction_slip(int wheel, float grip);

  WheelContact contact(int wheel) const;
  // Recomputes the wheel's world pose; the contact read-out stays as the last step left it.
  void wheel_pose(int wheel, glm::vec3& position, glm::quat& rotation);
  // The same pose in the chassis object's own frame, from the last step's suspension, steering and
  // spin alone: no world transform is read or written, so posing every car's wheels each frame
  // costs a few multiplications (the wheel model hangs straight under the chassis object).
  void wheel_pose_local(int wheel, glm::vec3& position, glm::quat& rotation) const;

 private:
  explicit RaycastVehicle(std::unique_ptr<detail::VehicleRig> rig);
  std::unique_ptr<detail::VehicleRig> rig_;
};

}  // namespace engine
