/*
 * Loads each part of the game's data in turn, gathers the loaders' complaints in one list, then
 * adds the rules that need two files at once. validate_problems drives it all: it stops early only
 * when the folder itself is unusable, and after that a file that fails to load just switches off
 * the cross-checks that depend on it. The services and audio helpers build their own lists, which
 * are appended in a fixed order. level_city_problems works on data already parsed and touches no
 * files.
 */
#include "content/data/validate.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "content/data/city_loader.h"
#include "content/data/json_view.h"
#include "content/data/level_loader.h"
#include "content/data/quality_loader.h"
#include "content/data/settings_loader.h"
#include "content/data/vehicle_loader.h"
#include "engine/audio/wav_file.h"
#include "services/url/link_rules.h"

namespace content {

namespace {

void append(Problems& to, const Problems& from) { to.insert(to.end(), from.begin(), from.end()); }

// Only a shortfall is reported; extra prices pass. With 12 vehicles and 10 prices the message
// reads "expected 12 prices (one per vehicle), got 10".
void need_per_item(Problems& out, const std::string& path, std::size_t have, std::size_t need,
                   const std::string& what) {
  if (have < need) {
    out.push_back({kSettingsFile, path,
                   "expected " + std::to_string(need) + " prices (one per " + what + "), got " + std::to_string(have)});
  }
}

// Compares the point with each footprint as an axis-aligned rectangle, where p.y is the world z
// and so pairs with size_m.z. The comparisons are strict, so a point exactly on a wall counts as
// outside: a 10 m wide building centred on x = 20 covers 15 < x < 25. centre_out is written only
// when the result is true.
bool inside_building(const CityData& city, glm::vec2 p, glm::vec2* centre_out) {
  for (const Block& b : city.blocks) {
    const glm::vec2 c = city.grid.block_centre(b.i, b.j);
    for (const Building& h : b.buildings) {
      const glm::vec2 bc = c + h.offset_m;
      if (std::abs(p.x - bc.x) < h.size_m.x * 0.5f && std::abs(p.y - bc.y) < h.size_m.z * 0.5f) {
        *centre_out = bc;
        return true;
      }
    }
  }
  return false;
}

Problems services_problems(const std::string& data_dir) {
  Problems out;
  const std::string full = join_path(data_dir, kServicesFile);
  std::error_code ec;
  // symlink_status looks at the link and not its target, so a link that points nowhere still
  // counts as present and goes on to be read, while a plainly absent file gives no problem.
  if (!std::filesystem::exists(std::filesystem::symlink_status(full, ec))) return out;  // optional file
  const auto json = read_json_file(full, kServicesFile, out);
  if (!json || !json->is_object()) {
    // Added only when the text parsed but holds another JSON type; for a failed read, the reader
    // was already given the list.
    if (json) out.push_back({kServicesFile, "", "expected a JSON object"});
    return out;
  }
  if (json->contains("store_web_prefix")) {
    const nlohmann::json& prefix = (*json)["store_web_prefix"];
    if (!prefix.is_string()) {
      out.push_back({kServicesFile, "/store_web_prefix", "expected a string"});
    } else if (auto problem = services::link_problem(prefix.get<std::string>(), services::LinkKind::https)) {
      out.push_back({kServicesFile, "/store_web_prefix", *problem});
    }
  }
  if (json->contains("share_links") && (*json)["share_links"].is_object()) {
    // The key becomes part of the problem's path, so each bad link is reported on its own and the
    // others are still checked.
    for (const auto& [package, link] : (*json)["share_links"].items()) {
      const std::string where = "/share_links/" + package;
      if (!link.is_string()) {
        out.push_back({kServicesFile, where, "expected a string"});
      } else if (auto problem = services::link_problem(link.get<std::string>(), services::LinkKind::web)) {
        out.push_back({kServicesFile, where, *problem});
      }
    }
  }
  return out;
}

// Clips the game would find there but cannot play (it falls back to its synthesised sound).
Problems audio_problems(const std::string& data_dir) {
  Problems out;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(data_dir) / "audio";
  if (!std::filesystem::is_directory(dir, ec)) return out;  // optional folder
  std::vector<std::string> clips;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() == ".wav") clips.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order, so sorting keeps the report the same from run to
  // run.
  std::sort(clips.begin(), clips.end());
  for (const std::string& name : clips) {
    if (!engine::load_wav((dir / name).string())) {
      out.push_back({"audio/" + name, "", "expected a PCM WAVE file, 8 or 16-bit, mono or stereo"});
    }
  }
  return out;
}

}  // namespace

