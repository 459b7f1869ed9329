#pragma once
// What one frame draws, worked out the same way by every backend: the cameras in order, the static
// renderers merged per material, the dynamic renderers grouped into instanced batches, the sun and
// the local lights nearest each camera, and the 2D overlay split into texture runs. The GLES
// renderer draws this plan; the null renderer only counts it.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/draw2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class Renderer;
struct FrameStats;

struct StaticBatch {
  std::shared_ptr<Material> material;
  std::shared_ptr<Mesh> mesh;  // world space
  int layer = 0;
  bool cast_shadows = true;
  bool receive_shadows = true;
};

struct InstanceGroup {
  const Mesh* mesh = nullptr;
  std::shared_ptr<const Mesh> mesh_owner;
  std::size_t submesh = 0;
  Material* material = nullptr;
  int layer = 0;
  bool cast_shadows = true;
  bool receive_shadows = true;
  std::vector<glm::mat4> models;
};

struct LocalLight {
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  glm::vec3 color{1.0f};  // colour x intensity
  float range = 10.0f;
  float cos_half_angle = -2.0f;  // point lights: below -1, every direction lit
};

struct SunLight {
  bool present = false;
  glm::vec3 direction{0.3f, -1.0f, 0.2f};  // the way the light travels
  glm::vec3 color{0.0f};
  bool shadows = false;
};

struct Run2D {
  const Image2D* image = nullptr;
  std::size_t first_quad = 0;
  std::size_t quad_count = 0;
};

struct CameraView {
  const Camera* camera = nullptr;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 position{0.0f};
  glm::ivec4 viewport_px{0};
  std::vector<LocalLight> lights;
  bool draw_sky = false;
  bool shadow_pass = false;
  glm::mat4 shadow_view_projection{1.0f};
};

// The shadow map's side in texels, clamped to what the backends support.
int shadow_map_size(const RenderSettings& settings);

class FramePlanner {
 public:
  // Rebuilds the static merge when the registry's static set changed.
  void plan(const Renderer& renderer, glm::ivec2 scene_size_px, const DrawList2D* overlay);

  const std::vector<CameraView>& views() const { return views_; }
  const std::vector<StaticBatch>& static_batches() const { return static_batches_; }
  const std::vector<InstanceGroup>& instance_groups() const { return groups_; }
  const std::vector<Run2D>& runs_2d() const { return runs_2d_; }
  const SunLight& sun() const { return sun_; }
  bool static_rebuilt() const { return static_rebuilt_; }

  // Counts the draws and triangles of the plan as the GLES renderer issues them.
  void count(FrameStats& stats, const DrawList2D* overlay) const;

 private:
  void rebuild_static(const Renderer& renderer);
  void group_dynamic(const Renderer& renderer);

  std::vector<CameraView> views_;
  std::vector<StaticBatch> static_batches_;
  std::vector<InstanceGroup> groups_;
  std::vector<Run2D> runs_2d_;
  SunLight sun_;
  std::uint64_t static_epoch_ = 0;
  bool static_rebuilt_ = false;
};

}  // namespace engine
