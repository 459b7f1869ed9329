/*
 * Places the elements of the active canvases, sends touches to them and fills the frame's list of
 * quads. layout walks the object tree and records what it placed in drawn_; build_draw_list reads
 * that list forwards and hit_test backwards, so what is painted last is touched first.
 * route_touches follows a touch from press to release through a Pointer, which remembers the
 * element pressed and the one that may be dragged. drawn_ holds raw rectangle pointers, so a
 * rectangle must go through remove_rect before it is destroyed.
 */
#include "engine/ui/ui.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {
namespace {

constexpr glm::vec4 kNoClip{-1e9f, -1e9f, 1e9f, 1e9f};
constexpr int kSyntheticTouch = -1000;

// Rectangles that do not overlap give min greater than max, e.g. x 0..10 and 20..30 give 20..10,
// and in_clip then rejects every point.
glm::vec4 intersect(glm::vec4 a, glm::vec4 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

bool in_clip(glm::vec2 p, glm::vec4 c) { return p.x >= c.x && p.y >= c.y && p.x <= c.z && p.y <= c.w; }

}  // namespace

Ui::Ui(Engine& engine) : Ui(engine, std::make_unique<Font>()) {}

Ui::Ui(Engine& engine, std::unique_ptr<Font> font) : engine_(engine), font_(std::move(font)) {
  engine_.provide<Ui>(this);
  engine_.add_system(this);
}

Ui::~Ui() {
  engine_.remove_system(this);
  engine_.provide<Ui>(nullptr);
}

glm::vec2 Ui::window_size() const {
  const Input* input = engine_.get<Input>();
  const glm::ivec2 s = input ? input->screen_size() : glm::ivec2(1280, 720);
  return glm::vec2(std::max(s.x, 1), std::max(s.y, 1));
}

void Ui::add_canvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void Ui::remove_canvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

void Ui::add_rect(UiRect& rect) { rects_[&rect.object()] = &rect; }

// Another rectangle may have replaced this one in the map, so the entry goes only if it is still
// this one. drawn_ is purged as well because hit tests between layouts read it.
void Ui::remove_rect(UiRect& rect) {
  auto it = rects_.find(&rect.object());
  if (it != rects_.end() && it->second == &rect) rects_.erase(it);
  std::erase_if(drawn_, [&](const Drawn& d) { return d.rect == &rect; });
}

UiRect* Ui::rect_of(const SceneObject& object) const {
  auto it = rects_.find(&object);
  return it == rects_.end() ? nullptr : it->second;
}

void Ui::scene_unloading(Scene& /*scene*/) {
  for (Pointer& p : pointers_) {
    if (UiBehaviour* t = p.press_target.get()) t->on_pointer_cancel(p.touch_id);
  }
  // A finger still down after this has no Pointer, and route_touches makes one only on a touch's
  // first frame, so it is ignored until it lifts.
  pointers_.clear();
}

std::vector<Canvas*> Ui::sorted_canvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases_) {
    if (c->active_and_enabled()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  return out;
}

void Ui::layout() {
  const glm::vec2 window = window_size();
  // A pass may move scroll contents (a position set before sizes were known); lay out once more then.
  for (int pass = 0; pass < 3; ++pass) {
    // Rectangles under inactive objects or canvases thus end up not laid out, which tap checks;
    // layout_rect sets the mark again for those it places.
    for (auto& [object, rect] : rects_) rect->laid_out_ = false;
    drawn_.clear();
    const auto canvases = sorted_canvases();
    for (std::size_t i = 0; i < canvases.size(); ++i) {
      Canvas& c = *canvases[i];
      const float s = c.scale_for(window);
      layout_children(c.object(), UiBox{glm::vec2(0.0f), window}, s, 1.0f, kNoClip, static_cast<int>(i));
    }
    bool again = false;
    for (const Drawn& d : drawn_) {
      for (UiBehaviour* b : d.rect->behaviours()) {
        if (b->enabled() && b->after_layout()) again = true;
      }
    }
    if (!again) break;
  }
  laid_out_ = true;
}

// Children take the parent's box, scale, alpha and clip, so a parent must be placed before the
// recursion. The order of the visit becomes the drawing order: a child over its parent, a later
// sibling over an earlier one.
void Ui::layout_children(SceneObject& parent, const UiBox& parent_box, float scale_px, float alpha, glm::vec4 clip,
                         int canvas_index) {
  const bool blocks = canvas_index >= 0;
  for (const auto& child : parent.children()) {
    if (!child->active_self()) continue;
    UiRect* r = rect_of(*child);
    if (!r) {
      // An object without a rectangle groups its children in the parent's rectangle.
      layout_children(*child, parent_box, scale_px, alpha, clip, canvas_index);
      continue;
    }
    const glm::vec2 parent_ref = parent_box.size() / std::max(scale_px, 1e-4f);
    // Runs before layout_rect so that changes a behaviour makes to its rectangle count in this
    // pass.
    for (UiBehaviour* b : r->behaviours()) {
      if (b->enabled()) b->before_layout(parent_ref);
    }
    layout_rect(*r, parent_box, scale_px, alpha);
    // The element is stored with its ancestors' clip; its own box narrows the clip for its
    // children only.
    drawn_.push_back({r, clip, canvas_index, blocks});
    glm::vec4 child_clip = clip;
    for (UiBehaviour* b : r->behaviours()) {
      if (b->enabled() && b->clips_children())
        child_clip = intersect(child_clip, glm::vec4(r->box_px_.min, r->box_px_.max));
    }
    layout_children(*child, r->box_px_, r->scale_px_, r->alpha_, child_clip, canvas_index);
  }
}

// Anchors pick points in the parent and offsets, in reference pixels, move away from them: in a
// parent 200 wide, anchors at 0.5 with offsets -50 and 50 at scale_px 1 give 50..150. A scale of
// 0.5 about a pivot of 0.5 makes that 75..125, and the children inherit scale_px 0.5.
void Ui::layout_rect(UiRect& r, const UiBox& parent_box, float scale_px, float alpha) {
  const glm::vec2 psize = parent_box.size();
  const glm::vec2 a0 = parent_box.min + r.anchor_min * psize;
  const glm::vec2 a1 = parent_box.min + r.anchor_max * psize;
  glm::vec2 mn = a0 + r.offset_min * scale_px;
  glm::vec2 mx = a1 + r.offset_max * scale_px;
  const glm::vec2 pivot = mn + r.pivot * (mx - mn);
  glm::vec2 scale = r.scale;
  // A negative margin on either axis turns fitting off. The factor is capped at 1, so it can only
  // shrink: parent 200, margin 10 and a box 360 wide leave room for 180 and give 0.5.
  if (r.fit_margin.x >= 0.0f && r.fit_margin.y >= 0.0f) {
    const glm::vec2 room = glm::max(psize - 2.0f * r.fit_margin * scale_px, glm::vec2(1.0f));
    const glm::vec2 size = glm::max(glm::abs(mx - mn), glm::vec2(1e-4f));
    scale *= std::min({1.0f, room.x / size.x, room.y / size.y});
  }
  mn = pivot + (mn - pivot) * scale;
  mx = pivot + (mx - pivot) * scale;
  const glm::vec2 shift = r.anim_offset * scale_px;
  // Puts the corners in order when a scale is negative or offsets cross, since the hit and clip
  // tests need min below max.
  r.box_px_ = UiBox{glm::min(mn, mx) + shift, glm::max(mn, mx) + shift};
  r.scale_px_ = scale_px * std::abs(scale.x + scale.y) * 0.5f;
  r.alpha_ = alpha * std::clamp(r.alpha, 0.0f, 1.0f);
  r.laid_out_ = true;
}

void Ui::build_draw_list() {
  draw_list_.clear();
  for (const Drawn& d : drawn_) {
    if (d.rect->alpha_ <= 0.0f) continue;
    UiDrawContext ctx{draw_list_, *font_, d.clip, d.rect->alpha_};
    for (UiBehaviour* b : d.rect->behaviours()) {
      if (b->enabled()) b->build_quads(ctx);
    }
  }
  if (font_->builtin()) add_missing_font_notice();
}

void Ui::add_missing_font_notice() {
  // Drawn over everything, so a player whose texts look crude learns why and how to mend it.
  constexpr std::string_view kNotice = "NO FONT FOUND: INSTALL FONTS-DEJAVU-CORE (OR ANY SANS-SERIF FONT)";
  const glm::vec2 window = window_size();
  const float size = std::clamp(window.x / 70.0f, 10.0f, 24.0f);
  const float height = font_->line_height(size) * 1.2f;
  Quad2D bar;
  bar.max_px = {window.x, height};
  bar.color = {0.55f, 0.05f, 0.05f, 0.92f};
  draw_list_.quads.push_back(bar);
  const float scale = size / Font::kBakeSize;
  glm::vec2 pen{std::max(4.0f, (window.x - font_->measure(kNotice, false, size)) * 0.5f),
                (height - font_->line_height(size)) * 0.5f + font_->ascent(size)};
  for (std::size_t i = 0; i < kNotice.size();) {
    const Glyph& g = font_->glyph(next_code_point(kNotice, i), false);
    Quad2D q;
    q.min_px = pen + g.offset * scale;
    q.max_px = q.min_px + g.size * scale;
    q.uv_min = g.uv_min;
    q.uv_max = g.uv_max;
    q.image = &font_->atlas();
    // A glyph without width, such as a space, adds no quad but still moves the pen on.
    if (g.size.x > 0.0f) draw_list_.quads.push_back(q);
    pen.x += g.advance * scale;
  }
}

namespace {

bool is_control(const UiRect& rect) {
  const auto& behaviours = rect.behaviours();
  return std::any_of(behaviours.begin(), behaviours.end(),
                     [](UiBehaviour* b) { return b->enabled() && b->as_selectable() != nullptr; });
}

}  // namespace

// A side that is too short grows evenly about the centre: 30x60 pixels with 44 points at 2 pixels
// per point becomes 88x88. Sides already long enough stay as they are.
UiBox Ui::touch_box(const UiRect& rect) const {
  UiBox box = rect.box_px();
  if (min_touch_points_ <= 0.0f || !is_control(rect)) return box;
  const Input* input = engine_.get<Input>();
  const float least = min_touch_points_ * (input ? input->pixels_per_point() : 1.0f);
  const glm::vec2 grow = glm::max(glm::vec2(least) - box.size(), glm::vec2(0.0f)) * 0.5f;
  box.min -= grow;
  box.max += grow;
  return box;
}

// Stops at the first hit from the top, even one with no press target, so a plain panel shields
// what lies under it. The active check matters because drawn_ dates from the last layout and an
// element may have been switched off since.
UiHit Ui::hit_test(glm::vec2 p) const {
  for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
    const Drawn& d = *it;
    if (!d.blocks || d.rect->alpha_ <= 0.001f || !in_clip(p, d.clip)) continue;
    if (!d.rect->active_and_enabled()) continue;
    for (UiBehaviour* b : d.rect->behaviours()) {
      if (b->enabled() && b->raycast_hit(p)) return UiHit{d.rect, find_press_target(d.rect)};
    }
    // A control drawn smaller than a fingertip takes touches in its grown box too.
    if (min_touch_points_ > 0.0f && is_control(*d.rect) && touch_box(*d.rect).contains(p)) {
      return UiHit{d.rect, find_press_target(d.rect)};
    }
  }
  return {};
}

