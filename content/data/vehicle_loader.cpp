#include "content/data/vehicle_loader.h"

#include <algorithm>

#include "content/data/json_view.h"

namespace content {

namespace {

// The tutorial level shows spoiler 4 and rim 7 on its showcase vehicle.
constexpr std::size_t kMinSpoilers = 5;
constexpr std::size_t kMinRims = 8;

BodyStyle parse_style(const std::string& s) {
  static const std::pair<const char*, BodyStyle> table[] = {
      {"sedan", BodyStyle::sedan},   {"hatchback", BodyStyle::hatchback}, {"suv", BodyStyle::suv},
      {"pickup", BodyStyle::pickup}, {"van", BodyStyle::van},             {"sports", BodyStyle::sports},
      {"muscle", BodyStyle::muscle}, {"estate", BodyStyle::estate},       {"coupe", BodyStyle::coupe},
      {"truck", BodyStyle::truck}};
  for (const auto& [name, style] : table) {
    if (s == name) return style;
  }
  return BodyStyle::sedan;
}

Handling parse_handling(const JsonView& h) {
  h.only_keys({"mass_kg", "max_speed_kmh", "engine_torque_nm", "brake_torque_nm", "max_steer_deg",
               "suspension_stiffness", "suspension_rest_m", "suspension_damping", "suspension_compression",
               "tyre_grip", "roll_influence", "centre_of_mass_m"});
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

VehicleData parse_vehicle(const JsonView& v) {
  v.only_keys({"name", "style", "price_coins", "body_colour", "stripe_colour", "body_size_m", "cabin_height_m",
               "wheel_base_m", "track_m", "wheel_radius_m", "wheel_width_m", "handling"});
  VehicleData out;
  out.name = v.text("name");
  out.style = parse_style(v.choice("style",
                                   {"sedan", "hatchback", "suv", "pickup", "van", "sports", "muscle",
                                    "estate", "coupe", "truck"},
                                   "sedan"));
  out.price_coins = v.integer("price_coins", 0, 100000000);
  out.body_colour = v.colour("body_colour");
  out.stripe_colour = v.colour("stripe_colour");
  out.body_size_m = v.vec3("body_size_m", 0.5f, 12.0f);
  out.cabin_height_m = static_cast<float>(v.number("cabin_height_m", 0.0, 2.0));
  out.wheel_base_m = static_cast<float>(v.number("wheel_base_m", 1.0, 8.0));
  out.track_m = static_cast<float>(v.number("track_m", 0.8, 3.0));
  out.wheel_radius_m = static_cast<float>(v.number("wheel_radius_m", 0.15, 0.8));
  out.wheel_width_m = static_cast<float>(v.number("wheel_width_m", 0.1, 0.6));
  if (auto h = v.object("handling")) out.handling = parse_handling(*h);
  if (out.wheel_base_m >= out.body_size_m.z) {
    v.fail_at("wheel_base_m", "expected a wheel base shorter than the body length " +
                                  std::to_string(out.body_size_m.z) + " m");
  }
  if (out.track_m > out.body_size_m.x) {
    v.fail_at("track_m", "expected a track no wider than the body width " + std::to_string(out.body_size_m.x) +
                             " m");
  }
  return out;
}

}  // namespace

Loaded<VehicleCatalogue> parse_vehicles(const nlohmann::json& root, const std::string& file_label) {
  Loaded<VehicleCatalogue> result;
  JsonView top(root, file_label, "", result.problems);
  top.only_keys({"vehicles", "rims", "spoilers", "showcase_vehicle"});
  if (!top.is_object()) return result;

  VehicleCatalogue cat;
  for (const JsonView& v : top.array("vehicles", true, 1)) {
    cat.vehicles.push_back(parse_vehicle(v));
  }
  for (const JsonView& r : top.array("rims", true, kMinRims)) {
    r.only_keys({"name", "spokes", "colour"});
    cat.rims.push_back({r.text("name"), r.integer("spokes", 0, 24), r.colour("colour")});
  }
  for (const JsonView& s : top.array("spoilers", true, kMinSpoilers)) {
    s.only_keys({"name", "height_m", "width_m", "colour"});
    cat.spoilers.push_back({s.text("name"), static_cast<float>(s.number("height_m", 0.0, 1.0)),
                            static_cast<float>(s.number("width_m", 0.2, 3.0)), s.colour("colour")});
  }
  const int last = std::max(0, static_cast<int>(cat.vehicles.size()) - 1);
  cat.showcase_vehicle = top.integer("showcase_vehicle", 0, last, 0);

  if (!cat.vehicles.empty() && cat.vehicles[0].price_coins != 0) {
    result.problems.push_back({file_label, "/vehicles/0/price_coins",
                               "expected 0: the first vehicle is owned from the start"});
  }
  for (std::size_t i = 1; i < cat.vehicles.size(); ++i) {
    if (cat.vehicles[i].price_coins < cat.vehicles[i - 1].price_coins) {
      result.problems.push_back({file_label, "/vehicles/" + std::to_string(i) + "/price_coins",
                                 "expected a price no lower than the vehicle before it (garage order)"});
    }
  }
  if (!cat.spoilers.empty() && cat.spoilers[0].height_m != 0.0f) {
    result.problems.push_back({file_label, "/spoilers/0/height_m",
                               "expected 0: spoiler 0 is the stock item every vehicle owns"});
  }
  if (result.problems.empty()) result.value = std::move(cat);
  return result;
}

Loaded<VehicleCatalogue> load_vehicles(const std::string& data_dir) {
  Loaded<VehicleCatalogue> result;
  auto json = read_json_file(join_path(data_dir, kVehiclesFile), kVehiclesFile, result.problems);
  if (!json) return result;
  return parse_vehicles(*json, kVehiclesFile);
}

SpecCard spec_card(const VehicleCatalogue& catalogue, int vehicle) {
  SpecCard best{};
  auto accel = [](const VehicleData& v) { return v.handling.engine_torque_nm / v.handling.mass_kg; };
  auto grip = [](const VehicleData& v) { return v.handling.tyre_grip * v.handling.max_steer_deg; };
  auto brakes = [](const VehicleData& v) { return v.handling.brake_torque_nm / v.handling.mass_kg; };
  for (const VehicleData& v : catalogue.vehicles) {
    best.speed = std::max(best.speed, v.handling.max_speed_kmh);
    best.acceleration = std::max(best.acceleration, accel(v));
    best.handling = std::max(best.handling, grip(v));
    best.brakes = std::max(best.brakes, brakes(v));
  }
  if (vehicle < 0 || vehicle >= static_cast<int>(catalogue.vehicles.size())) return {};
  const VehicleData& v = catalogue.vehicles[static_cast<std::size_t>(vehicle)];
  auto ratio = [](float a, float b) { return b > 0.0f ? std::clamp(a / b, 0.0f, 1.0f) : 0.0f; };
  return {ratio(v.handling.max_speed_kmh, best.speed), ratio(accel(v), best.acceleration),
          ratio(grip(v), best.handling), ratio(brakes(v), best.brakes)};
}

std::vector<int> vehicle_prices(const VehicleCatalogue& catalogue) {
  std::vector<int> out;
  for (const VehicleData& v : catalogue.vehicles) out.push_back(v.price_coins);
  return out;
}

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
  }
  return "sedan";
}

}  // namespace content
