#pragma once
// The city as read from data/city.json: a street grid of square blocks, what stands on each block,
// street furniture spacing and the traffic loops. World metres, y up.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace content {

struct StreetGrid {
  int blocks_x = 5;
  int blocks_z = 5;
  float block_size_m = 50.0f;    // kerb to kerb
  float street_width_m = 14.0f;  // carriageway
  float lane_width_m = 3.5f;
  float pavement_width_m = 3.0f;
  float kerb_height_m = 0.15f;
  glm::vec2 origin_m{-160.0f, -160.0f};  // centre line of the first street in x and z

  float pitch_m() const { return block_size_m + street_width_m; }
  // Centre of block (i, j) in world x, z.
  glm::vec2 block_centre(int i, int j) const;
  float street_centre_x(int i) const { return origin_m.x + i * pitch_m(); }
  float street_centre_z(int j) const { return origin_m.y + j * pitch_m(); }
};

struct Building {
  glm::vec2 offset_m{0.0f};  // from the block centre
  glm::vec3 size_m{10.0f};   // width (x), height, depth (z)
  glm::vec3 colour{0.7f};
};

enum class BlockKind { buildings, police_station, parking_lot, garages, park, harbour, construction };

struct Block {
  int i = 0;
  int j = 0;
  BlockKind kind = BlockKind::buildings;
  std::vector<Building> buildings;
};

struct TrafficLoop {
  std::string name;
  std::vector<glm::vec2> points_m;  // closed loop, driven in order
  int cars = 2;
  float speed_kmh = 30.0f;
};

struct CityData {
  StreetGrid grid;
  std::vector<Block> blocks;
  float tree_spacing_m = 14.0f;
  float lamp_spacing_m = 24.0f;
  float car_park_lamp_spacing_m = 14.0f;  // yard lamps round a car park, and along its walls
  float car_park_pool_radius_m = 8.0f;    // the pool each of them lights
  glm::vec3 ground_colour{0.32f, 0.36f, 0.3f};
  glm::vec3 road_colour{0.18f, 0.18f, 0.2f};
  glm::vec3 pavement_colour{0.6f, 0.6f, 0.58f};
  std::vector<TrafficLoop> traffic;
  std::vector<glm::vec3> parked_car_colours;
};

const char* block_kind_name(BlockKind kind);

}  // namespace content
