#pragma once
// The widget shapes every screen builds from, in the theme's colours and sizes: big rounded
// buttons, price buttons with a coin, cards, titles, hint arrows and labels.
#include <string>

#include <glm/glm.hpp>

#include "content/ui/theme.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace content {

// A rounded button with a bold label (child "Text").
engine::Button& big_button(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                           glm::vec2 position, const std::string& label, glm::vec4 colour);
// A rounded button whose child 0 ("Face") holds the price label at child 0 ("Price") and a coin.
engine::Button& price_button(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                             glm::vec2 position, glm::vec4 colour);
// A gold coin drawn as two circles.
void coin_icon(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, float size, glm::vec2 position);
// A rounded card filling most of its parent, with a title.
engine::SceneObject& card(engine::SceneObject& parent, const std::string& name, glm::vec2 size,
                          const std::string& title);
// A pulsing yellow arrow with a short text, the first-run hints.
engine::SceneObject& hint(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                          const std::string& arrow);
// Fades `panel` in every time it is shown, in real time so a paused level's panels fade too.
void fade_in_when_shown(engine::SceneObject& panel);
// A black cover over every other canvas of `scene` that lifts as the scene opens, so a change of
// scene fades instead of cutting. It never catches a touch.
void scene_fade_in(engine::Scene& scene);
// The keyboard and gamepad focus of the scene's screens wears the theme's ring.
void use_theme_focus_ring(engine::Scene& scene);
// Grows `object` in from a fifth of its size, with a slight overshoot, every time it is shown.
void grow_in_when_shown(engine::SceneObject& object);
// A white (or `colour`) label.
engine::Text& label(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                    glm::vec2 position, const std::string& text, float font_size, bool bold = false,
                    glm::vec4 colour = colour::kWhite);

// Makes a label that shows a coin amount keep to one line, shrinking to fit its badge, so every
// balance the store can hold (-2,147,483,648 included) reads whole. Returns the label.
engine::Text& coin_amount(engine::Text& text);

}  // namespace content
