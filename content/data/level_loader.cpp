/*
 * Turns a level's JSON into a LevelData, or into a list of problems. load_level reads the file and
 * passes its JSON to parse_level, which hands each section to a parse helper and then checks the
 * rules that span sections. The views made there share one problem list, the one inside the
 * result, so parsing carries on past a fault with fallback values. The level is moved into the
 * result at the very end, and just when that list is still empty.
 */
#include "content/data/level_loader.h"

#include <cstdio>
#include <sstream>

#include "content/data/json_view.h"

namespace content {

namespace {

// Any spot keeps this much paint visible on each side of the widest and longest car.
constexpr float kSpotMargin_m = 0.1f;
constexpr float kWorld_m = 2000.0f;

std::string metres(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

Pose parse_pose(const JsonView& v) {
  Pose p;
  p.position_m = v.vec3("position_m", -kWorld_m, kWorld_m);
  p.yaw_deg = static_cast<float>(v.number("yaw_deg", -360.0, 360.0));
  return p;
}

std::vector<RoutePoint> parse_route(const JsonView& owner) {
  std::vector<RoutePoint> out;
  for (const JsonView& r : owner.array("route", false)) {
    r.only_keys({"xz_m", "reverse"});
    out.push_back({r.vec2("xz_m", -kWorld_m, kWorld_m), r.boolean_or("reverse", false)});
  }
  return out;
}

ChainElement parse_element(const JsonView& e, int ordinal) {
  ChainElement out;
  // An unknown kind falls back to checkpoint, so the element is then held to the checkpoint's
  // keys, and a park spot's corner_span_m or entry is reported as well.
  const std::string kind = e.choice("kind", {"checkpoint", "park_spot", "race_finish"}, "checkpoint");
  if (kind == "park_spot") {
    e.only_keys({"kind", "position_m", "yaw_deg", "size_m", "corner_span_m", "entry", "route"});
    out.kind = ElementKind::park_spot;
    out.name = "ParkSpot " + std::to_string(ordinal);
    out.size_m = e.vec2("size_m", 1.0f, 20.0f);
    out.corner_span_m = e.vec2("corner_span_m", 0.2f, 20.0f);
    out.entry =
        e.choice("entry", {"forward", "reverse"}, "forward") == "reverse" ? ParkEntry::reverse : ParkEntry::forward;
  } else {
    e.only_keys({"kind", "position_m", "yaw_deg", "size_m", "route"});
    out.kind = kind == "race_finish" ? ElementKind::race_finish : ElementKind::checkpoint;
    out.name = kind == "race_finish" ? "RaceFinish" : "CheckPoint " + std::to_string(ordinal);
    out.size_m = e.vec2("size_m", 1.0f, 40.0f);
  }
  out.pose = parse_pose(e);
  out.route = parse_route(e);
  return out;
}

Obstacle parse_obstacle(const JsonView& o) {
  o.only_keys({"kind", "position_m", "yaw_deg", "size_m", "colour", "hurdle"});
  Obstacle out;
  const std::string kind = o.choice("kind", {"parked_car", "cone", "barrier", "wall", "garage", "bollard"}, "cone");
  static const std::pair<const char*, ObstacleKind> table[] = {
      {"parked_car", ObstacleKind::parked_car}, {"cone", ObstacleKind::cone},
      {"barrier", ObstacleKind::barrier},       {"wall", ObstacleKind::wall},
      {"garage", ObstacleKind::garage},         {"bollard", ObstacleKind::bollard}};
  // choice() has already limited the word to this list, so one row matches. A new kind needs a row
  // here, a word in the list above and a name in obstacle_kind_name.
  for (const auto& [name, k] : table) {
    if (kind == name) out.kind = k;
  }
  out.pose = parse_pose(o);
  const bool sized =
      out.kind == ObstacleKind::wall || out.kind == ObstacleKind::barrier || out.kind == ObstacleKind::garage;
  if (sized) {
    out.size_m = o.vec3("size_m", 0.05f, 200.0f);
  } else if (o.has("size_m")) {
    o.fail_at("size_m", std::string("unknown key for a ") + kind + "; its size is fixed");
  }
  out.colour = o.has("colour") ? o.colour("colour") : glm::vec3(0.8f);
  // Cones and barriers are hurdles unless a level says otherwise.
  const bool default_hurdle = out.kind == ObstacleKind::cone || out.kind == ObstacleKind::barrier;
  out.hurdle = o.boolean_or("hurdle", default_hurdle);
  return out;
}

Volume parse_volume(const JsonView& v) {
  v.only_keys({"tag", "look", "position_m", "yaw_deg", "size_m"});
  Volume out;
  out.tag = v.choice("tag", {"Fail"}, "Fail");
  out.look =
      v.choice("look", {"water", "off_limits"}, "off_limits") == "water" ? VolumeLook::water : VolumeLook::off_limits;
  out.pose = parse_pose(v);
  out.size_m = v.vec3("size_m", 0.1f, 500.0f);
  return out;
}

AiRacer parse_ai(const JsonView& a, const VehicleCatalogue* vehicles) {
  a.only_keys({"vehicle", "position_m", "yaw_deg", "route", "speed_kmh"});
  AiRacer out;
  // The highest index allowed: a garage of 4 vehicles gives 0..3. Without a catalogue the count is
  // unknown, so a loose limit of 1000 stands in.
  const int last = vehicles ? static_cast<int>(vehicles->vehicles.size()) - 1 : 1000;
  out.vehicle = a.integer("vehicle", 0, last);
  out.spawn = parse_pose(a);
  for (const JsonView& r : a.array("route", true, 1)) {
    r.only_keys({"xz_m"});
    out.route_m.push_back(r.vec2("xz_m", -kWorld_m, kWorld_m));
  }
  out.speed_kmh = static_cast<float>(a.number("speed_kmh", 5, 200));
  return out;
}

}  // namespace

std::string level_file(int index) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "levels/level_%02d.json", index);
  return buf;
}

