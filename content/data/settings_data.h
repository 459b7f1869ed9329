#pragma once
// Scene settings as read from data/settings.json: customisation prices and slider ranges, the store
// and share links, the cross-promotion banner, the waits and the day/night lighting.
#include <string>
#include <vector>

#include <glm/glm.hpp>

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
  std::string this_game;        // rate / store page of this game
  std::string maker_page;       // more games
  std::string promo_game_a;
  std::string promo_game_b;
  std::string android_share;    // links inside the share challenge text
  std::string ios_share;
  std::string share_package = "com.whatsapp";
};

struct Waits {
  float intro_logo_s = 3.0f;      // first splash
  float intro_loading_s = 8.0f;   // second splash (`loadingTime`)
  float cross_promo_rotation_s = 7.5f;
};

using Lighting = game::Lighting;

struct Settings {
  CustomisationSettings customs;
  StoreLinks links;
  std::vector<CrossPromo> cross_promo;
  Waits waits;
  Lighting lighting;
  int total_levels = 30;
  bool share_gives_reward = true;
};

}  // namespace content
