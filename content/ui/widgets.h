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

// Each widget is described by a plain definition filled with designated initialisers, the fields
// in one order everywhere (name, anchor, size, position, then what the widget shows), so a call
// reads which vec2 is which. Anchors default to the parent's centre, positions to no offset.

// A white (or `colour`) label.
struct LabelDef {
  std::string name;
  glm::vec2 anchor{0.5f};
  glm::vec2 size{0.0f};
  glm::vec2 position{0.0f};
  std::string text;
  float font_size = font::kBody;
  bool bold = false;
  glm::vec4 colour = colour::kWhite;
};
engine::Text& label(engine::SceneObject& parent, const LabelDef& def);

// A rounded button with a bold label (child "Text").
struct ButtonDef {
  std::string name;
  glm::vec2 anchor{0.5f};
  glm::vec2 size{0.0f};
  glm::vec2 position{0.0f};
  std::string text;
  glm::vec4 colour = colour::kBlue;
};
engine::Button& big_button(engine::SceneObject& parent, const ButtonDef& def);

// A rounded button whose child 0 ("Face") holds the price label at child 0 ("Price") and a coin.
struct PriceButtonDef {
  std::string name;
  glm::vec2 anchor{0.5f};
  glm::vec2 size{0.0f};
  glm::vec2 position{0.0f};
  glm::vec4 colour = colour::kGreen;
};
engine::Button& price_button(engine::SceneObject& parent, const PriceButtonDef& def);

// A gold coin drawn as two circles, `size` across.
struct CoinDef {
  std::string name;
  glm::vec2 anchor{0.5f};
  float size = 0.0f;
  glm::vec2 position{0.0f};
};
void coin_icon(engine::SceneObject& parent, const CoinDef& def);

// A rounded card in the middle of its parent, with a title.
struct CardDef {
  std::string name;
  glm::vec2 size{0.0f};
  std::string title;
};
engine::SceneObject& card(engine::SceneObject& parent, const CardDef& def);

// A pulsing yellow arrow (or other short text), the first-run hints.
struct HintDef {
  std::string name;
  glm::vec2 anchor{0.5f};
  glm::vec2 position{0.0f};
  std::string arrow;
};
engine::SceneObject& hint(engine::SceneObject& parent, const HintDef& def);

// Fades `panel` in every time it is shown, in real time so a paused level's panels fade too.
void fade_in_when_shown(engine::SceneObject& panel);
// A black cover over every other canvas of `scene` that lifts as the scene opens, so a change of
// scene fades instead of cutting. It never catches a touch.
void scene_fade_in(engine::Scene& scene);
// The keyboard and gamepad focus of the scene's screens wears the theme's ring.
void use_theme_focus_ring(engine::Scene& scene);
// Grows `object` in from a fifth of its size, with a slight overshoot, every time it is shown.
void grow_in_when_shown(engine::SceneObject& object);

// Makes a label that shows a coin amount keep to one line, shrinking to fit its badge, so every
// balance the store can hold (-2,147,483,648 included) reads whole. Returns the label.
engine::Text& coin_amount(engine::Text& text);

}  // namespace content