std::string spot_fit_problem(const ChainElement& spot, const VehicleData& vehicle) {
  const float w = vehicle.body_size_m.x;
  const float l = vehicle.body_size_m.z;
  // A car centred in the bay touches a corner volume when its half size reaches past the volume's
  // inner face.
  const float need_w = spot.corner_span_m.x - kCornerVolumeSize_m;
  // Each cube is centred on its corner and reaches half an edge inwards, so over two sides a whole
  // edge comes off the span. Corners 2.0 m apart have inner faces 1.7 m apart: a body 1.8 m wide
  // touches both, one 1.6 m wide touches neither.
  const float need_l = spot.corner_span_m.y - kCornerVolumeSize_m;
  std::ostringstream s;
  // The margin counts twice, once for each side: a body 1.9 m wide needs a bay at least 2.1 m
  // wide.
  if (w + 2 * kSpotMargin_m > spot.size_m.x || l + 2 * kSpotMargin_m > spot.size_m.y) {
    s << "bay " << metres(spot.size_m.x) << " x " << metres(spot.size_m.y) << " m cannot hold \"" << vehicle.name
      << "\" (" << metres(w) << " x " << metres(l) << " m with " << metres(kSpotMargin_m)
      << " m to spare on each side)";
  } else if (w <= need_w || l <= need_l) {
    s << "corners " << metres(spot.corner_span_m.x) << " x " << metres(spot.corner_span_m.y)
      << " m apart cannot all be covered by \"" << vehicle.name << "\" (" << metres(w) << " x " << metres(l)
      << " m); expected a span below the car less " << metres(kCornerVolumeSize_m) << " m";
  } else if (spot.corner_span_m.x > spot.size_m.x || spot.corner_span_m.y > spot.size_m.y) {
    // Reached when a span exceeds the bay by less than 0.1 m. Take a body 2.28 m wide, a bay of
    // 2.5 and corners 2.55 apart: 2.48 fits the bay and 2.28 passes the needed 2.25, yet 2.55 is
    // over 2.5.
    s << "corners lie outside the bay";
  }
  return s.str();
}

