#pragma once
// A UI image: a colour over a sprite (an Image2D owned elsewhere, kept alive by the caller), or a
// generated shape (rectangle, rounded rectangle, circle, ring of a fifth of the radius). Filled images show fill_amount
// (0..1) of themselves: horizontally, vertically or radially (360 degrees, clockwise from the top
// by default), as the park gauge, the damage bar and the loading bar do.
#include <cstdint>
#include <memory>

#include "engine/render/draw2d.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageShape { rect, rounded_rect, circle, ring };
enum class FillMethod { none, horizontal, vertical, radial };
enum class FillOrigin { left, right, top, bottom };  // horizontal/vertical; radial starts at top

class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(glm::vec4 c, ImageShape s = ImageShape::rect) {
    color = c;
    shape = s;
  }

  const Image2D* sprite = nullptr;  // overrides shape when set
  glm::vec2 uv_min{0.0f};
  glm::vec2 uv_max{1.0f};
  ImageShape shape = ImageShape::rect;
  float corner_radius = 12.0f;   // reference pixels (rounded_rect)
  bool preserve_aspect = false;  // sprites: fit inside the rectangle
  float rotation_deg = 0.0f;     // about the centre, clockwise on screen (steering wheel)

  FillMethod fill_method = FillMethod::none;
  FillOrigin fill_origin = FillOrigin::left;
  bool fill_clockwise = true;
  float fill_amount = 1.0f;

  void set_fill_amount(float amount);  // clamped to 0..1
  bool raycast_hit(glm::vec2 position_px) const override;
  void build_quads(const UiDrawContext& ctx) override;

 private:
  // Radial fill mask, regenerated when the quantised amount or the source changes.
  std::unique_ptr<Image2D> radial_;
  int radial_step_ = -1;
  const void* radial_source_ = nullptr;
};

// Shared generated sprites (alpha only, white), built once.
const Image2D& shape_sprite(ImageShape shape);

}  // namespace engine
