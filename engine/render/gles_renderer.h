#pragma once
// The OpenGL ES 3.0 backend (GLSL ES 3.00). Needs a current GLES 3.0 context on the calling thread;
// the platform window makes one and owns this renderer. GPU resources (meshes, textures, merged
// static batches) are created on first use and freed with the renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class GlesRenderer final : public Renderer {
 public:
  // nullptr (and a reason) when the context is not GLES 3.0 or a shader fails to build.
  static std::unique_ptr<GlesRenderer> create(std::string* error = nullptr);
  ~GlesRenderer() override;

  void render(Engine& engine, float alpha, const DrawList2D* overlay) override;
  bool headless() const override { return false; }

  // The last rendered frame from the back buffer, top row first, RGBA8 (for screenshots).
  bool read_pixels(std::vector<std::uint8_t>& rgba, glm::ivec2& size_px) const;

 private:
  struct Gpu;
  GlesRenderer();
  void ensure_shadow_map(int size);
  std::unique_ptr<Gpu> gpu_;
};

// The GLSL ES 3.00 sources the renderer builds, by name ("lit.vert", ...), for offline checks.
struct ShaderSource {
  const char* name;
  const char* stage;  // "vert" or "frag"
  const char* source;
};
const std::vector<ShaderSource>& shader_sources();

}  // namespace engine
