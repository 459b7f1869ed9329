#pragma once
// Makes a price the player cannot pay look it: while the coins are fewer than the price its label
// shows, the label takes the too-dear colour and the button face (when given) greys out; once the
// coins suffice both return to their own colours. The price is read from the label as shown (its
// digits; a label without digits, such as "FREE", is always affordable), so whoever writes the
// label needs to know nothing of this. Sits on the label's object; the scene builder sets it up.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// The digits of a shown price as a number ("12,500" and "12.500" give 12500); -1 when there are
// none or too many to be a price.
long long shown_price(const std::string& text);

class PriceLook : public engine::Component {
 public:
  glm::vec4 too_dear_label{1.0f, 0.45f, 0.4f, 1.0f};
  glm::vec4 too_dear_face{0.3f, 0.32f, 0.36f, 1.0f};
  engine::Ref<engine::Image> face;  // the button's face, or empty

  bool too_dear() const { return too_dear_; }

  void on_create() override;
  void on_late_update() override;
  void on_disable() override;  // a hidden price (the item was bought) leaves its face as it was

 private:
  void show(bool dear);
  engine::Text* label_ = nullptr;
  glm::vec4 label_colour_{1.0f};
  glm::vec4 face_colour_{1.0f};
  bool too_dear_ = false;
};

}  // namespace game
