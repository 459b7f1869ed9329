/*
 * Waits LoadingTime seconds once, then loads the scene whose build index follows the active one.
 */
#include "game/menu/introLoader.h"

#include "engine/core/engine.h"

namespace game {

void introLoader::on_start() {
  invoke("LoadScene", LoadingTime, [this] { LoadScene(); });
}

void introLoader::LoadScene() {
  engine::Engine& eng = engine();
  eng.load_scene(eng.active_scene().build_index() + 1);
}

}  // namespace game
