/*
 * Decodes an image file with stb_image, asking for four channels so that each pixel takes four
 * bytes whatever the file stores.
 */
#include "tests/support/picture.h"

#include <stb/stb_image.h>

namespace test_support {

Picture load_png(const std::filesystem::path& file) {
  Picture pic;
  int channels = 0;
  stbi_uc* data = stbi_load(file.string().c_str(), &pic.w, &pic.h, &channels, 4);
  if (!data) return Picture{};
  pic.rgba.assign(data, data + static_cast<std::size_t>(pic.w) * pic.h * 4);
  stbi_image_free(data);
  return pic;
}

}  // namespace test_support