Loaded<LevelData> parse_level(const nlohmann::json& root, const std::string& file_label, int expected_index,
                              const VehicleCatalogue* vehicles) {
  Loaded<LevelData> result;
  Problems& problems = result.problems;
  JsonView top(root, file_label, "", problems);
  top.only_keys({"index", "title", "missions", "isAI", "isTraffic", "ParkSpots", "par_time_s", "spawn",
                 "intro_camera_offset_m", "chain", "obstacles", "volumes", "ai"});
  if (!top.is_object()) return result;

  LevelData level;
  level.file = file_label;
  level.index = top.integer("index", 0, 999);
  // A negative expected_index switches the check off. has() keeps a missing index from being
  // reported twice, since its fallback of 0 would also differ from an expected 7.
  if (expected_index >= 0 && level.index != expected_index && top.has("index")) {
    top.fail_at("index", "expected " + std::to_string(expected_index) + " (the number in the file name)");
  }
  level.title = top.text("title");
  level.missions = top.text("missions");
  level.isAI = top.boolean("isAI");
  level.isTraffic = top.boolean("isTraffic", true);
  level.ParkSpots = top.integer("ParkSpots", 0, 50);
  level.par_time_s = static_cast<float>(top.number("par_time_s", 20, 240, 90));
  if (auto s = top.object("spawn")) {
    s->only_keys({"position_m", "yaw_deg"});
    level.spawn = parse_pose(*s);
  }
  if (top.has("intro_camera_offset_m")) level.intro_camera_offset_m = top.vec3("intro_camera_offset_m", -100, 100);

  std::vector<JsonView> chain = top.array("chain", true, 1);
  int checkpoints = 0, spots = 0;
  for (const JsonView& e : chain) {
    // has() comes first because operator[] on a const JSON object needs the key to exist. Reading
    // the raw value leaves the reporting of a bad kind to parse_element.
    const bool spot = e.has("kind") && e.json()["kind"] == "park_spot";
    // Spots are numbered apart from the other elements, both from 1: checkpoint, park spot,
    // checkpoint become "CheckPoint 1", "ParkSpot 1", "CheckPoint 2". The final value of spots
    // also feeds the ParkSpots check below.
    level.chain.push_back(parse_element(e, spot ? ++spots : ++checkpoints));
  }
  for (const JsonView& o : top.array("obstacles", false)) level.obstacles.push_back(parse_obstacle(o));
  for (const JsonView& v : top.array("volumes", false)) level.volumes.push_back(parse_volume(v));
  // The object is required in a race. Elsewhere a stray one is still parsed, so its own faults are
  // listed along with the complaint about the key.
  if (auto a = top.object("ai", level.isAI)) level.ai = parse_ai(*a, vehicles);
  if (!level.isAI && top.has("ai")) top.fail_at("ai", "unknown key unless isAI is true");

  // The chain's rules: only its last element may end the level.
  for (std::size_t i = 0; i < level.chain.size(); ++i) {
    const ChainElement& e = level.chain[i];
    const std::string at = "/chain/" + std::to_string(i);
    const bool last = i + 1 == level.chain.size();
    if (e.kind == ElementKind::race_finish && !last) {
      problems.push_back({file_label, at + "/kind", "a race finish must be the last element of the chain"});
    }
    if (e.kind == ElementKind::race_finish && !level.isAI) {
      problems.push_back({file_label, at + "/kind", "a race finish needs isAI true"});
    }
    if (last && e.kind == ElementKind::checkpoint) {
      problems.push_back(
          {file_label, at + "/kind", "the chain ends with a checkpoint; expected a park spot or a race finish last"});
    }
    if (e.kind == ElementKind::park_spot && vehicles) {
      // One vehicle that does not fit is enough to refuse the spot, so the search stops there and
      // a spot adds one fit problem at most. The pointer names size_m even when the corners are at
      // fault.
      for (std::size_t v = 0; v < vehicles->vehicles.size(); ++v) {
        std::string fit = spot_fit_problem(e, vehicles->vehicles[v]);
        if (!fit.empty()) {
          problems.push_back({file_label, at + "/size_m", fit + " (vehicle " + std::to_string(v) + ")"});
          break;
        }
      }
    }
  }
  if (level.isAI && !level.chain.empty() && level.chain.back().kind != ElementKind::race_finish) {
    problems.push_back({file_label, "/chain/" + std::to_string(level.chain.size() - 1) + "/kind",
                        "an AI race must end with a race finish"});
  }
  // isTraffic falls back to true, so a race that omits the key is reported here too.
  if (level.isAI && level.isTraffic) {
    problems.push_back({file_label, "/isTraffic", "expected false on an AI race (the race keeps the streets clear)"});
  }
  // In a race the finish ends the level, so all spots are counted down; otherwise the last spot
  // ends it and is left out. Three spots give 3 in a race and 2 elsewhere. No spots outside a race
  // gives -1, which max() raises to 0.
  const int expected_parks = level.isAI ? spots : spots - 1;
  if (!chain.empty() && top.has("ParkSpots") && level.ParkSpots != std::max(0, expected_parks)) {
    problems.push_back({file_label, "/ParkSpots",
                        "expected " + std::to_string(std::max(0, expected_parks)) + ": the chain holds " +
                            std::to_string(spots) + " park spot(s) and the last one completes the level"});
  }
  if (result.problems.empty()) result.value = std::move(level);
  return result;
}

Loaded<LevelData> load_level(const std::string& data_dir, int index, const VehicleCatalogue* vehicles) {
  Loaded<LevelData> result;
  const std::string label = level_file(index);
  // Problems carry the label instead of the full path, so messages stay relative to the data
  // folder. A failed read returns its problem and no value.
  auto json = read_json_file(join_path(data_dir, label), label, result.problems);
  if (!json) return result;
  return parse_level(*json, label, index, vehicles);
}

// Counts the final spot too: a level with three spots and no race gives 3, while its ParkSpots is
// 2.
int LevelData::park_spot_count() const {
  int n = 0;
  for (const ChainElement& e : chain) n += e.kind == ElementKind::park_spot ? 1 : 0;
  return n;
}

const char* element_kind_name(ElementKind kind) {
  switch (kind) {
    case ElementKind::checkpoint: return "checkpoint";
    case ElementKind::park_spot: return "park_spot";
    case ElementKind::race_finish: return "race_finish";
  }
  return "checkpoint";
}

// Returns the same words that parse_obstacle accepts, so the two must change together. The return
// after the switch covers a value that matches no enumerator.
const char* obstacle_kind_name(ObstacleKind kind) {
  switch (kind) {
    case ObstacleKind::parked_car: return "parked_car";
    case ObstacleKind::cone: return "cone";
    case ObstacleKind::barrier: return "barrier";
    case ObstacleKind::wall: return "wall";
    case ObstacleKind::garage: return "garage";
    case ObstacleKind::bollard: return "bollard";
  }
  return "cone";
}

}  // namespace content
