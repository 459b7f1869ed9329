#pragma once
// One level as read from data/levels/level_NN.json: where the car starts, the chain of targets the
// player follows (checkpoints, park spots, a race finish), the level's own obstacles and volumes, the
// AI opponent of a race, and the route the autopilot drives. Positions are city (world) metres;
// yaw is degrees about +y, 0 faces +z, positive turns right.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace content {

struct Pose {
  glm::vec3 position_m{0.0f};
  float yaw_deg = 0.0f;
};

enum class ElementKind { checkpoint, park_spot, race_finish };

// How the autopilot (and the intended player) enters a park spot.
enum class ParkEntry { forward, reverse };

struct RoutePoint {
  glm::vec2 xz_m{0.0f};
  bool reverse = false;  // drive to this point in reverse gear
};

struct ChainElement {
  ElementKind kind = ElementKind::checkpoint;
  std::string name;  // checkpoints carry "CheckPoint" in their names so they turn toward the car
  Pose pose;
  // checkpoint / finish: gate width and depth; park spot: bay width and length (the painted lines).
  glm::vec2 size_m{6.0f, 2.0f};
  // Park spot only: the corner volumes sit at (+-x/2, +-z/2) from the bay centre, so a car covers
  // all four when its body is at least this wide and long (less the volume size).
  glm::vec2 corner_span_m{0.0f};
  ParkEntry entry = ParkEntry::forward;
  // Autopilot: points driven through (in order) before this element is reached.
  std::vector<RoutePoint> route;
};

enum class ObstacleKind { parked_car, cone, barrier, wall, garage, bollard };

struct Obstacle {
  ObstacleKind kind = ObstacleKind::cone;
  Pose pose;
  glm::vec3 size_m{1.0f};  // wall, barrier, garage (inner width, height, depth); others fixed
  glm::vec3 colour{0.8f};  // parked cars, walls, garages
  bool hurdle = false;     // carries the "hurdle" tag
};

enum class VolumeLook { water, off_limits };

struct Volume {
  std::string tag = "Fail";
  VolumeLook look = VolumeLook::off_limits;
  Pose pose;
  glm::vec3 size_m{4.0f};
};

struct AiRacer {
  int vehicle = 0;  // index into the garage's vehicles
  Pose spawn;
  std::vector<glm::vec2> route_m;  // points the AI car drives through to the finish
  float speed_kmh = 40.0f;         // cruising speed cap
};

struct LevelData {
  std::string file;  // relative to the data folder
  int index = 0;     // 0 = tutorial
  std::string title;
  std::string missions;  // briefing text
  bool isAI = false;
  bool isTraffic = true;
  int ParkSpots = 0;         // spots counted down before the final one
  float par_time_s = 90.0f;  // expected play time; every level fits a phone session
  Pose spawn;
  glm::vec3 intro_camera_offset_m{0.0f, 5.0f, -15.0f};
  std::vector<ChainElement> chain;
  std::vector<Obstacle> obstacles;
  std::vector<Volume> volumes;
  std::optional<AiRacer> ai;

  int park_spot_count() const;
  const ChainElement& last() const { return chain.back(); }
};

const char* element_kind_name(ElementKind kind);
const char* obstacle_kind_name(ObstacleKind kind);

// Corner volumes are cubes of this edge, in metres.
inline constexpr float kCornerVolumeSize_m = 0.3f;

}  // namespace content
