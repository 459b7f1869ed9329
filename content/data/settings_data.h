#pragma once
// Scene settings as read from data/settings.json: customisation prices and slider ranges, the store
// and share links, the cross-promotion banner, the waits, the day/night lighting and the feel of
// driving (optional: a data folder without it gets the defaults below).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_mix.h"
#include "engine/audio/clip_synth.h"
#include "game/play/lighting.h"

namespace content {

struct SliderRange {
  float min = 0.0f;
  float max = 1.0f;
};

struct CustomisationSettings {
  std::vector<int> FrontCamberPrice;  // per vehicle
  std::vector<int> RearCamberPrice;   // per vehicle
  std::vector<int> heightPrice;       // per vehicle
  std::vector<int> sensorPrice;       // per vehicle
  std::vector<int> spoilerPrice;      // per spoiler item
  std::vector<int> rimPrice;          // per rim item
  SliderRange camber_deg{-10.0f, 10.0f};
  SliderRange drop_level_m{-0.2f, 0.05f};
};

struct CrossPromo {
  std::string picture;  // file under data/, or a generated picture name
  std::string url;
};

struct StoreLinks {
  std::string this_game;   // rate / store page of this game
  std::string maker_page;  // more games
  std::string promo_game_a;
  std::string promo_game_b;
  std::string android_share;  // links inside the share challenge text
  std::string ios_share;
  std::string share_package = "com.whatsapp";
};

struct Waits {
  float intro_logo_s = 3.0f;     // first splash
  float intro_loading_s = 8.0f;  // second splash (`loadingTime`)
  float cross_promo_rotation_s = 7.5f;
};

using Lighting = game::Lighting;

// How driving the player's car feels: pedal ramps and keyboard steering, the car's sounds, the
// chase camera's closest approach and shake, the hit effects.
struct FeelSettings {
  float throttle_ramp_s = 0.35f;          // pedal to full drive, forward
  float reverse_ramp_s = 1.2f;            // and in reverse
  float pedal_floor = 0.08f;              // the share of a pressed pedal that drives at once
  glm::vec2 key_steer_per_s{1.8f, 6.0f};  // keyboard steer rate (full lock per second): standstill, fast
  float key_steer_fast_from_kmh = 35.0f;
  glm::vec2 engine_pitch{0.8f, 4.2f};    // engine loop pitch at idle and at the rev limit
  glm::vec2 engine_volume{0.3f, 0.75f};  // with no load and at full load
  float engine_decel_volume = 0.3f;      // the overrun layer, off throttle at high revs
  glm::vec2 squeal_skid{0.6f, 0.9f};     // wheel slip where the squeal starts and where it is loudest
  float squeal_volume = 0.6f;
  float beep_volume = 0.4f;                // the volume beep; never above the engine at full load
  glm::vec3 impact_ms{0.8f, 5.0f, 14.0f};  // silent below, crash clip from, full volume at
  float impact_range_db = 33.0f;           // the softest hit heard is this far under the full one
  float debris_from_ms = 9.0f;             // hits this hard shed debris
  float camera_gap_m = 1.2f;               // beyond half the car's length
  float shake_s = 0.35f;
  float shake_deg = 2.5f;
  float result_orbit_radius_m = 8.0f;     // the celebration camera's circle round the parked car
  float result_orbit_height_m = 3.2f;
  float result_orbit_deg_per_s = 18.0f;
  float result_car_beside_card = 0.72f;   // the car's place left of the screen's middle (1: the edge)
  float sparks_from_ms = 2.5f;  // impact speed that throws sparks
  int sparks_per_hit = 40;      // at the hardest hit
  float skid_marks_fade_s = 10.0f;
  float dent_m_per_point = 0.005f;  // how far a damage point presses the body in at the hit
  float dent_radius_m = 0.55f;      // the body gives within this distance of the hit
  float dent_max_m = 0.22f;         // the deepest a panel ever goes
  float lamp_breaks_from_points = 8.0f;  // one hit on a lamp corner worth this much breaks it
  float smoke_from_points = 75.0f;       // damage from which the bonnet smokes
};

// The mix of the game's buses and what its synthesised sounds are made of.
struct AudioSettings {
  engine::AudioMix mix;
  engine::ClipSynthTuning synth;
};

struct Settings {
  CustomisationSettings customs;
  StoreLinks links;
  std::vector<CrossPromo> cross_promo;
  Waits waits;
  Lighting lighting;
  FeelSettings feel;
  AudioSettings audio;
  int total_levels = 30;
  bool share_gives_reward = true;
};

}  // namespace content