// Climbs from the hit element through its ancestors, so a touch on a label inside a button presses
// the button; objects without a rectangle are passed over.
UiBehaviour* Ui::find_press_target(UiRect* hit) const {
  for (SceneObject* o = hit ? &hit->object() : nullptr; o; o = o->parent()) {
    UiRect* r = rect_of(*o);
    if (!r) continue;
    for (UiBehaviour* b : r->behaviours()) {
      if (b->enabled() && b->takes_press()) return b;
    }
  }
  return nullptr;
}

UiBehaviour* Ui::find_drag_target(SceneObject* from) const {
  for (SceneObject* o = from; o; o = o->parent()) {
    UiRect* r = rect_of(*o);
    if (!r) continue;
    for (UiBehaviour* b : r->behaviours()) {
      if (b->enabled() && b->takes_drag()) return b;
    }
  }
  return nullptr;
}

// The flag is set at the press and kept as long as the Pointer lives, even after the press was
// cancelled or the finger left the element.
bool Ui::touch_captured(int touch_id) const {
  for (const Pointer& p : pointers_) {
    if (p.touch_id == touch_id) return p.captured;
  }
  return false;
}

void Ui::before_frame() {
  if (!laid_out_) layout();
  route_touches();
}

void Ui::after_update() {
  layout();
  build_draw_list();
}

