#pragma once
// The UI system (engine.get<Ui>()): lays out every enabled Canvas and its UiRect tree for the
// window size (Input::screen_size), routes touches (Input::touches; touch 0 is the mouse) to UI
// elements, keeps the current selection, and builds the frame's DrawList2D, which the renderer
// draws over the 3D scene (headless runs build it as well).
//
// Frame: before_frame routes this frame's touches using the last layout (so click listeners run
// before the components' on_update); after_update lays out again and rebuilds the draw list.
//
// Construct it once after Input is provided; it provides itself and registers as a system:
//   engine::Ui ui(engine);
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/render/draw2d.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;
class Font;
class UiBehaviour;
class Input;

struct UiHit {
  UiRect* rect = nullptr;  // topmost element with a raycast target under the point
  UiBehaviour* press_target = nullptr;
};

class Ui : public System {
 public:
  static constexpr float kDragThresholdPx = 10.0f;

  explicit Ui(Engine& engine);  // with the system's font
  Ui(Engine& engine, std::unique_ptr<Font> font);
  ~Ui() override;
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  void before_frame() override;
  void after_update() override;
  void scene_unloading(Scene& scene) override;

  // Lays out at once for the current window size (tests, the scenario runner).
  void layout();
  const DrawList2D& draw_list() const { return draw_list_; }
  Font& font() { return *font_; }
  glm::vec2 window_size() const;

  // The element that holds the selection: the control last pressed, or set here.
  SceneObject* selected() const { return selected_.get(); }
  void set_selected(SceneObject* object) { selected_ = object; }

  UiHit hit_test(glm::vec2 position_px) const;

  // The smallest touch area of a control (a Selectable), in points (Input::pixels_per_point): a
  // control drawn smaller takes touches in a box this size about its centre, so small buttons on a
  // small phone can still be hit with a finger. Elements above it still cover it. 0: as drawn.
  void set_min_touch_size(float points) { min_touch_points_ = points; }
  float min_touch_size() const { return min_touch_points_; }
  // Where the control on `rect` takes touches, in window pixels (its box when it is no control).
  UiBox touch_box(const UiRect& rect) const;
  // True while the touch with this id is held by a UI element (began over one), so world input
  // (camera drags) can ignore it.
  bool touch_captured(int touch_id) const;
  bool over_ui(glm::vec2 position_px) const { return hit_test(position_px).rect != nullptr; }

  // Presses and releases the element at once (selection, press, release, click), as a tap at its
  // centre would, when it is visible, interactable and not covered by another element there.
  enum class TapResult { done, not_visible, not_interactable, blocked };
  TapResult tap(UiRect& element);

  // Registration, called by the components.
  void add_canvas(Canvas& canvas);
  void remove_canvas(Canvas& canvas);
  void add_rect(UiRect& rect);
  void remove_rect(UiRect& rect);
  UiRect* rect_of(const SceneObject& object) const;

 private:
  struct Pointer {
    int touch_id = 0;
    glm::vec2 press_px{0.0f};
    Ref<UiBehaviour> press_target;
    Ref<UiBehaviour> drag_target;
    bool captured = false;
    bool dragging = false;
  };

  void route_touches();
  void cancel_hidden_pointers();
  void layout_canvas(Canvas& canvas, glm::vec2 window_px);
  void layout_children(SceneObject& parent, const UiBox& parent_box, float scale_px, float alpha, glm::vec4 clip,
                       int canvas_index);
  void layout_rect(UiRect& rect, const UiBox& parent_box, float scale_px, float alpha);
  void build_draw_list();
  void add_missing_font_notice();
  std::vector<Canvas*> sorted_canvases() const;
  UiBehaviour* find_press_target(UiRect* hit) const;
  UiBehaviour* find_drag_target(SceneObject* from) const;

  Engine& engine_;
  std::unique_ptr<Font> font_;
  DrawList2D draw_list_;
  std::vector<Canvas*> canvases_;
  std::unordered_map<const SceneObject*, UiRect*> rects_;
  // Laid-out elements in draw order, for hit testing (topmost last).
  struct Drawn {
    UiRect* rect;
    glm::vec4 clip;
    int canvas;
    bool blocks;
  };
  std::vector<Drawn> drawn_;
  std::vector<Pointer> pointers_;
  Ref<SceneObject> selected_;
  bool laid_out_ = false;
  float min_touch_points_ = 0.0f;
};

}  // namespace engine
