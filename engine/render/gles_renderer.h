#pragma once
// The OpenGL ES 3.0 backend (GLSL ES 3.00). Needs a current GLES 3.0 context on the calling thread;
// the platform window makes one and owns this renderer. GPU resources (meshes, textures, merged
// static batches) are created on first use and freed with the renderer. A frame is the FramePlanner's
// plan drawn pass by pass: instances uploaded, then per camera view the shadow, opaque, sky and
// blended passes, the scaled scene presented, and the 2D overlay on top.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

struct MeshProgram;

class GlesRenderer final : public Renderer {
 public:
  // nullptr (and a reason) when the context is not GLES 3.0 or a shader fails to build.
  static std::unique_ptr<GlesRenderer> create(std::string* error = nullptr);
  ~GlesRenderer() override;

  void render(Engine& engine, float alpha, const DrawList2D* overlay) override;
  bool headless() const override { return false; }

  // The last rendered frame from the back buffer, top row first, RGBA8 (for screenshots).
  bool read_pixels(std::vector<std::uint8_t>& rgba, glm::ivec2& size_px) const;

  // The graphics device was lost and a fresh context is current (a browser giving back a dropped
  // WebGL context, a driver reset). The old GPU objects went with the old device: they are
  // forgotten, not deleted, and every one is made again from what the renderer keeps or can
  // regenerate: programs from their sources, meshes and images from their CPU copies, the merged
  // static batches and the coverage atlas from the scene, the kept shadow depth redrawn. False (and
  // a reason) when the new context cannot draw.
  bool recreate_device(std::string* error = nullptr);

 private:
  struct Gpu;
  struct ViewPass;
  GlesRenderer();
  bool build_device(std::string* error);

  void upload_instances();
  bool begin_scene(glm::ivec2 scene_size, bool offscreen, bool textured);
  void shadow_pass(const CameraView& view);
  void begin_view(ViewPass& pass);
  void opaque_pass(ViewPass& pass);
  void sky_pass(ViewPass& pass);
  void blended_pass(ViewPass& pass);
  void present_scene(glm::ivec2 scene_size, glm::ivec2 window);
  bool ensure_edge_program();
  void smooth_scene(glm::ivec2 scene_size);
  void overlay_pass(const DrawList2D& overlay, glm::ivec2 window);

  void draw_static(const StaticBatch& batch);
  void draw_group(std::size_t index);
  bool bind_material(ViewPass& pass, const Material& material, bool receive_shadows);
  MeshProgram* use_program(ViewPass& pass, std::uint32_t features, int lights);

  void ensure_shadow_map(int size);
  MeshProgram* build_mesh_program(std::uint32_t features, int lights, std::string* error);
  MeshProgram* mesh_program(std::uint32_t features, int lights);  // nullptr: cannot draw meshes
  bool ensure_scene_programs(bool shadows, bool sky);
  std::unique_ptr<Gpu> gpu_;
};

// The GLSL ES 3.00 sources the renderer builds, by name ("lit.vert", ...), for offline checks.
struct ShaderSource {
  const char* name;
  const char* stage;  // "vert" or "frag"
  const char* source;
};
const std::vector<ShaderSource>& shader_sources();

// Mesh shader features, compiled in per material and frame (lit, texture, emission, sun shadows,
// fog, gloss) plus the number of local lights (0, 2, 4 or 8).
enum MeshFeature : std::uint32_t {
  kFeatureLit = 1u << 0,
  kFeatureTextured = 1u << 1,
  kFeatureEmission = 1u << 2,
  kFeatureShadows = 1u << 3,
  kFeatureFog = 1u << 4,
  kFeatureGloss = 1u << 5,  // highlights and sky reflections, for glossy materials only
  kFeatureAll = (1u << 6) - 1,
};
std::string mesh_fragment_source(std::uint32_t features, int light_count);

}  // namespace engine
