#pragma once
// The garage's vehicles as read from data/vehicles.json, in garage order: looks, dimensions,
// handling and price. Every vehicle carries the same rim variants and spoiler items (listed once).
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace content {

enum class BodyStyle { sedan, hatchback, suv, pickup, van, sports, muscle, estate, coupe, truck, hypercar, bus };
inline constexpr int kBodyStyleCount = 12;

// The side profile and dressing of a body style, as fractions of the car's own dimensions, so one
// style fits every size. A vehicle may override any of them (its "shape").
// Proportions every body style shares (data/vehicles.json, body_styles.details): a share of the
// body's own size, capped at a length in metres so a bus is not rounded like a ball.
struct BodyDetails {
  float end_corner = 0.22f;  // the rounding of the nose's and tail's tops, of the body height
  float end_corner_max_m = 0.16f;
  float bottom_corner = 0.18f;  // the rounding of the bottom's corners, of the body height
  float bottom_corner_max_m = 0.1f;
  float bevel = 0.045f;  // the chamfer of the long edges, of the width
  float bevel_max_m = 0.08f;
  float bumper = 0.3f;  // the bumpers' height, of the body height
  float bumper_max_m = 0.22f;
  float bed_floor = 0.42f;  // an open bed's floor, of the body height
};

struct BodyShape {
  float nose_height = 0.55f;      // of the body height: the top of the front face
  float hood_length = 0.3f;       // of the length: front end to the windscreen's foot
  float windscreen_run = 0.14f;   // of the length: how far the windscreen leans back
  float roof_length = 0.26f;      // of the length
  float rear_window_run = 0.12f;  // of the length: how far the rear window leans forward
  float deck_height = 0.9f;       // of the body height: the boot lid (or bed rim) at the tail
  float cabin_taper = 0.84f;      // roof width over the width at the belt line
  float belt_height = 0.55f;      // of the body height, for boxes with no cabin above (vans, buses)
  float side_glass = 1.0f;        // share of the cabin's side that is glass, from the front
  int side_windows = 2;           // windows per side (pillars between them)
  bool bed = false;               // an open load bed behind the cab
  bool hood_scoop = false;
  bool roof_rails = false;
  bool side_intakes = false;
  BodyDetails details;
};

// In the vehicle kit's own units (kit/vehicle_settings.h), so each car's numbers are its own.
struct Handling {
  float mass_kg = 1400.0f;
  float max_speed_kmh = 160.0f;
  float engine_torque_nm = 285.0f;  // peak of the engine's torque curve
  float brake_torque_nm = 1000.0f;  // per wheel at full pedal
  float max_steer_deg = 35.0f;
  float suspension_stiffness = 35.0f;  // spring force per metre per kg of car
  float suspension_rest_m = 0.3f;
  float suspension_damping = 4.4f;      // while extending
  float suspension_compression = 2.6f;  // while compressing
  float tyre_grip = 1.3f;               // friction coefficient of the tyres
  float roll_influence = 0.1f;
  glm::vec3 centre_of_mass_m{0.0f, -0.15f, 0.0f};  // local to the body
};

struct VehicleData {
  std::string name;
  BodyStyle style = BodyStyle::sedan;
  int price_coins = 0;
  glm::vec3 body_colour{1.0f};
  glm::vec3 stripe_colour{0.1f, 0.2f, 0.6f};
  glm::vec3 body_size_m{1.8f, 1.45f, 4.6f};  // width, height, length of the collider
  float cabin_height_m = 0.55f;              // glasshouse above the body's shoulder
  float wheel_base_m = 2.7f;
  float track_m = 1.55f;
  float wheel_radius_m = 0.34f;
  float wheel_width_m = 0.24f;
  BodyShape shape;  // the style's, with this vehicle's overrides
  Handling handling;
};

struct RimVariant {
  std::string name;
  int spokes = 5;
  glm::vec3 colour{0.75f};
};

struct SpoilerItem {
  std::string name;
  float height_m = 0.0f;  // 0 = no wing (the stock item)
  float width_m = 1.4f;
  glm::vec3 colour{0.1f};
};

struct VehicleCatalogue {
  std::vector<VehicleData> vehicles;   // garage order
  std::vector<RimVariant> rims;        // the same variants under every wheel
  std::vector<SpoilerItem> spoilers;   // child i of each "Spoilers" holder
  std::vector<VehicleData> civilians;  // the city's own cars (parked, traffic): looks and dimensions
  int showcase_vehicle = 3;            // the tutorial level's vehicle
};

// The four bars of a car's stat card in the garage, each 0..1 relative to the best of the catalogue.
struct SpecCard {
  float speed = 0.0f;
  float acceleration = 0.0f;
  float handling = 0.0f;
  float brakes = 0.0f;
};

SpecCard spec_card(const VehicleCatalogue& catalogue, int vehicle);
std::vector<int> vehicle_prices(const VehicleCatalogue& catalogue);
const char* body_style_name(BodyStyle style);

}  // namespace content
