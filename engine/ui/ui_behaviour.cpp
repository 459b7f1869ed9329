/*
 * Finds a behaviour's rectangle, tests graphics for hits, and fades and clips quads on their way
 * into the draw list.
 */
#include "engine/ui/ui_behaviour.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace engine {

UiRect* UiBehaviour::rect() const {
  // Only a found rectangle is cached, so one added later is still picked up.
  if (!rect_) rect_ = object().get_component<UiRect>();
  return rect_;
}

void UiDrawContext::add(Quad2D q) const {
  q.color.a *= alpha;
  if (q.color.a <= 0.0f) return;
  if (q.rotation_rad != 0.0f) {
    // Moving the corners cannot trim a rotated quad, so it carries its clip along.
    q.clip_px = clip_px;
    list.quads.push_back(q);
    return;
  }
  // Axis-aligned quads are clipped here, uvs included, so most quads need no scissor.
  const glm::vec2 lo = glm::max(q.min_px, glm::vec2(clip_px.x, clip_px.y));
  const glm::vec2 hi = glm::min(q.max_px, glm::vec2(clip_px.z, clip_px.w));
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  const glm::vec2 size = q.max_px - q.min_px;
  const glm::vec2 uv_size = q.uv_max - q.uv_min;
  const glm::vec2 t0 = (lo - q.min_px) / size;
  const glm::vec2 t1 = (hi - q.min_px) / size;
  // Set before uv_min, whose old value it needs. A quad 0..10 clipped at 5 has t0 = 0.5.
  q.uv_max = q.uv_min + uv_size * t1;
  q.uv_min = q.uv_min + uv_size * t0;
  q.min_px = lo;
  q.max_px = hi;
  list.quads.push_back(q);
}

bool Graphic::raycast_hit(glm::vec2 position_px) const {
  if (!raycast_target) return false;
  const UiRect* r = rect();
  return r && r->box_px().contains(position_px);
}

}  // namespace engine
