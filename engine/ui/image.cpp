/*
 * Turns an image's box, shape, sprite and fill into quads for the draw context. Shapes without a
 * sprite come from small coverage images generated once and shared. build_quads settles the box
 * and texture first, then takes one of three ways out: a radial fill draws a mask computed on the
 * CPU, a rounded rectangle is cut into nine slices, and the rest is a single quad. Horizontal and
 * vertical fills do not change the quads; they narrow the clip passed along with them.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kRadialSteps = 256;
constexpr int kRadialSize = 128;

// Draws a white disc as one channel of coverage, measured from pixel centres. The rounded
// rectangle is a disc too, because build_quads stretches its quarters into corners.
Image2D make_shape(ImageShape shape) {
  const int n = shape == ImageShape::rounded_rect ? 64 : 128;
  Image2D img;
  img.width = img.height = n;
  img.channels = 1;
  img.pixels.resize(static_cast<std::size_t>(n) * n);
  const float r = static_cast<float>(n) * 0.5f;
  // A negative inner radius means no hole; for the ring it is 64 * 0.8 = 51.2 pixels.
  const float inner = shape == ImageShape::ring ? r * 0.8f : -1.0f;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - r;
      const float dy = static_cast<float>(y) + 0.5f - r;
      const float d = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp(r - d, 0.0f, 1.0f);  // one pixel of anti-aliasing at the edge
      if (inner > 0.0f) a *= std::clamp(d - inner, 0.0f, 1.0f);
      img.pixels[static_cast<std::size_t>(y) * n + x] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
    }
  }
  return img;
}

// Takes the nearest texel, clamped to the image so that u or v of 1 stays in range. No source
// counts as opaque, and a one-channel image gives its only value as alpha.
float source_alpha(const Image2D* src, float u, float v) {
  if (!src || src->width <= 0 || src->pixels.empty()) return 1.0f;
  const int x = std::clamp(static_cast<int>(u * static_cast<float>(src->width)), 0, src->width - 1);
  const int y = std::clamp(static_cast<int>(v * static_cast<float>(src->height)), 0, src->height - 1);
  const std::size_t i = (static_cast<std::size_t>(y) * src->width + x) * src->channels;
  return src->pixels[i + (src->channels == 4 ? 3 : 0)] / 255.0f;
}

// Gives white unless the source has four channels, since a coverage image carries no colour of its
// own.
void source_rgb(const Image2D* src, float u, float v, std::uint8_t* out) {
  out[0] = out[1] = out[2] = 255;
  if (!src || src->channels != 4 || src->pixels.empty()) return;
  const int x = std::clamp(static_cast<int>(u * static_cast<float>(src->width)), 0, src->width - 1);
  const int y = std::clamp(static_cast<int>(v * static_cast<float>(src->height)), 0, src->height - 1);
  const std::size_t i = (static_cast<std::size_t>(y) * src->width + x) * 4;
  out[0] = src->pixels[i];
  out[1] = src->pixels[i + 1];
  out[2] = src->pixels[i + 2];
}

}  // namespace

// The images are built on the first call and live until the program ends, so quads can hold
// pointers to them.
const Image2D& shape_sprite(ImageShape shape) {
  static const Image2D rounded = make_shape(ImageShape::rounded_rect);
  static const Image2D circle = make_shape(ImageShape::circle);
  static const Image2D ring = make_shape(ImageShape::ring);
  switch (shape) {
    case ImageShape::circle: return circle;
    case ImageShape::ring: return ring;
    default: return rounded;
  }
}

void Image::set_fill_amount(float amount) { fill_amount = std::clamp(amount, 0.0f, 1.0f); }

bool Image::raycast_hit(glm::vec2 position_px) const {
  if (!Graphic::raycast_hit(position_px)) return false;
  if (shape != ImageShape::circle && shape != ImageShape::ring) return true;
  if (sprite) return true;
  const UiBox& b = rect()->box_px();
  // Scales the box to a unit circle, so an uneven box tests as an ellipse: in a 200 by 100 box, a
  // point 80 right and 40 down becomes (0.8, 0.8) and misses. The lower bound avoids dividing by
  // zero. The hole of a ring counts as a hit.
  const glm::vec2 d = (position_px - b.center()) / glm::max(b.size() * 0.5f, glm::vec2(1e-3f));
  return glm::dot(d, d) <= 1.0f;
}

void Image::build_quads(const UiDrawContext& ctx) {
  const UiRect* r = rect();
  if (!r) return;
  UiBox box = r->box_px();
  const float fill = std::clamp(fill_amount, 0.0f, 1.0f);
  if (fill_method != FillMethod::none && fill <= 0.0f) return;
  const glm::vec4 c = final_color(1.0f);
  const Image2D* tex = sprite ? sprite : (shape == ImageShape::rect ? nullptr : &shape_sprite(shape));

  if (sprite && preserve_aspect && sprite->width > 0 && sprite->height > 0) {
    const glm::vec2 s = box.size();
    const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    // A box wider than the sprite keeps its height, otherwise its width: a square sprite in a 200
    // by 100 box becomes 100 by 100, centred.
    glm::vec2 fit = s.x / s.y > aspect ? glm::vec2(s.y * aspect, s.y) : glm::vec2(s.x, s.x / aspect);
    const glm::vec2 centre = box.center();
    box = {centre - fit * 0.5f, centre + fit * 0.5f};
  }

  if (fill_method == FillMethod::radial && fill < 1.0f) {
    // Rounds the fill up to one of 256 steps, so small changes can reuse the same mask and a tiny
    // fill still shows one step: 0.3 becomes 77.
    const int step = static_cast<int>(std::ceil(fill * kRadialSteps));
    const void* source = tex;
    if (!radial_) {
      radial_ = std::make_unique<Image2D>();
      radial_->width = radial_->height = kRadialSize;
      radial_->channels = 4;
      radial_->pixels.resize(static_cast<std::size_t>(kRadialSize) * kRadialSize * 4);
    }
    if (step != radial_step_ || source != radial_source_) {
      const float limit = static_cast<float>(step) / kRadialSteps * kTwoPi;
      for (int y = 0; y < kRadialSize; ++y) {
        for (int x = 0; x < kRadialSize; ++x) {
          const float u = (static_cast<float>(x) + 0.5f) / kRadialSize;
          const float v = (static_cast<float>(y) + 0.5f) / kRadialSize;
          // Angle from twelve o'clock, clockwise on screen (y grows down).
          float a = std::atan2(u - 0.5f, 0.5f - v);
          // atan2 is negative on the left half; the added turn makes the angle run from 0 to 2 pi,
          // with nine o'clock at three quarters.
          if (a < 0.0f) a += kTwoPi;
          if (!fill_clockwise) a = kTwoPi - a;
          std::uint8_t* px = &radial_->pixels[(static_cast<std::size_t>(y) * kRadialSize + x) * 4];
          const float su = uv_min.x + (uv_max.x - uv_min.x) * u;
          const float sv = uv_min.y + (uv_max.y - uv_min.y) * v;
          source_rgb(tex, su, sv, px);
          px[3] = a <= limit ? static_cast<std::uint8_t>(source_alpha(tex, su, sv) * 255.0f + 0.5f) : 0;
        }
      }
      radial_step_ = step;
      radial_source_ = source;
      ++radial_->version;
    }
    // The quad leaves its texture coordinates at their defaults, because the sprite's uv range is
    // already baked into the mask.
    Quad2D q;
    q.min_px = box.min;
    q.max_px = box.max;
    q.color = c;
    q.image = radial_.get();
    ctx.add(q);
    return;
  }

  // Horizontal and vertical fills clip the image; the clip keeps sliced corners intact.
  UiDrawContext fill_ctx = ctx;
  if (fill_method == FillMethod::horizontal || fill_method == FillMethod::vertical) {
    glm::vec4 clip(box.min, box.max);
    const glm::vec2 s = box.size();
    // Moves the one edge opposite the origin: for a box from x 100 to 300 at fill 0.25, left keeps
    // 100 to 150 and right keeps 250 to 300.
    switch (fill_origin) {
      case FillOrigin::left: clip.z = box.min.x + s.x * fill; break;
      case FillOrigin::right: clip.x = box.max.x - s.x * fill; break;
      case FillOrigin::top: clip.w = box.min.y + s.y * fill; break;
      case FillOrigin::bottom: clip.y = box.max.y - s.y * fill; break;
    }
    // The switch goes by the origin alone. An origin from the other axis is overridden here:
    // horizontal fills then start at the left, vertical ones at the bottom.
    if (fill_method == FillMethod::horizontal &&
        (fill_origin == FillOrigin::top || fill_origin == FillOrigin::bottom)) {
      clip = glm::vec4(box.min, box.min.x + s.x * fill, box.max.y);
    }
    if (fill_method == FillMethod::vertical && (fill_origin == FillOrigin::left || fill_origin == FillOrigin::right)) {
      clip = glm::vec4(box.min.x, box.max.y - s.y * fill, box.max);
    }
    // Intersects with the clip already in force, so a fill never draws outside what the caller
    // allowed.
    fill_ctx.clip_px = glm::vec4(glm::max(glm::vec2(ctx.clip_px.x, ctx.clip_px.y), glm::vec2(clip.x, clip.y)),
                                 glm::min(glm::vec2(ctx.clip_px.z, ctx.clip_px.w), glm::vec2(clip.z, clip.w)));
  }

  if (!sprite && shape == ImageShape::rounded_rect) {
    // Nine slices of the generated disc: corners keep their radius at any size.
    const glm::vec2 s = box.size();
    // Capped at half of each side so opposite corners cannot overlap; at the cap the shape becomes
    // a pill or a circle.
    const float rad = std::min({corner_radius * r->scale_px(), s.x * 0.5f, s.y * 0.5f});
    const float xs[4] = {box.min.x, box.min.x + rad, box.max.x - rad, box.max.x};
    const float ys[4] = {box.min.y, box.min.y + rad, box.max.y - rad, box.max.y};
    // Both inner coordinates are the disc's centre, so the middle slices stretch its solid centre
    // while each corner shows one quarter.
    const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        // Skips slices with no area, such as the middle row when the radius is half the height.
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        Quad2D q;
        q.min_px = {xs[i], ys[j]};
        q.max_px = {xs[i + 1], ys[j + 1]};
        q.uv_min = {us[i], us[j]};
        q.uv_max = {us[i + 1], us[j + 1]};
        q.color = c;
        q.image = tex;
        fill_ctx.add(q);
      }
    }
    return;
  }
  Quad2D q;
  q.min_px = box.min;
  q.max_px = box.max;
  q.uv_min = uv_min;
  q.uv_max = uv_max;
  q.color = c;
  q.image = tex;
  q.rotation_rad = glm::radians(rotation_deg);
  fill_ctx.add(q);
}

}  // namespace engine
