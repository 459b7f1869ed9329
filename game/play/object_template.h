#pragma once
// A template of a scene hierarchy: a function that builds a fresh copy as a new root object of the
// given scene and returns it. "Instantiating" a template is calling it. The gameplay scene's
// builder hands GameManager its city, car and arrow templates this way.
#include <functional>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

using ObjectTemplate = std::function<engine::SceneObject&(engine::Scene&)>;

}  // namespace game
