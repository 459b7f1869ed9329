/*
 * Compares the view's height with its content's on each late update, then switches the fades and
 * bar and places the thumb through its anchors.
 */
#include "engine/ui/scroll_cues.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_rect.h"

namespace engine {

void ScrollCues::on_late_update() {
  ScrollView* v = view.get();
  if (!v || !v->rect() || !v->content) return;
  const float shown = v->rect()->box_px().size().y;
  const float whole = v->content->box_px().size().y;
  // The half pixel keeps rounding from counting as overflow.
  const bool scrolls = v->rect()->laid_out() && whole > shown + 0.5f;
  const float position = v->vertical_normalized_position();
  if (fade_top) fade_top->set_active(scrolls && position < 0.999f);
  if (fade_bottom) fade_bottom->set_active(scrolls && position > 0.001f);
  if (bar) bar->set_active(scrolls);
  if (!scrolls || !thumb) return;
  // With 300 of 1200 pixels shown, share is 0.25 (if the minimum allows); position 1 puts top at
  // 0, position 0 at 0.75.
  const float share = std::clamp(shown / whole, min_thumb_share, 1.0f);
  // Past the ends (the elastic pull) the thumb stays at the end it reached.
  const float top = (1.0f - std::clamp(position, 0.0f, 1.0f)) * (1.0f - share);
  thumb->anchor_min = {0.0f, top};
  thumb->anchor_max = {1.0f, top + share};
  thumb->offset_min = glm::vec2(0.0f);
  thumb->offset_max = glm::vec2(0.0f);
}

}  // namespace engine
