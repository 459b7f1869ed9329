/*
 * Schedules one delayed call at start, which loads the scene following the active one by build
 * index.
 */
#include "game/menu/Inro.h"

#include "engine/core/engine.h"

namespace game {

void Inro::on_start() {
  invoke("LoadLevel", loadingTime, [this] { LoadLevel(); });
}

void Inro::LoadLevel() {
  engine::Engine& eng = engine();
  eng.load_scene(eng.active_scene().build_index() + 1);
}

}  // namespace game
