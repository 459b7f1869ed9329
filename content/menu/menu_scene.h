#pragma once
// The menu scene ("MainMenu"): the garage stage (floor, lights, the vehicle models, the orbit
// camera and the shop's camera anchors) and the menu canvas (top bar, main panel, level grid,
// garage, customisation pages, free coins, dialogs), wired to MainMenu, Customs, oneDayReward,
// ShareApp and InHouse_Ads. Prices, links and pictures come from data/settings.json and the
// vehicles from data/vehicles.json.
#include <string>

namespace engine {
class Scene;
}

namespace content {

void build_menu_scene(engine::Scene& scene);
// As above, from another data folder (tests).
void build_menu_scene(engine::Scene& scene, const std::string& data_dir);

}  // namespace content