// Lets go of elements switched off while held, so a later release cannot click them. The Pointer
// itself stays, and with it the capture of the touch.
void Ui::cancel_hidden_pointers() {
  for (Pointer& p : pointers_) {
    UiBehaviour* t = p.press_target.get();
    if (t && !t->active_and_enabled()) {
      t->on_pointer_cancel(p.touch_id);
      p.press_target = nullptr;
    }
    UiBehaviour* d = p.drag_target.get();
    if (d && !d->active_and_enabled()) {
      p.drag_target = nullptr;
      p.dragging = false;
    }
  }
}

void Ui::route_touches() {
  const Input* input = engine_.get<Input>();
  if (!input) return;
  cancel_hidden_pointers();
  const auto& touches = input->touches();
  // Touches that disappeared without ending (a lost window) cancel what they held.
  std::erase_if(pointers_, [&](Pointer& p) {
    const bool alive = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == p.touch_id; });
    if (!alive) {
      if (UiBehaviour* t = p.press_target.get()) t->on_pointer_cancel(p.touch_id);
      if (UiBehaviour* d = p.drag_target.get(); d && p.dragging) d->on_drag_end(PointerEvent{p.touch_id});
    }
    return !alive;
  });
  for (const Touch& touch : touches) {
    auto it =
        std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.touch_id == touch.id; });
    if (touch.began_this_frame && it == pointers_.end()) {
      Pointer p;
      p.touch_id = touch.id;
      // Goes back by this frame's movement to where the finger landed: at 110 with a delta of 10
      // the press was at 100.
      p.press_px = touch.position_px - touch.delta_px;
      const UiHit hit = hit_test(p.press_px);
      p.captured = hit.rect != nullptr;
      p.press_target = hit.press_target;
      p.drag_target = hit.rect ? find_drag_target(&hit.rect->object()) : nullptr;
      if (UiBehaviour* t = hit.press_target) {
        if (t->as_selectable()) selected_ = &t->object();
        PointerEvent e{touch.id, p.press_px, p.press_px, glm::vec2(0.0f), true};
        t->on_pointer_down(e);
      }
      pointers_.push_back(p);
      it = pointers_.end() - 1;
    }
    if (it == pointers_.end()) continue;
    Pointer& p = *it;
    PointerEvent e{touch.id, touch.position_px, p.press_px, touch.delta_px, false};
    UiBehaviour* target = p.press_target.get();
    UiBehaviour* drag = p.drag_target.get();
    // A press turns into a drag beyond 10 pixels: 8 from the press point is still a tap, 12 a
    // scroll. Controls that want moves, such as a slider, keep the touch, and so does a component
    // that is both targets.
    if (!p.dragging && drag && target != drag && !(target && target->wants_moves()) &&
        glm::length(touch.position_px - p.press_px) > kDragThresholdPx) {
      // Cancelling and dropping the press target keeps a button from clicking when the finger
      // lifts at the end of the scroll.
      if (target) target->on_pointer_cancel(touch.id);
      p.press_target = nullptr;
      target = nullptr;
      p.dragging = true;
      drag->on_drag_begin(e);
      e.delta_px = touch.position_px - p.press_px;  // the movement below the threshold counts too
    }
    if (p.dragging && drag) {
      drag->on_drag(e);
    } else if (target && target->wants_moves() && touch.delta_px != glm::vec2(0.0f)) {
      const UiRect* r = target->rect();
      e.inside = r && touch_box(*r).contains(touch.position_px);
      target->on_pointer_move(e);
    }
    if (touch.phase == TouchPhase::ended) {
      if (p.dragging && drag) drag->on_drag_end(e);
      if (target) {
        const UiRect* r = target->rect();
        // Tested against touch_box, so a finger in the margin that could press a small control
        // also counts as inside on release.
        e.inside = r && touch_box(*r).contains(touch.position_px);
        target->on_pointer_up(e);
      }
    }
  }
  std::erase_if(pointers_, [&](const Pointer& p) {
    return std::any_of(touches.begin(), touches.end(),
                       [&](const Touch& t) { return t.id == p.touch_id && t.phase == TouchPhase::ended; });
  });
}

