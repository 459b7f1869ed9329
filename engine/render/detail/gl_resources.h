#pragma once
// GPU copies of CPU meshes and images, made on first use and remade when their version changes.
// Entries whose source is gone (or, for UI images, unused for a while) are freed by collect().
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/draw2d.h"
#include "engine/render/mesh.h"

namespace engine {

struct GpuMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  std::uint32_t version = 0;
  std::weak_ptr<const Mesh> source;
  std::uint64_t last_used = 0;
};

struct GpuTexture {
  GLuint id = 0;
  std::uint32_t version = 0;
  std::uint64_t last_used = 0;
};

class GlResources {
 public:
  GlResources();
  ~GlResources();
  GlResources(const GlResources&) = delete;
  GlResources& operator=(const GlResources&) = delete;

  // Binds the mesh's vertex array (attributes 0..3; the caller points 4..7 at instance data).
  GpuMesh& mesh(const std::shared_ptr<const Mesh>& mesh);
  // 3D textures repeat and are mipmapped; overlay textures clamp. nullptr gives plain white.
  GLuint texture_3d(const std::shared_ptr<const Image2D>& image);
  GLuint texture_2d(const Image2D* image);
  GLuint white() const { return white_; }

  void begin_frame() { ++frame_; }
  void collect();
  // The device these were made on is gone: drops every entry without deleting it (the names mean
  // nothing to a new context). What is asked for next is made afresh.
  void forget();

 private:
  GpuTexture& upload(std::unordered_map<std::uint64_t, GpuTexture>& cache, const Image2D& image, bool repeat_mips);

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  // Keyed on Image2D::id, never on an address a later image may reuse.
  std::unordered_map<std::uint64_t, GpuTexture> textures_3d_;
  std::unordered_map<std::uint64_t, std::weak_ptr<const Image2D>> texture_3d_sources_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_2d_;
  GLuint white_ = 0;
  std::uint64_t frame_ = 0;
};

// Compiles and links; 0 and a message on failure.
GLuint build_program(const char* vert, const char* frag, std::string* error);

}  // namespace engine
