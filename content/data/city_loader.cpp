/*
 * Turns the city file's JSON into a CityData, and holds the block-centre arithmetic and the kind
 * names that go with it. load_city reads the file and hands the parsed tree to parse_city, which
 * walks it through JsonViews that all append to one problem list. The grid is read before the
 * blocks, because cells and building footprints are checked against its sizes. Reading goes on
 * after a fault so that one pass lists as many as it can, and the city is handed over only when
 * that list is still empty.
 */
#include "content/data/city_loader.h"

#include <set>

#include "content/data/json_view.h"

namespace content {

namespace {

// An unlisted word gives buildings without a problem, so parse_city passes the word through
// choice() first. A new kind must be added to this table, to that list and to block_kind_name.
BlockKind parse_kind(const std::string& s) {
  static const std::pair<const char*, BlockKind> table[] = {{"buildings", BlockKind::buildings},
                                                            {"police_station", BlockKind::police_station},
                                                            {"parking_lot", BlockKind::parking_lot},
                                                            {"garages", BlockKind::garages},
                                                            {"park", BlockKind::park},
                                                            {"harbour", BlockKind::harbour},
                                                            {"construction", BlockKind::construction}};
  for (const auto& [name, k] : table) {
    if (s == name) return k;
  }
  return BlockKind::buildings;
}

}  // namespace

// The origin is a street centre line, so half a pitch further on lies the middle of a block. With
// the default grid the pitch is 50 + 14 = 64 m: block 0 is centred at -160 + 32 = -128 and block 2
// at -160 + 160 = 0. The y of the result is world z.
glm::vec2 StreetGrid::block_centre(int i, int j) const {
  return {origin_m.x + (static_cast<float>(i) + 0.5f) * pitch_m(),
          origin_m.y + (static_cast<float>(j) + 0.5f) * pitch_m()};
}

Loaded<CityData> parse_city(const nlohmann::json& root, const std::string& file_label) {
  Loaded<CityData> result;
  // The views keep a pointer to result.problems, so result must outlive them.
  JsonView top(root, file_label, "", result.problems);
  top.only_keys({"grid", "blocks", "tree_spacing_m", "lamp_spacing_m", "car_park_lamp_spacing_m", "car_park_pool_radius_m", "ground_colour", "road_colour",
                 "pavement_colour", "traffic", "parked_car_colours"});
  if (!top.is_object()) return result;
  CityData city;
  if (auto g = top.object("grid")) {
    g->only_keys({"blocks_x", "blocks_z", "block_size_m", "street_width_m", "lane_width_m", "pavement_width_m",
                  "kerb_height_m", "origin_m"});
    city.grid.blocks_x = g->integer("blocks_x", 1, 20);
    city.grid.blocks_z = g->integer("blocks_z", 1, 20);
    city.grid.block_size_m = static_cast<float>(g->number("block_size_m", 10, 200));
    city.grid.street_width_m = static_cast<float>(g->number("street_width_m", 4, 40));
    city.grid.lane_width_m = static_cast<float>(g->number("lane_width_m", 2, 6));
    city.grid.pavement_width_m = static_cast<float>(g->number("pavement_width_m", 0.5, 10));
    city.grid.kerb_height_m = static_cast<float>(g->number("kerb_height_m", 0.0, 0.5));
    city.grid.origin_m = g->vec2("origin_m", -5000, 5000);
    // Equality passes: two 3.5 m lanes just fit a 7 m street.
    if (city.grid.lane_width_m * 2 > city.grid.street_width_m) {
      g->fail_at("lane_width_m", "expected two lanes to fit the street width");
    }
  }
  std::set<std::pair<int, int>> used;
  for (const JsonView& b : top.array("blocks", true, 1)) {
    b.only_keys({"cell", "kind", "buildings"});
    Block block;
    // The limit of 19 follows from the grid's maximum of 20 blocks a side; the grid's real size is
    // checked below.
    std::vector<int> cell = b.int_array("cell", 0, 19, 2);
    if (cell.size() == 2) {
      block.i = cell[0];
      block.j = cell[1];
      // Cells count from 0, so a 5 x 5 grid takes 0 to 4 and [5, 0] is refused.
      if (block.i >= city.grid.blocks_x || block.j >= city.grid.blocks_z) {
        b.fail_at("cell", "expected a cell inside the " + std::to_string(city.grid.blocks_x) + " x " +
                              std::to_string(city.grid.blocks_z) + " grid");
      }
      // insert() reports false when the pair is already in the set, which is how a repeated cell
      // shows.
      if (!used.insert({block.i, block.j}).second) b.fail_at("cell", "expected each cell once");
    } else {
      b.fail_at("cell", "expected [i, j]");
    }
    block.kind = parse_kind(
        b.choice("kind", {"buildings", "police_station", "parking_lot", "garages", "park", "harbour", "construction"},
                 "buildings"));
    const float half = city.grid.block_size_m * 0.5f;
    for (const JsonView& h : b.array("buildings", false)) {
      h.only_keys({"offset_m", "size_m", "colour"});
      Building building{h.vec2("offset_m", -half, half), h.vec3("size_m", 1, 300), h.colour("colour")};
      // The offset's y runs along z, so it is paired with the depth, size_m.z; height is not
      // limited here. In a 50 m block half is 25: a 20 m wide building offset by 15 m reaches
      // exactly 25 and fits, while one offset by 16 m reaches 26 and fails. The extra centimetre
      // absorbs float rounding.
      if (std::abs(building.offset_m.x) + building.size_m.x * 0.5f > half + 0.01f ||
          std::abs(building.offset_m.y) + building.size_m.z * 0.5f > half + 0.01f) {
        h.fail("expected the building to stand inside its block (" + std::to_string(city.grid.block_size_m) +
               " m square)");
      }
      block.buildings.push_back(building);
    }
    city.blocks.push_back(std::move(block));
  }
  city.tree_spacing_m = static_cast<float>(top.number("tree_spacing_m", 2, 200));
  city.lamp_spacing_m = static_cast<float>(top.number("lamp_spacing_m", 2, 200));
  // The car park values may be absent, in which case the defaults already in city stay.
  city.car_park_lamp_spacing_m =
      static_cast<float>(top.number_or("car_park_lamp_spacing_m", 4, 100, city.car_park_lamp_spacing_m));
  city.car_park_pool_radius_m =
      static_cast<float>(top.number_or("car_park_pool_radius_m", 1, 30, city.car_park_pool_radius_m));
  city.ground_colour = top.colour("ground_colour");
  city.road_colour = top.colour("road_colour");
  city.pavement_colour = top.colour("pavement_colour");
  for (const JsonView& t : top.array("traffic", false)) {
    t.only_keys({"name", "points", "cars", "speed_kmh"});
    TrafficLoop loop;
    loop.name = t.text("name");
    for (const JsonView& p : t.array("points", true, 3)) {
      p.only_keys({"xz_m"});
      loop.points_m.push_back(p.vec2("xz_m", -5000, 5000));
    }
    loop.cars = t.integer("cars", 0, 20);
    loop.speed_kmh = static_cast<float>(t.number("speed_kmh", 5, 120));
    city.traffic.push_back(std::move(loop));
  }
  // The elements are bare arrays with no key to read by, so the raw JSON is checked by hand. The
  // continue matters: converting a string with get<float>() would throw.
  for (const JsonView& c : top.array("parked_car_colours", true, 1)) {
    const nlohmann::json& j = c.json();
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
      c.fail("expected [r, g, b], each 0..1");
      continue;
    }
    city.parked_car_colours.emplace_back(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
  }
  if (result.problems.empty()) result.value = std::move(city);
  return result;
}

// Read failures come back in this function's own result; once the file parses, parse_city's result
// replaces it. The label is the path relative to the data folder, which is what a Problem carries.
Loaded<CityData> load_city(const std::string& data_dir) {
  Loaded<CityData> result;
  auto json = read_json_file(join_path(data_dir, kCityFile), kCityFile, result.problems);
  if (!json) return result;
  return parse_city(*json, kCityFile);
}

const char* block_kind_name(BlockKind kind) {
  // With no default case, compilers can warn when a new enumerator is missing here. The return
  // after the switch serves values outside the enum.
  switch (kind) {
    case BlockKind::buildings: return "buildings";
    case BlockKind::police_station: return "police_station";
    case BlockKind::parking_lot: return "parking_lot";
    case BlockKind::garages: return "garages";
    case BlockKind::park: return "park";
    case BlockKind::harbour: return "harbour";
    case BlockKind::construction: return "construction";
  }
  return "buildings";
}

}  // namespace content
