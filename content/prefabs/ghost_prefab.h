#pragma once
// The ghost of a best run as the player sees it: a see-through copy of the visible meshes of `car`
// (inactive parts and `skip`'s subtree left out), a root of `scene` at the car's pose. Its material
// is shared by every part and kept alive by it.
namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace content {

engine::SceneObject& build_ghost_visual(engine::Scene& scene, const engine::SceneObject& car,
                                        const engine::SceneObject* skip = nullptr);

}  // namespace content
