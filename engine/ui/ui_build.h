#pragma once
// Helpers for building UI hierarchies in code (scene builders, prefabs, tests). Each returns the
// new object's main component; the object has a UiRect placed as given.
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

class Scene;

Canvas& make_canvas(Scene& scene, std::string name, int sort_order = 0);
// A child with a UiRect filling its parent.
UiRect& make_panel(SceneObject& parent, std::string name);
// A child with a UiRect at an anchor: pivot = anchor unless given, position from the anchor.
UiRect& make_rect(SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 size,
                  glm::vec2 position = glm::vec2(0.0f));
Image& make_image(SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position,
                  glm::vec4 color, ImageShape shape = ImageShape::rect);
Text& make_text(SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position,
                std::string text, float font_size = 24.0f);
// An image with a button and a centred label child named "Text".
Button& make_button(SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position,
                    std::string label, glm::vec4 color = {0.2f, 0.4f, 0.8f, 1.0f});

}  // namespace engine
