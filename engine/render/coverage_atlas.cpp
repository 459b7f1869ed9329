/*
 * Packs coverage images into one atlas and translates their coordinates into it. update() compares
 * the frame's images with places_ and calls lay_out() on a difference; map() then looks up
 * places_, so it needs that frame's update() first. Stored image pointers are dereferenced only
 * inside lay_out(); afterwards they are merely compared, together with the id.
 */
#include "engine/render/coverage_atlas.h"

#include <algorithm>

namespace engine {
namespace {

constexpr int kWhiteSide = 4;
constexpr int kMinWidth = 256;

std::uint8_t texel(const Image2D& image, int x, int y) {
  x = std::clamp(x, 0, image.width - 1);
  y = std::clamp(y, 0, image.height - 1);
  const std::size_t i =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x);
  return i < image.pixels.size() ? image.pixels[i] : 0;
}

}  // namespace

void CoverageAtlas::update(const std::vector<const Image2D*>& images) {
  // Equal counts plus a match for each image mean the same set only because the caller lists each
  // image once.
  bool same = images.size() == places_.size();
  for (std::size_t i = 0; same && i < images.size(); ++i) {
    const Image2D* img = images[i];
    same = std::any_of(places_.begin(), places_.end(), [img](const Place& p) {
      return p.image == img && p.id == img->id.value() && p.width == img->width && p.height == img->height &&
             p.version == img->version;
    });
  }
  if (!same || atlas_.width == 0) lay_out(images);
}

void CoverageAtlas::lay_out(std::vector<const Image2D*> images) {
  std::erase_if(images, [](const Image2D* i) { return !i || i->width <= 0 || i->height <= 0; });
  // Images of equal area keep the caller's order.
  std::stable_sort(images.begin(), images.end(),
                   [](const Image2D* a, const Image2D* b) { return a->width * a->height > b->width * b->height; });
  places_.clear();
  // The largest image at the top left, as it is (the font atlas has its own padding).
  int width = kMinWidth, top = 0;
  std::size_t first_small = 0;
  if (!images.empty()) {
    const Image2D* big = images.front();
    places_.push_back({big, big->id.value(), big->width, big->height, big->version, {0, 0}});
    width = std::max(width, big->width);
    top = big->height;
    first_small = 1;
  }
  // Shelves below: the white block first, then each image in a one-texel border.
  int x = 0, shelf = kWhiteSide;
  const glm::ivec2 white_origin{0, top};
  x = kWhiteSide + 1;
  for (std::size_t i = first_small; i < images.size(); ++i) {
    const Image2D* img = images[i];
    const int w = img->width + 2, h = img->height + 2;
    if (x + w > width) {
      top += shelf + 1;
      x = 0;
      shelf = 0;
    }
    // The origin skips the border. Below a 512x512 image, a 16x16 one takes 18x18 texels from (5,
    // 512), so its origin is (6, 513) and the atlas ends up 531 high.
    places_.push_back({img, img->id.value(), img->width, img->height, img->version, {x + 1, top + 1}});
    x += w;
    shelf = std::max(shelf, h);
  }
  const int height = top + shelf + 1;

  const std::uint32_t version = atlas_.version + 1;
  atlas_ = Image2D{width, height, 1, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 0), version};
  auto put = [this](int x, int y, std::uint8_t v) {
    atlas_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas_.width) + static_cast<std::size_t>(x)] =
        v;
  };
  for (int y = 0; y < kWhiteSide; ++y) {
    for (int x2 = 0; x2 < kWhiteSide; ++x2) put(white_origin.x + x2, white_origin.y + y, 255);
  }
  // The block's centre lies two texels from its edges, so linear filtering there reads only full
  // coverage.
  white_uv_ = (glm::vec2(white_origin) + glm::vec2(kWhiteSide * 0.5f)) / glm::vec2(width, height);
  for (std::size_t i = 0; i < places_.size(); ++i) {
    const Place& p = places_[i];
    const int border = i == 0 && first_small == 1 ? 0 : 1;
    // Coordinates run one texel past each side where there is a border; texel() clamps them, which
    // repeats the edge.
    for (int y = -border; y < p.height + border; ++y) {
      for (int x2 = -border; x2 < p.width + border; ++x2) put(p.origin.x + x2, p.origin.y + y, texel(*p.image, x2, y));
    }
  }
}

glm::vec2 CoverageAtlas::map(const Image2D* image, glm::vec2 uv) const {
  for (const Place& p : places_) {
    // The null test comes before the id is read, so a null image falls through to white.
    if (p.image != image || !image || p.id != image->id.value()) continue;
    const glm::vec2 texels = glm::vec2(p.origin) + glm::clamp(uv, 0.0f, 1.0f) * glm::vec2(p.width, p.height);
    return texels / glm::vec2(atlas_.width, atlas_.height);
  }
  return white_uv_;
}

}  // namespace engine