Ui::TapResult Ui::tap(UiRect& element) {
  layout();
  if (!element.laid_out() || !element.active_and_enabled() || element.effective_alpha() <= 0.001f) {
    return TapResult::not_visible;
  }
  UiBehaviour* control = nullptr;
  for (UiBehaviour* b : element.behaviours()) {
    if (b->enabled() && b->takes_press()) {
      control = b;
      break;
    }
  }
  if (!control) return TapResult::not_interactable;
  if (Selectable* s = control->as_selectable(); s && !s->interactable) return TapResult::not_interactable;
  // Tap the middle of the part that shows (a button half scrolled out of its list).
  glm::vec4 clip = kNoClip;
  for (const Drawn& d : drawn_) {
    if (d.rect == &element) clip = d.clip;
  }
  const glm::vec2 window = window_size();
  clip = intersect(clip, glm::vec4(0.0f, 0.0f, window.x, window.y));
  const UiBox& box = element.box_px();
  // A button from y 80 to 120 in a list cut off at 100 is tapped at y 90; with no overlap it is
  // not visible.
  const glm::vec2 lo = glm::max(box.min, glm::vec2(clip.x, clip.y));
  const glm::vec2 hi = glm::min(box.max, glm::vec2(clip.z, clip.w));
  if (hi.x <= lo.x || hi.y <= lo.y) return TapResult::not_visible;
  const glm::vec2 centre = (lo + hi) * 0.5f;
  const UiHit hit = hit_test(centre);
  // A child such as a label may lie on top, since its press target resolves to this control;
  // anything else over the point blocks the tap.
  if (hit.press_target != control) return TapResult::blocked;
  if (control->as_selectable()) selected_ = &control->object();
  const PointerEvent e{kSyntheticTouch, centre, centre, glm::vec2(0.0f), true};
  control->on_pointer_down(e);
  control->on_pointer_up(e);
  return TapResult::done;
}

}  // namespace engine
