#pragma once
// The menu's look: colours and the few widget shapes every panel uses (big rounded buttons, price
// buttons with a coin, panel cards, titles, hint arrows). Private to content/menu.
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace content::menu {

namespace colour {
inline constexpr glm::vec4 kPanel{0.07f, 0.1f, 0.18f, 0.92f};
inline constexpr glm::vec4 kCard{0.13f, 0.18f, 0.3f, 0.95f};
inline constexpr glm::vec4 kBlue{0.15f, 0.42f, 0.86f, 1.0f};
inline constexpr glm::vec4 kGreen{0.16f, 0.66f, 0.32f, 1.0f};
inline constexpr glm::vec4 kOrange{0.95f, 0.55f, 0.12f, 1.0f};
inline constexpr glm::vec4 kRed{0.82f, 0.2f, 0.2f, 1.0f};
inline constexpr glm::vec4 kGrey{0.35f, 0.38f, 0.45f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.8f, 0.15f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
}  // namespace colour

// A rounded button with a bold label (child "Text").
engine::Button& big_button(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                           glm::vec2 size, glm::vec2 position, const std::string& label, glm::vec4 colour);
// A rounded button whose child 0 ("Face") holds the price label at child 0 ("Price") and a coin.
engine::Button& price_button(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                             glm::vec2 size, glm::vec2 position, glm::vec4 colour);
// A gold coin drawn as two circles.
void coin_icon(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, float size, glm::vec2 position);
// A rounded card filling most of its parent, with a title.
engine::SceneObject& card(engine::SceneObject& parent, const std::string& name, glm::vec2 size, const std::string& title);
// A pulsing yellow arrow with a short text, the first-run hints.
engine::SceneObject& hint(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                          const std::string& arrow);
engine::Text& label(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                    glm::vec2 position, const std::string& text, float font_size, bool bold = false);

}  // namespace content::menu
