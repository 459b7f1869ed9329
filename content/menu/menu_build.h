#pragma once
// What the menu scene's builder parts hand each other while the scene is put together. Private to
// content/menu.
#include "content/data/settings_data.h"
#include "content/data/vehicle_data.h"
#include "engine/core/scene.h"

namespace game {
class MainMenu;
class Customs;
}  // namespace game

namespace content::menu {

struct MenuBuild {
  engine::Scene& scene;
  const Settings& settings;
  const VehicleCatalogue& vehicles;
  game::MainMenu& menu;
  game::Customs& customs;
  engine::SceneObject& canvas;
};

// The 3D stage: floor, lights, the vehicle models, the orbit rig and camera, the shop's anchors.
void build_garage_stage(MenuBuild& b);
// The garage panel (cards, arrows, buy/select, hints) and the customisation pages.
void build_garage_panel(MenuBuild& b);
void build_customs_pages(MenuBuild& b);

}  // namespace content::menu
