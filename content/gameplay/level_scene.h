#pragma once
// Assembles the gameplay scene around a city: the GameManager object with its sound source, the
// sun and the sky, the chase-camera rig with the gameplay camera, the follow-camera rig, the level
// UI, and the ad façade when the run has none yet. The city, the car and the arrow templates and the
// settings come from the caller (content's data, or a test's own small city).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/ads/ad_ids.h"
#include "game/play/lighting.h"
#include "game/play/object_template.h"

namespace engine {
class Scene;
}

namespace game {
class GameManager;
class HudKeys;
}  // namespace game

namespace content {

struct GameplaySettings {
  game::Lighting lighting;  // from data/settings.json
  std::string rateUrl;
  bool smooth_follow = false;  // the follow-camera rig's `en`
  game::AdIds ads;
};

struct GameplayContent {
  game::ObjectTemplate city;
  std::vector<game::ObjectTemplate> cars;  // in garage order
  game::ObjectTemplate arrow;
  GameplaySettings settings;
};

struct GameplayScene {
  game::GameManager* manager = nullptr;
  game::HudKeys* keys = nullptr;
};

GameplayScene build_level_scene(engine::Scene& scene, const GameplayContent& content);

}  // namespace content
