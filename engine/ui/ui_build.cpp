/*
 * Assembles common UI objects by creating a child, adding a UiRect and then the visible or
 * interactive components on top. The larger helpers build on the smaller ones, so placement goes
 * through make_rect() or make_panel(). The returned references do not own anything; the objects
 * hold their components.
 */
#include "engine/ui/ui_build.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

Canvas& make_canvas(Scene& scene, std::string name, int sort_order) {
  SceneObject& o = scene.create_object(std::move(name));
  Canvas& c = o.add_component<Canvas>();
  c.sort_order = sort_order;
  return c;
}

UiRect& make_panel(SceneObject& parent, std::string name) {
  UiRect& r = parent.create_child(std::move(name)).add_component<UiRect>();
  r.stretch();
  return r;
}

UiRect& make_rect(SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
  UiRect& r = parent.create_child(std::move(name)).add_component<UiRect>();
  // The anchor doubles as the pivot, so an element keeps to its corner: anchor (1, 1) with size
  // 100x40 and position 0 gives offsets from (-100, -40) to (0, 0).
  r.place(anchor, anchor, size, position);
  return r;
}

Image& make_image(SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position,
                  glm::vec4 color, ImageShape shape) {
  UiRect& r = make_rect(parent, std::move(name), anchor, size, position);
  return r.object().add_component<Image>(color, shape);
}

Text& make_text(SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position,
                std::string text, float font_size) {
  UiRect& r = make_rect(parent, std::move(name), anchor, size, position);
  return r.object().add_component<Text>(std::move(text), font_size);
}

Button& make_button(SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position,
                    std::string label, glm::vec4 color) {
  Image& image = make_image(parent, std::move(name), anchor, size, position, color, ImageShape::rounded_rect);
  SceneObject& o = image.object();
  Button& b = o.add_component<Button>();
  // An empty label creates no child at all. Otherwise the text fills the button and scales with
  // its height: 60 gives a font size of 27.
  if (!label.empty()) {
    UiRect& lr = make_panel(o, "Text");
    Text& t = lr.object().add_component<Text>(std::move(label), size.y * 0.45f);
    t.bold = true;
    t.word_wrap = false;
  }
  return b;
}

}  // namespace engine
