#pragma once
// The gameplay scene ("GamePlay"): the city with its levels and the garage's cars from the data
// folder, around the game's level controller, cameras and UI (content/gameplay/level_scene.h), plus the
// kit's on-screen driving controls.
#include <string>

namespace engine {
class Scene;
}

namespace content {

void build_gameplay_scene(engine::Scene& scene, const std::string& data_dir);

}  // namespace content