Problems level_city_problems(const LevelData& level, const CityData& city) {
  Problems out;
  const StreetGrid& g = city.grid;
  // The allowed area reaches one street width beyond the grid's origin and beyond the centre of
  // its last street, on both axes. Positions exactly on that limit are accepted.
  const float min_x = g.origin_m.x - g.street_width_m, max_x = g.street_centre_x(g.blocks_x) + g.street_width_m;
  const float min_z = g.origin_m.y - g.street_width_m, max_z = g.street_centre_z(g.blocks_z) + g.street_width_m;
  auto check = [&](const std::string& path, glm::vec3 pos) {
    glm::vec2 p(pos.x, pos.z);
    if (p.x < min_x || p.x > max_x || p.y < min_z || p.y > max_z) {
      out.push_back({level.file, path, "expected a position inside the city"});
      // A position outside the city gets this one problem and skips the building test, so each
      // position yields at most one line.
      return;
    }
    glm::vec2 bc;
    if (inside_building(city, p, &bc)) {
      out.push_back({level.file, path,
                     "inside the building at (" + std::to_string(static_cast<int>(bc.x)) + ", " +
                         std::to_string(static_cast<int>(bc.y)) + "); expected open ground"});
    }
  };
  check("/spawn/position_m", level.spawn.position_m);
  for (std::size_t i = 0; i < level.chain.size(); ++i) {
    check("/chain/" + std::to_string(i) + "/position_m", level.chain[i].pose.position_m);
    for (std::size_t r = 0; r < level.chain[i].route.size(); ++r) {
      glm::vec2 xz = level.chain[i].route[r].xz_m;
      // Route points have no height; the 0 only fills the vec3, as check reads x and z alone.
      check("/chain/" + std::to_string(i) + "/route/" + std::to_string(r) + "/xz_m", {xz.x, 0.0f, xz.y});
    }
  }
  return out;
}

Problems validate_problems(const std::string& data_dir) {
  Problems out;
  // The error-code forms: a folder linked into itself (or any unreadable path) is a problem to
  // report, not an exception.
  std::error_code ec;
  if (!std::filesystem::is_directory(data_dir, ec)) {
    // A path that doesn't exist also sets ec, so that code is singled out to get the plainer "not
    // a folder" message.
    const bool unreadable = ec && ec != std::errc::no_such_file_or_directory;
    out.push_back({data_dir, "",
                   unreadable ? "cannot be read (" + ec.message() + "); expected the game's data folder"
                              : "not a folder; expected the game's data folder"});
    return out;
  }
  Loaded<VehicleCatalogue> vehicles = load_vehicles(data_dir);
  Loaded<CityData> city = load_city(data_dir);
  Loaded<Settings> settings = load_settings(data_dir);
  append(out, vehicles.problems);
  append(out, city.problems);
  append(out, settings.problems);
  // Settings carry a second list beside their problems; both are reported here.
  append(out, settings.dropped);
  append(out, load_quality(data_dir).problems);
  append(out, services_problems(data_dir));
  append(out, audio_problems(data_dir));

  // Points into vehicles, which outlives every use below. Null means the catalogue failed to load,
  // and the checks that count its items are then skipped.
  const VehicleCatalogue* cat = vehicles.ok() ? &*vehicles.value : nullptr;
  // The cast turns a negative index into a huge number, so this one comparison catches both ends:
  // with 4 vehicles, 4 and -1 are both reported.
  if (cat && cat->vehicles.size() <= static_cast<std::size_t>(cat->showcase_vehicle)) {
    out.push_back({kVehiclesFile, "/showcase_vehicle", "expected the index of an existing vehicle"});
  }
  if (cat && settings.ok()) {
    const CustomisationSettings& c = settings.value->customs;
    const std::size_t n = cat->vehicles.size();
    need_per_item(out, "/customisation/FrontCamberPrice", c.FrontCamberPrice.size(), n, "vehicle");
    need_per_item(out, "/customisation/RearCamberPrice", c.RearCamberPrice.size(), n, "vehicle");
    need_per_item(out, "/customisation/heightPrice", c.heightPrice.size(), n, "vehicle");
    need_per_item(out, "/customisation/sensorPrice", c.sensorPrice.size(), n, "vehicle");
    need_per_item(out, "/customisation/spoilerPrice", c.spoilerPrice.size(), cat->spoilers.size(), "spoiler item");
    need_per_item(out, "/customisation/rimPrice", c.rimPrice.size(), cat->rims.size(), "rim variant");
  }

  for (int i = 0; i < kLevelCount; ++i) {
    // Levels are loaded even with a null catalogue, so their own problems still show up in the
    // same run.
    Loaded<LevelData> level = load_level(data_dir, i, cat);
    append(out, level.problems);
    if (level.ok() && city.ok()) append(out, level_city_problems(*level.value, *city.value));
  }
  // The loop above ends at kLevelCount - 1, so the next number is probed for a leftover file.
  if (std::filesystem::exists(join_path(data_dir, level_file(kLevelCount)), ec)) {
    out.push_back({level_file(kLevelCount), "",
                   "unexpected level file; the game has levels 0 .. " + std::to_string(kLevelCount - 1)});
  }
  // Level 0 is the tutorial and isn't counted: with 11 level files the setting would have to be
  // 10.
  if (settings.ok() && settings.value->total_levels != kLevelCount - 1) {
    out.push_back({kSettingsFile, "/total_levels",
                   "expected " + std::to_string(kLevelCount - 1) + " (the levels after the tutorial)"});
  }
  return out;
}

// The same problems in the same order, turned into text.
std::vector<std::string> validate(const std::string& data_dir) { return problem_lines(validate_problems(data_dir)); }

}  // namespace content
