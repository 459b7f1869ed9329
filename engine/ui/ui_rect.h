#pragma once
// The rectangle of a UI element, laid out relative to its parent's rectangle (or the canvas).
// Units are reference pixels of the canvas (see canvas.h); y grows DOWN, (0,0) is the top-left
// corner of the parent. Anchors are fractions of the parent rectangle; offsets are added to the
// anchor points: min corner = parent.min + anchor_min * parent.size + offset_min, likewise for max.
// Equal anchors make a fixed-size element placed at that point; anchors (0,0)-(1,1) stretch it.
//
// Every UI element (Text, Image, Button, ...) needs a UiRect on its object; add it first (or use
// the helpers in ui_build.h). scale / alpha / anim_offset are what an Animator moves: the scale is
// about the pivot and applies to the whole subtree, alpha multiplies the subtree's colours.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class UiBehaviour;
class Ui;

struct UiBox {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

class UiRect : public Component {
 public:
  glm::vec2 anchor_min{0.5f};
  glm::vec2 anchor_max{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 offset_min{-50.0f};
  glm::vec2 offset_max{50.0f};

  glm::vec2 scale{1.0f};
  float alpha = 1.0f;
  glm::vec2 anim_offset{0.0f};  // reference pixels, added after layout
  // When set (>= 0), the element shrinks (never grows) about its pivot so it fits inside its parent
  // less this margin on each side (x left and right, y top and bottom; reference pixels): a dialog
  // then fits any window and leaves the banner strips clear.
  glm::vec2 fit_margin{-1.0f};

  // Point-anchored helpers (anchor_min == anchor_max): size and the pivot's offset from the anchor.
  void set_anchor(glm::vec2 anchor) { anchor_min = anchor_max = anchor; }
  void set_size(glm::vec2 size);
  glm::vec2 size() const { return offset_max - offset_min; }  // when the anchors coincide
  void set_position(glm::vec2 pivot_offset);                  // keeps the size
  glm::vec2 position() const;
  // Fills the parent, inset by margins (left, top, right, bottom).
  void stretch(glm::vec4 margins = glm::vec4(0.0f));
  // Anchor + pivot + size + position in one call.
  void place(glm::vec2 anchor, glm::vec2 pivot_point, glm::vec2 size, glm::vec2 position);

  // Results of the last layout pass, in window pixels (origin top-left).
  const UiBox& box_px() const { return box_px_; }
  float scale_px() const { return scale_px_; }  // window pixels per reference pixel, scale included
  float effective_alpha() const { return alpha_; }
  bool laid_out() const { return laid_out_; }

  // The UI behaviours (Text, Image, Button, ...) on this object, in component order.
  const std::vector<UiBehaviour*>& behaviours() const;

  void on_create() override;
  void on_destroy() override;

 private:
  friend class Ui;
  UiBox box_px_;
  float scale_px_ = 1.0f;
  float alpha_ = 1.0f;
  bool laid_out_ = false;
  mutable std::vector<UiBehaviour*> behaviours_;
  mutable std::size_t behaviours_seen_ = static_cast<std::size_t>(-1);
};

}  // namespace engine
