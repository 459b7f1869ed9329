#pragma once
// City traffic on the traffic group object: cars drive loops of lanes, keep their distance (the AI
// driver's obstacle braking), yield at junctions (points where two lanes come close) to a car that
// is already in it, and a car stuck or flipped for stuck_seconds is moved back onto its lane at a
// point out of sight of the player. While the siren is on, cars ahead of the player pull aside and
// slow down.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "kit/ai_driver.h"

namespace kit {

class VehicleController;

struct TrafficLane {
  std::vector<glm::vec3> points;  // a closed loop, in driving order
  int cars = 2;
  float speed_kmh = 35.0f;  // its cars' cruising speed
};

struct TrafficSettings {
  float junction_radius_m = 7.0f;
  float stuck_seconds = 8.0f;
  float respawn_min_distance_m = 40.0f;  // from the player, to count as out of sight
  float pull_aside_m = 2.0f;
  float siren_speed_kmh = 15.0f;
  float siren_range_m = 40.0f;
};

class Traffic : public engine::Component {
 public:
  std::vector<TrafficLane> lanes;
  TrafficSettings settings;
  // Builds one traffic car under parent (a VehicleController on the returned object). Unset: the
  // kit's default sedan.
  std::function<engine::SceneObject&(engine::SceneObject& parent, int car_index)> make_car;
  engine::Ref<engine::SceneObject> player;  // whose sight respawns avoid and whose siren counts
  bool siren_on = false;

  const std::vector<engine::Ref<VehicleController>>& cars() const { return cars_; }
  int respawns() const { return respawns_; }

  void on_start() override;
  void on_fixed_update() override;

 private:
  struct CarRecord {
    int lane = 0;
    float stuck_s = 0.0f;
    engine::Ref<AiDriver> driver;
  };
  void spawn_all();
  void read_poses();
  void yield_at_junctions();
  void handle_stuck(float dt);
  void apply_siren();
  void respawn(std::size_t index);

  std::vector<engine::Ref<VehicleController>> cars_;
  std::vector<CarRecord> records_;
  // Each car's world position and heading, read once per step: every rule below compares every car
  // with every junction or with the others, and a world pose walks the parent chain.
  std::vector<VehicleController*> live_;
  std::vector<glm::vec3> position_ws_;
  std::vector<glm::vec3> forward_ws_;
  std::vector<std::pair<glm::vec3, int>> junctions_;  // centre, lane-pair id
  int respawns_ = 0;
  bool spawned_ = false;
};

}  // namespace kit
