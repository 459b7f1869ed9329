#pragma once
// The level's UI, built in code: the driving HUD (pause, siren, headlights and control-scheme
// buttons, damage bar, stars, park-spots-left read-out, park gauge, level caption), the briefing,
// the countdown, the pause, complete, fail, rate-us and loading panels, and the tutorial overlay.
// Every button runs a GameManager command; every panel, text and image is handed to GameManager's
// fields. Names of the objects are what the scenario runner and the tests tap and read.
#include "engine/core/scene.h"

namespace engine {
class SceneObject;
}

namespace kit {
class VehicleCamera;
}

namespace game {
class GameManager;
class HudKeys;
}  // namespace game

namespace content {

struct GameplayHud {
  engine::SceneObject* canvas = nullptr;
  game::HudKeys* keys = nullptr;
};

// Builds the UI canvas as a root of `scene` and wires it into `gm` (and `chase` for the view key).
GameplayHud build_gameplay_hud(engine::Scene& scene, game::GameManager& gm, kit::VehicleCamera* chase = nullptr);

}  // namespace content
