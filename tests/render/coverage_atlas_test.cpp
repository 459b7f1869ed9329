#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "engine/render/coverage_atlas.h"

namespace {

using engine::CoverageAtlas;
using engine::Image2D;

// Neighbours in a row differ by one, so a lookup that is off by a texel shows. Values wrap at 256:
// texel (299, 39) of the 300 by 40 image is 11999, stored as 223.
Image2D gradient(int w, int h, std::uint8_t base) {
  Image2D img{w, h, 1, {}, 1};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) img.pixels.push_back(static_cast<std::uint8_t>(base + x + y * w));
  }
  return img;
}

// The atlas texel the renderer's filtering reads at `uv` of `image`.
std::uint8_t sample(const CoverageAtlas& atlas, const Image2D* image, glm::vec2 uv) {
  const Image2D& a = atlas.image();
  // map() gives coordinates from 0 to 1 over the atlas, so they are scaled to texels before
  // rounding down.
  const glm::vec2 p = atlas.map(image, uv) * glm::vec2(a.width, a.height);
  const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
  return a.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x)];
}

TEST(CoverageAtlas, EveryImageReadsBackItsOwnTexelsAndPlainColourIsWhite) {
  Image2D font = gradient(300, 40, 0), disc = gradient(6, 6, 100), ring = gradient(5, 7, 50);
  CoverageAtlas atlas;
  atlas.update({&disc, &font, &ring});
  struct Case {
    const Image2D* image;
    int x, y;
  };
  for (const Case& c :
       {Case{&font, 0, 0}, Case{&font, 299, 39}, Case{&disc, 0, 0}, Case{&disc, 5, 5}, Case{&ring, 4, 6}}) {
    // Half a texel is added to aim at the centre, where rounding cannot slip into a neighbour. For
    // disc (5, 5) that is 5.5 / 6, and the expected value is 100 + 5 + 30 = 135.
    const glm::vec2 uv = (glm::vec2(c.x, c.y) + 0.5f) / glm::vec2(c.image->width, c.image->height);
    EXPECT_EQ(sample(atlas, c.image, uv), c.image->pixels[static_cast<std::size_t>(c.y * c.image->width + c.x)]);
  }
  // Just outside a small image's edge lies a copy of its edge, as clamping would give.
  const Image2D& a = atlas.image();
  const glm::vec2 corner = atlas.map(&disc, {0, 0}) * glm::vec2(a.width, a.height);
  EXPECT_EQ(a.pixels[static_cast<std::size_t>(corner.y - 1) * a.width + static_cast<std::size_t>(corner.x - 1)],
            disc.pixels[0]);
  // A null image stands for plain colour, whatever the coordinates.
  EXPECT_EQ(sample(atlas, nullptr, {0.3f, 0.7f}), 255);
  // The largest image keeps its place, so its coordinates only scale.
  EXPECT_EQ(atlas.map(&font, {0, 0}), glm::vec2(0, 0));
}

TEST(CoverageAtlas, IsLaidOutAgainOnlyWhenAnImageChanges) {
  Image2D font = gradient(64, 64, 0), disc = gradient(8, 8, 10);
  CoverageAtlas atlas;
  atlas.update({&font, &disc});
  const std::uint32_t first = atlas.image().version;
  // The same images in another order do not count as a change.
  atlas.update({&disc, &font});
  EXPECT_EQ(atlas.image().version, first);
  disc.pixels[0] = 200;
  // Raising the version is what announces new pixels to the atlas.
  ++disc.version;
  atlas.update({&disc, &font});
  EXPECT_GT(atlas.image().version, first);
  EXPECT_EQ(sample(atlas, &disc, {0.01f, 0.01f}), 200);
}

// A sprite freed and rebuilt in the same storage (same address, size and version) is a new image:
// the atlas must copy its texels again, not show the old sprite's.
TEST(CoverageAtlas, ANewImageAtAFreedImagesAddressIsLaidOutAgain) {
  auto slot = std::make_unique<std::optional<Image2D>>(gradient(6, 6, 10));
  Image2D font = gradient(300, 40, 0);
  CoverageAtlas atlas;
  atlas.update({&font, &**slot});
  ASSERT_EQ(sample(atlas, &**slot, {0.01f, 0.01f}), 10);
  const Image2D* before = &**slot;
  slot->reset();
  slot->emplace(gradient(6, 6, 90));
  ASSERT_EQ(&**slot, before);
  atlas.update({&font, &**slot});
  EXPECT_EQ(sample(atlas, &**slot, {0.01f, 0.01f}), 90);
}

// Copies and moves never share an id, so neither side can take over the other's upload.
TEST(ImageId, EveryImageCopyOrMoveHasAnIdOfItsOwn) {
  Image2D a = gradient(2, 2, 0);
  Image2D b = a;
  EXPECT_NE(a.id.value(), b.id.value());
  const std::uint64_t a_before = a.id.value();
  Image2D c = std::move(a);
  EXPECT_NE(c.id.value(), a_before);
  EXPECT_NE(a.id.value(), a_before);
  b = c;
  EXPECT_NE(b.id.value(), c.id.value());
}

}  // namespace
