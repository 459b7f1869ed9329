/*
 * Builds the screens' shared widgets out of the engine's plain ones: a builder makes the engine
 * object from its definition, then sets shape, font or touch behaviour from the theme. Larger
 * widgets are made from smaller ones, price_button from label, coin_amount and coin_icon, card and
 * hint from label. The fade and grow helpers attach an Animator with a ready-made state whose
 * start values they adjust.
 */
#include "content/ui/widgets.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_rect.h"

namespace content {

engine::Text& label(engine::SceneObject& parent, const LabelDef& def) {
  engine::Text& t = engine::make_text(parent, def.name, def.anchor, def.size, def.position, def.text, def.font_size);
  t.bold = def.bold;
  t.color = def.colour;
  return t;
}

engine::Button& big_button(engine::SceneObject& parent, const ButtonDef& def) {
  engine::Button& b = engine::make_button(parent, def.name, def.anchor, def.size, def.position, def.text, def.colour);
  if (auto* image = b.object().get_component<engine::Image>()) {
    image->shape = engine::ImageShape::rounded_rect;
    image->corner_radius = shape::kButtonCorner;
  }
  // The label is looked up by its child name; if there is no such child the button keeps its text
  // unstyled.
  if (auto* t = b.object().find_child("Text")) {
    if (auto* txt = t->get_component<engine::Text>()) {
      txt->bold = true;
      // A button 60 high gets 25.2; from about 81 up the cap of 34 holds.
      txt->font_size = std::min(font::kButtonMax, def.size.y * font::kButtonShare);
      txt->best_fit = true;
    }
  }
  return b;
}

void coin_icon(engine::SceneObject& parent, const CoinDef& def) {
  const float size = def.size;
  engine::Image& outer = engine::make_image(parent, def.name, def.anchor, {size, size}, def.position, colour::kCoinRim,
                                            engine::ImageShape::circle);
  // Both circles let touches through, so a coin lying on a button does not take the button's tap.
  outer.raycast_target = false;
  // The disc leaves a rim of 14% of the size on each side: a 40 pixel coin has a 28.8 disc and a
  // 5.6 rim.
  engine::Image& inner = engine::make_image(outer.object(), "Inner", {0.5f, 0.5f}, {size * 0.72f, size * 0.72f}, {0, 0},
                                            colour::kGold, engine::ImageShape::circle);
  inner.raycast_target = false;
}

engine::Button& price_button(engine::SceneObject& parent, const PriceButtonDef& def) {
  const glm::vec2 size = def.size;
  engine::Image& bg = engine::make_image(parent, def.name, def.anchor, size, def.position, def.colour,
                                         engine::ImageShape::rounded_rect);
  bg.corner_radius = shape::kButtonCorner;
  engine::Button& b = bg.object().add_component<engine::Button>();
  // The order of building matters: Face must stay child 0 of the button and Price child 0 of Face,
  // so the coin is added after the label.
  engine::UiRect& face = engine::make_panel(bg.object(), "Face");
  // The box gives up one button height of width to make room for the coin: a 200 by 60 button has
  // a 140 wide price at font size 30 and a 36 pixel coin.
  engine::Text& price = label(face.object(), {.name = "Price",
                                              .anchor = {0.58f, 0.5f},
                                              .size = {size.x - size.y, size.y},
                                              .text = "0",
                                              .font_size = std::min(32.0f, size.y * 0.5f),
                                              .bold = true});
  price.raycast_target = false;
  coin_amount(price);
  coin_icon(face.object(),
            {.name = "Coin", .anchor = {0.0f, 0.5f}, .size = size.y * 0.6f, .position = {size.y * 0.25f, 0.0f}});
  return b;
}

engine::SceneObject& card(engine::SceneObject& parent, const CardDef& def) {
  engine::Image& bg = engine::make_image(parent, def.name, {0.5f, 0.5f}, def.size, {0, 0}, colour::kCard,
                                         engine::ImageShape::rounded_rect);
  bg.corner_radius = shape::kCardCorner;
  label(bg.object(), {.name = "Title",
                      .anchor = {0.5f, 0.0f},
                      .size = {def.size.x - 40.0f, 60.0f},
                      .position = {0, 24.0f},
                      .text = def.title,
                      .font_size = font::kCardTitle,
                      .bold = true});
  return bg.object();
}

engine::SceneObject& hint(engine::SceneObject& parent, const HintDef& def) {
  engine::Text& t = label(parent, {.name = def.name,
                                   .anchor = def.anchor,
                                   .size = {90.0f, 90.0f},
                                   .position = def.position,
                                   .text = def.arrow,
                                   .font_size = 72.0f,
                                   .bold = true,
                                   .colour = colour::kGold});
  t.raycast_target = false;
  // Two states that name each other as next make an endless pulse, 1.2 seconds a cycle.
  auto& animator = t.object().add_component<engine::Animator>();
  engine::AnimatorState pulse;
  pulse.name = "Pulse";
  pulse.duration = 0.6f;
  pulse.from_scale = glm::vec2(0.85f);
  pulse.to_scale = glm::vec2(1.15f);
  pulse.ease = engine::Ease::in_out_cubic;
  pulse.next = "PulseBack";
  // Copied from the first state, so both halves share duration and ease; with the scales swapped
  // each starts where the other ends, without a jump.
  engine::AnimatorState back = pulse;
  back.name = "PulseBack";
  back.from_scale = pulse.to_scale;
  back.to_scale = pulse.from_scale;
  back.next = "Pulse";
  animator.add_state(pulse);
  animator.add_state(back);
  animator.unscaled_time = true;
  // Built hidden: the caller shows the returned object when the hint is due.
  t.object().set_active(false);
  return t.object();
}

void fade_in_when_shown(engine::SceneObject& panel) {
  // From a faint start rather than from nothing: the panel is on screen (and takes a tap) from its
  // first frame.
  engine::AnimatorState fade = engine::fade_in_state("FadeIn", motion::kPanelFade);
  fade.from_alpha = motion::kFadeFrom;
  auto& animator = panel.add_component<engine::Animator>();
  animator.add_state(fade);
  animator.unscaled_time = true;
}

void grow_in_when_shown(engine::SceneObject& object) {
  engine::AnimatorState grow = engine::pop_in_state("GrowIn", motion::kStarGrow);
  grow.from_scale = glm::vec2(motion::kGrowFrom);
  auto& animator = object.add_component<engine::Animator>();
  animator.add_state(grow);
}

void use_theme_focus_ring(engine::Scene& scene) {
  if (engine::Ui* ui = scene.engine().get<engine::Ui>()) {
    ui->set_focus_ring({focus::kRing, focus::kRingWidth, focus::kRingGap});
  }
}

void scene_fade_in(engine::Scene& scene) {
  engine::Canvas& canvas = engine::make_canvas(scene, "SceneFade", 5000);
  // Neither the canvas nor the cover's image takes input, so the screen below can be tapped while
  // the black is still lifting.
  canvas.blocks_input = false;
  engine::UiRect& cover = engine::make_panel(canvas.object(), "Cover");
  cover.object().add_component<engine::Image>(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)).raycast_target = false;
  engine::AnimatorState lift = engine::fade_in_state("Lift", motion::kSceneFade);
  // A fade-in run backwards: with its ends swapped the cover goes from opaque to clear.
  std::swap(lift.from_alpha, lift.to_alpha);
  auto& animator = cover.object().add_component<engine::Animator>();
  animator.add_state(lift);
  animator.unscaled_time = true;
  animator.play("Lift");  // built active, it is never shown anew
}

engine::Text& coin_amount(engine::Text& text) {
  // With wrapping off a long amount cannot break into a second line, so best fit has to shrink it
  // to the box.
  text.word_wrap = false;
  text.best_fit = true;
  return text;
}

}  // namespace content
