#pragma once
// The two splash scenes at the start of the build order: the studio card, then the title card with
// a loading bar. Each waits its time from data/settings.json ("waits_s") and moves on to the next
// scene.
#include <filesystem>

namespace engine {
class Scene;
}

namespace content {

void build_intro_scene(engine::Scene& scene, const std::filesystem::path& data_dir);
void build_splash_scene(engine::Scene& scene, const std::filesystem::path& data_dir);

}  // namespace content
