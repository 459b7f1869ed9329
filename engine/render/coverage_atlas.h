#pragma once
// The overlay's one-channel images (the font atlas, the UI's generated shapes) and plain colour, laid
// into one coverage image so the 2D overlay draws in a run or two instead of one per texture switch.
// The largest image keeps its place at the top left; the others go on shelves below it, each with
// a one-texel border copied from its edge (so filtering at a sprite's edge matches clamping); a
// small white block stands for plain colour. The layout is redone only when the set of images, their
// sizes or their versions change; image() is then a new version to upload.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/draw2d.h"

namespace engine {

// Quads drawn from the coverage atlas: plain colour and one-channel images.
inline bool drawn_from_coverage_atlas(const Image2D* image) { return image == nullptr || image->channels == 1; }

class CoverageAtlas {
 public:
  // `images`: this frame's one-channel images, each once (order does not matter).
  void update(const std::vector<const Image2D*>& images);
  // Where `uv` of `image` (nullptr: plain colour) lies in the atlas. Unknown images map to white.
  glm::vec2 map(const Image2D* image, glm::vec2 uv) const;
  const Image2D& image() const { return atlas_; }

 private:
  struct Place {
    const Image2D* image;
    std::uint64_t id;  // what tells a new image at a freed image's address from the old one
    int width, height;
    std::uint32_t version;
    glm::ivec2 origin;  // of the image's first texel (inside its border)
  };
  void lay_out(std::vector<const Image2D*> images);

  std::vector<Place> places_;
  glm::vec2 white_uv_{0.0f};
  Image2D atlas_{0, 0, 1, {}, 0};
};

}  // namespace engine
