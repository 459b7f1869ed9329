/*
 * Turns vehicles.json into a VehicleCatalogue and derives stat cards, prices and style names from
 * the result. load_vehicles reads the file and passes the JSON to parse_vehicles, which must build
 * the body styles first, because each vehicle starts from its style's shape and then applies its
 * own overrides. The rims, spoilers and showcase index follow, and last come the rules that
 * compare entries with each other. Parsing carries on after a problem so that one run can report
 * several, but the catalogue is handed out only if the problem list ends up empty.
 */
#include "content/data/vehicle_loader.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "content/data/json_view.h"

namespace content {

namespace {

// The tutorial level shows spoiler 4 and rim 7 on its showcase vehicle.
constexpr std::size_t kMinSpoilers = 5;
// List positions start at 0, so showing item n takes n + 1 entries: 4 + 1 = 5 spoilers and 7 + 1 =
// 8 rims.
constexpr std::size_t kMinRims = 8;

// Used both to turn a name into a style and to walk the body_styles table. Each row carries its
// enum value, so the row order doesn't matter, but the names must match those accepted in
// parse_vehicle and returned by body_style_name.
constexpr std::pair<const char*, BodyStyle> kStyles[] = {
    {"sedan", BodyStyle::sedan},       {"hatchback", BodyStyle::hatchback},
    {"suv", BodyStyle::suv},           {"pickup", BodyStyle::pickup},
    {"van", BodyStyle::van},           {"sports", BodyStyle::sports},
    {"muscle", BodyStyle::muscle},     {"estate", BodyStyle::estate},
    {"coupe", BodyStyle::coupe},       {"truck", BodyStyle::truck},
    {"hypercar", BodyStyle::hypercar}, {"bus", BodyStyle::bus}};
// Stops the build when a row is added or removed without changing kBodyStyleCount. That constant
// also sizes the styles array, which is indexed by enum value, so the enum has to stay contiguous
// from 0 and below the count.
static_assert(std::size(kStyles) == kBodyStyleCount);

// An unknown name becomes sedan, the same fallback that parse_vehicle passes when it reads the
// choice.
BodyStyle parse_style(const std::string& s) {
  for (const auto& [name, style] : kStyles) {
    if (s == name) return style;
  }
  return BodyStyle::sedan;
}

// Each detail is a [share, at most metres] pair but the bed's floor; every key is optional.
BodyDetails parse_details(const JsonView& j) {
  // The *_max_m fields have no keys of their own, since they arrive as the second number of each
  // pair.
  j.only_keys({"end_corner", "bottom_corner", "bevel", "bumper", "bed_floor"});
  BodyDetails out;
  // A missing key leaves both defaults alone. "bevel": [0.05, 0.1] sets a share of 0.05 of the
  // width, capped at 0.1 m; both numbers share the limits 0 to 1.
  auto pair = [&](const char* key, float& share, float& max_m) {
    if (!j.has(key)) return;
    const glm::vec2 v = j.vec2(key, 0.0f, 1.0f);
    share = v.x;
    max_m = v.y;
  };
  pair("end_corner", out.end_corner, out.end_corner_max_m);
  pair("bottom_corner", out.bottom_corner, out.bottom_corner_max_m);
  pair("bevel", out.bevel, out.bevel_max_m);
  pair("bumper", out.bumper, out.bumper_max_m);
  out.bed_floor = static_cast<float>(j.number_or("bed_floor", 0.1f, 0.9f, out.bed_floor));
  return out;
}

// Every key is optional: what is left out keeps `base`.
BodyShape parse_shape(const JsonView& j, const BodyShape& base) {
  // "details" isn't among the keys: the shared proportions are set once for all styles and can't
  // be overridden by a style or a vehicle.
  j.only_keys({"nose_height", "hood_length", "windscreen_run", "roof_length", "rear_window_run", "deck_height",
               "cabin_taper", "belt_height", "side_glass", "side_windows", "bed", "hood_scoop", "roof_rails",
               "side_intakes"});
  BodyShape out;
  // Copied by hand because no key below fills it; without this line a shape would fall back to the
  // built-in details.
  out.details = base.details;
  auto fraction = [&](const char* key, float min, float max, float fallback) {
    return static_cast<float>(j.number_or(key, min, max, fallback));
  };
  out.nose_height = fraction("nose_height", 0.1f, 1.0f, base.nose_height);
  out.hood_length = fraction("hood_length", 0.02f, 0.6f, base.hood_length);
  out.windscreen_run = fraction("windscreen_run", 0.0f, 0.4f, base.windscreen_run);
  out.roof_length = fraction("roof_length", 0.05f, 0.96f, base.roof_length);
  out.rear_window_run = fraction("rear_window_run", 0.0f, 0.5f, base.rear_window_run);
  out.deck_height = fraction("deck_height", 0.1f, 1.0f, base.deck_height);
  out.cabin_taper = fraction("cabin_taper", 0.5f, 1.0f, base.cabin_taper);
  out.belt_height = fraction("belt_height", 0.2f, 0.9f, base.belt_height);
  out.side_glass = fraction("side_glass", 0.1f, 1.0f, base.side_glass);
  out.side_windows = j.integer_or("side_windows", 1, 12, base.side_windows);
  out.bed = j.boolean_or("bed", base.bed);
  out.hood_scoop = j.boolean_or("hood_scoop", base.hood_scoop);
  out.roof_rails = j.boolean_or("roof_rails", base.roof_rails);
  out.side_intakes = j.boolean_or("side_intakes", base.side_intakes);
  // The check runs on the merged values, since overriding one length can break a sum that was fine
  // in the base. Raising only roof_length to 0.5 on the default shape gives 0.3 + 0.14 + 0.5 +
  // 0.12 = 1.06, which fails though each value is within its own range.
  if (out.hood_length + out.windscreen_run + out.roof_length + out.rear_window_run > 0.99f) {
    j.fail("expected hood_length + windscreen_run + roof_length + rear_window_run under 0.99 of the length");
  }
  return out;
}

// Unlike a shape, no value here is given a fallback from a style or base. The lower bound on
// mass_kg also matters to spec_card, which divides by it.
Handling parse_handling(const JsonView& h) {
  h.only_keys({"mass_kg", "max_speed_kmh", "engine_torque_nm", "brake_torque_nm", "max_steer_deg",
               "suspension_stiffness", "suspension_rest_m", "suspension_damping", "suspension_compression", "tyre_grip",
               "roll_influence", "centre_of_mass_m"});
  Handling out;
  out.mass_kg = static_cast<float>(h.number("mass_kg", 300, 8000));
  out.max_speed_kmh = static_cast<float>(h.number("max_speed_kmh", 40, 400));
  out.engine_torque_nm = static_cast<float>(h.number("engine_torque_nm", 20, 5000));
  out.brake_torque_nm = static_cast<float>(h.number("brake_torque_nm", 50, 20000));
  out.max_steer_deg = static_cast<float>(h.number("max_steer_deg", 10, 60));
  out.suspension_stiffness = static_cast<float>(h.number("suspension_stiffness", 5, 500));
  out.suspension_rest_m = static_cast<float>(h.number("suspension_rest_m", 0.05, 1.0));
  out.suspension_damping = static_cast<float>(h.number("suspension_damping", 0.1, 50));
  out.suspension_compression = static_cast<float>(h.number("suspension_compression", 0.1, 50));
  out.tyre_grip = static_cast<float>(h.number("tyre_grip", 0.1, 10));
  out.roll_influence = static_cast<float>(h.number("roll_influence", 0.0, 1.0));
  out.centre_of_mass_m = h.vec3("centre_of_mass_m", -3, 3);
  return out;
}

// The body and wheel sizes every car has; the city's cars may be longer (a bus) than the garage's.
void parse_dimensions(const JsonView& v, VehicleData& out, float max_size_m, double max_wheel_base_m) {
  out.body_size_m = v.vec3("body_size_m", 0.5f, max_size_m);
  out.cabin_height_m = static_cast<float>(v.number("cabin_height_m", 0.0, 2.0));
  out.wheel_base_m = static_cast<float>(v.number("wheel_base_m", 1.0, max_wheel_base_m));
  out.track_m = static_cast<float>(v.number("track_m", 0.8, 3.0));
  out.wheel_radius_m = static_cast<float>(v.number("wheel_radius_m", 0.15, 0.8));
  out.wheel_width_m = static_cast<float>(v.number("wheel_width_m", 0.1, 0.6));
}

// The style has to be read before the shape, because it picks the base that the overrides are laid
// over. Garage and city cars accept the same keys, but the civilian flag ends the parsing early.
VehicleData parse_vehicle(const JsonView& v, const std::array<BodyShape, kBodyStyleCount>& styles, bool civilian) {
  v.only_keys({"name", "style", "price_coins", "body_colour", "stripe_colour", "body_size_m", "cabin_height_m",
               "wheel_base_m", "track_m", "wheel_radius_m", "wheel_width_m", "shape", "handling"});
  VehicleData out;
  out.name = v.text("name");
  out.style = parse_style(v.choice(
      "style",
      {"sedan", "hatchback", "suv", "pickup", "van", "sports", "muscle", "estate", "coupe", "truck", "hypercar", "bus"},
      "sedan"));
  const BodyShape& style_shape = styles[static_cast<std::size_t>(out.style)];
  // Covers a vehicle with no "shape" object, which takes its style's shape unchanged.
  out.shape = style_shape;
  if (auto s = v.object("shape", false)) out.shape = parse_shape(*s, style_shape);
  if (civilian) {
    // A city car is scenery: it has a look and a size, and drives (in traffic) on the kit's defaults.
    out.body_colour = v.colour("body_colour");
    parse_dimensions(v, out, 14.0f, 10.0);
    // Price, stripe colour and handling keep the defaults of VehicleData, and the two size
    // comparisons at the end apply to garage vehicles only.
    return out;
  }
  out.price_coins = v.integer("price_coins", 0, 100000000);
  out.body_colour = v.colour("body_colour");
  out.stripe_colour = v.colour("stripe_colour");
  parse_dimensions(v, out, 12.0f, 8.0);
  if (auto h = v.object("handling")) out.handling = parse_handling(*h);
  // Equal lengths are rejected here, while a track equal to the body width passes below: on a body
  // 1.8 m wide and 4.6 m long, a 4.6 m wheel base fails and a 1.8 m track is fine.
  if (out.wheel_base_m >= out.body_size_m.z) {
    v.fail_at("wheel_base_m",
              "expected a wheel base shorter than the body length " + std::to_string(out.body_size_m.z) + " m");
  }
  if (out.track_m > out.body_size_m.x) {
    v.fail_at("track_m", "expected a track no wider than the body width " + std::to_string(out.body_size_m.x) + " m");
  }
  return out;
}

}  // namespace

// file_label only names the source in the problems, so the JSON can come from anywhere.
Loaded<VehicleCatalogue> parse_vehicles(const nlohmann::json& root, const std::string& file_label) {
  Loaded<VehicleCatalogue> result;
  // The view is given result.problems to report into, so that list must stay in place while any
  // view is in use.
  JsonView top(root, file_label, "", result.problems);
  top.only_keys({"vehicles", "body_styles", "civilians", "rims", "spoilers", "showcase_vehicle"});
  if (!top.is_object()) return result;

  VehicleCatalogue cat;
  // Without a "body_styles" table, every style keeps the built-in BodyShape defaults.
  std::array<BodyShape, kBodyStyleCount> styles{};
  if (auto table = top.object("body_styles", false)) {
    BodyShape base;
    if (auto d = table->object("details", false)) base.details = parse_details(*d);
    // Filling comes before the per-style loop, so a style that the table leaves out still gets the
    // shared details.
    styles.fill(base);
    std::vector<std::string_view> names{"details"};
    for (const auto& [name, style] : kStyles) names.push_back(name);
    for (const auto& [name, style] : kStyles) {
      // Each style is parsed against the common base and not against the style before it, so their
      // order has no effect.
      if (auto s = table->object(name, false)) styles[static_cast<std::size_t>(style)] = parse_shape(*s, base);
    }
    // Keys are checked by hand here because the accepted names come from kStyles. A key that
    // starts with an underscore is passed over, which leaves room for notes in the data.
    for (auto it = table->json().begin(); it != table->json().end(); ++it) {
      const std::string& key = it.key();
      if (key.empty() || key[0] == '_') continue;
      if (std::find(names.begin(), names.end(), key) == names.end()) table->fail_at(key, "unknown body style");
    }
  }
  for (const JsonView& v : top.array("vehicles", true, 1)) {
    cat.vehicles.push_back(parse_vehicle(v, styles, false));
  }
  for (const JsonView& v : top.array("civilians", false)) {
    cat.civilians.push_back(parse_vehicle(v, styles, true));
  }
  // The minimum is handed to the reader so that the rims and spoilers the tutorial refers to by
  // index exist.
  for (const JsonView& r : top.array("rims", true, kMinRims)) {
    r.only_keys({"name", "spokes", "colour"});
    cat.rims.push_back({r.text("name"), r.integer("spokes", 0, 24), r.colour("colour")});
  }
  for (const JsonView& s : top.array("spoilers", true, kMinSpoilers)) {
    s.only_keys({"name", "height_m", "width_m", "colour"});
    cat.spoilers.push_back({s.text("name"), static_cast<float>(s.number("height_m", 0.0, 1.0)),
                            static_cast<float>(s.number("width_m", 0.2, 3.0)), s.colour("colour")});
  }
  // Clamped so that an empty list gives 0 and not -1, which would make the range below run
  // backwards. With 4 vehicles the accepted indices are 0 to 3.
  const int last = std::max(0, static_cast<int>(cat.vehicles.size()) - 1);
  cat.showcase_vehicle = top.integer("showcase_vehicle", 0, last, 0);

  if (!cat.vehicles.empty() && cat.vehicles[0].price_coins != 0) {
    result.problems.push_back(
        {file_label, "/vehicles/0/price_coins", "expected 0: the first vehicle is owned from the start"});
  }
  // Each price is compared with its direct neighbour only, and equal prices are allowed. For 0,
  // 900, 500, 600 just the third vehicle is reported, as 600 is no lower than 500.
  for (std::size_t i = 1; i < cat.vehicles.size(); ++i) {
    if (cat.vehicles[i].price_coins < cat.vehicles[i - 1].price_coins) {
      result.problems.push_back({file_label, "/vehicles/" + std::to_string(i) + "/price_coins",
                                 "expected a price no lower than the vehicle before it (garage order)"});
    }
  }
  if (!cat.spoilers.empty() && cat.spoilers[0].height_m != 0.0f) {
    result.problems.push_back(
        {file_label, "/spoilers/0/height_m", "expected 0: spoiler 0 is the stock item every vehicle owns"});
  }
  // All or nothing: a single problem anywhere leaves value empty, so callers never see a
  // half-valid catalogue.
  if (result.problems.empty()) result.value = std::move(cat);
  return result;
}

Loaded<VehicleCatalogue> load_vehicles(const std::string& data_dir) {
  Loaded<VehicleCatalogue> result;
  auto json = read_json_file(join_path(data_dir, kVehiclesFile), kVehiclesFile, result.problems);
  // A failed read returns here with the reader's problems; otherwise parse_vehicles starts a fresh
  // result of its own.
  if (!json) return result;
  return parse_vehicles(*json, kVehiclesFile);
}

// Takes the best figure of each kind over the garage's vehicles, then divides this car's figure by
// it. If the fastest car does 320 km/h, one that does 160 gets a speed bar of 0.5, and the fastest
// itself gets 1. The four bests may come from four different cars, and the civilians don't count.
SpecCard spec_card(const VehicleCatalogue& catalogue, int vehicle) {
  SpecCard best{};
  // Torque per kilogram stands in for acceleration: 285 Nm on 1400 kg gives about 0.2. Brakes are
  // rated the same way, and handling is tyre grip times steering angle, 1.3 * 35 = 45.5. Only the
  // ratios matter, so the units drop out.
  auto accel = [](const VehicleData& v) { return v.handling.engine_torque_nm / v.handling.mass_kg; };
  auto grip = [](const VehicleData& v) { return v.handling.tyre_grip * v.handling.max_steer_deg; };
  auto brakes = [](const VehicleData& v) { return v.handling.brake_torque_nm / v.handling.mass_kg; };
  for (const VehicleData& v : catalogue.vehicles) {
    best.speed = std::max(best.speed, v.handling.max_speed_kmh);
    best.acceleration = std::max(best.acceleration, accel(v));
    best.handling = std::max(best.handling, grip(v));
    best.brakes = std::max(best.brakes, brakes(v));
  }
  // An index outside the garage, which includes any index into an empty one, gives a card with all
  // bars at 0.
  if (vehicle < 0 || vehicle >= static_cast<int>(catalogue.vehicles.size())) return {};
  const VehicleData& v = catalogue.vehicles[static_cast<std::size_t>(vehicle)];
  // A best of 0 would mean dividing by zero, so the bar is 0 in that case.
  auto ratio = [](float a, float b) { return b > 0.0f ? std::clamp(a / b, 0.0f, 1.0f) : 0.0f; };
  return {ratio(v.handling.max_speed_kmh, best.speed), ratio(accel(v), best.acceleration),
          ratio(grip(v), best.handling), ratio(brakes(v), best.brakes)};
}

// Entry i is the price of garage vehicle i, so the result can be indexed like the vehicle list.
std::vector<int> vehicle_prices(const VehicleCatalogue& catalogue) {
  std::vector<int> out;
  for (const VehicleData& v : catalogue.vehicles) out.push_back(v.price_coins);
  return out;
}

// The reverse of parse_style. There is no default case, so a compiler can warn when a new style is
// left out; the return after the switch only serves values outside the enum. The strings are
// literals and stay valid for the whole run.
const char* body_style_name(BodyStyle style) {
  switch (style) {
    case BodyStyle::sedan: return "sedan";
    case BodyStyle::hatchback: return "hatchback";
    case BodyStyle::suv: return "suv";
    case BodyStyle::pickup: return "pickup";
    case BodyStyle::van: return "van";
    case BodyStyle::sports: return "sports";
    case BodyStyle::muscle: return "muscle";
    case BodyStyle::estate: return "estate";
    case BodyStyle::coupe: return "coupe";
    case BodyStyle::truck: return "truck";
    case BodyStyle::hypercar: return "hypercar";
    case BodyStyle::bus: return "bus";
  }
  return "sedan";
}

}  // namespace content
