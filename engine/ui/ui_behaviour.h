#pragma once
// Base of every UI component (Text, Image, Button, Toggle, Slider, ScrollView, on-screen
// controls). The Ui system lays out the object's UiRect, asks each behaviour for quads, and routes
// pointer (touch) events to the element that took the press.
//
// Pointer routing: a press goes to the topmost element under the touch that has a raycast target
// (see Graphic::raycast_target), then bubbles up to the first ancestor behaviour whose
// takes_press() is true. When the touch moves further than the drag threshold and the press
// target does not want moves itself (wants_moves()), the first ancestor whose takes_drag() is true
// (a scroll view) takes the touch over and the press target gets on_pointer_cancel. Each touch is
// routed on its own, so several controls can be held at once (multi-touch).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/draw2d.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Font;
class Graphic;
class Selectable;
class Ui;

struct PointerEvent {
  int touch_id = 0;
  glm::vec2 position_px{0.0f};
  glm::vec2 press_position_px{0.0f};
  glm::vec2 delta_px{0.0f};
  bool inside = false;  // the position is inside the receiving element's rectangle
};

// What a behaviour draws into: the frame's list, the font, the clip rectangle of enclosing scroll
// views and the subtree's alpha.
struct UiDrawContext {
  DrawList2D& list;
  Font& font;
  glm::vec4 clip_px{-1e9f, -1e9f, 1e9f, 1e9f};
  float alpha = 1.0f;
  void add(Quad2D quad) const;  // applies clip and alpha
};

class UiBehaviour : public Component {
 public:
  // The UiRect on this object (nullptr when there is none).
  UiRect* rect() const;

  // Input.
  virtual bool takes_press() const { return false; }
  virtual bool takes_drag() const { return false; }
  virtual bool wants_moves() const { return false; }
  virtual bool raycast_hit(glm::vec2 /*position_px*/) const { return false; }
  virtual void on_pointer_down(const PointerEvent&) {}
  virtual void on_pointer_move(const PointerEvent&) {}
  virtual void on_pointer_up(const PointerEvent&) {}
  virtual void on_pointer_cancel(int /*touch_id*/) {}
  virtual void on_drag_begin(const PointerEvent&) {}
  virtual void on_drag(const PointerEvent&) {}
  virtual void on_drag_end(const PointerEvent&) {}

  // Layout: before this element's box is computed (parent size in reference pixels), and after a
  // whole pass (return true to ask for one more pass, e.g. a scroll view that moved its content).
  virtual void before_layout(glm::vec2 /*parent_size_ref*/) {}
  virtual bool after_layout() { return false; }

  // Kind queries without casts.
  virtual Graphic* as_graphic() { return nullptr; }
  virtual Selectable* as_selectable() { return nullptr; }

  // Drawing; called after layout, in hierarchy order.
  virtual void build_quads(const UiDrawContext&) {}
  // Clip rectangle this element imposes on its children (scroll view viewports); none by default.
  virtual bool clips_children() const { return false; }

 private:
  mutable UiRect* rect_ = nullptr;
};

}  // namespace engine
