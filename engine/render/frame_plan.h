#pragma once
// What one frame draws, worked out the same way by every backend: the cameras in order, the static
// renderers merged per material, the dynamic renderers grouped into instanced batches, the sun and
// the local lights nearest each camera, and the 2D overlay split into texture runs. The GLES
// renderer draws this plan; the null renderer only counts it.
#include <cstdint>
#include <memory>
#include <unordered_map>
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

// Static renderers merged by material and by square of the city. Plain opaque materials (no texture,
// no emission) that differ only in colour share one batch, their colour moved into the vertices.
struct StaticBatch {
  std::shared_ptr<Material> material;
  std::shared_ptr<Mesh> mesh;  // world space; the GLES renderer drops its arrays once uploaded
  Bounds bounds;               // world space
  std::size_t index_count = 0;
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

// Quads in a row that draw from one texture. Plain colour and one-channel images all come from the
// coverage atlas (see coverage_atlas.h): such runs have `coverage` set and no image.
struct Run2D {
  bool coverage = false;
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
  // Per static batch: 1 when the camera can see it (frustum and layer mask), and when it casts into
  // this view's shadow map. Instance groups of a single view hold only the instances that can show.
  std::vector<std::uint8_t> static_seen;
  std::vector<std::uint8_t> static_casting;
  // The static casters' depth is kept between frames for the first shadowed view (the sun, the
  // shadow frame and the static set rarely change): only moving casters are drawn each frame.
  bool static_shadows_kept = false;
  bool static_shadows_redraw = false;  // the kept depth is stale: draw the static casters again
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
  // The next plan merges the static renderers again (the merged meshes' arrays went to a GPU that
  // is gone).
  void forget_static() { static_epoch_ = 0; }

  // Counts the draws and triangles of the plan as the GLES renderer issues them.
  void count(FrameStats& stats, const DrawList2D* overlay) const;

 private:
  void rebuild_static(const Renderer& renderer);
  void group_dynamic(const Renderer& renderer);
  void plan_shadow(CameraView& view, const RenderSettings& settings, int map_size, bool first_shadowed);
  void cull(CameraView& view, float draw_distance_m);
  void cull_instances(const CameraView& view, float draw_distance_m);
  bool merged_colours_changed() const;
  std::shared_ptr<Material> colour_material(const Material& like);
  const Bounds& mesh_bounds(const InstanceGroup& group);

  std::vector<CameraView> views_;
  std::vector<StaticBatch> static_batches_;
  std::vector<InstanceGroup> groups_;
  // What makes instances share a group; the index is kept between frames so grouping allocates
  // nothing once the scene has settled (the groups' model lists keep their capacity too).
  struct GroupKey {
    const Mesh* mesh;
    std::size_t submesh;
    const Material* material;
    int layer;
    bool cast_shadows;
    bool receive_shadows;
    bool operator==(const GroupKey&) const = default;
  };
  struct GroupKeyHash {
    std::size_t operator()(const GroupKey& k) const;
  };
  std::unordered_map<GroupKey, std::size_t, GroupKeyHash> group_index_;
  std::vector<Run2D> runs_2d_;
  SunLight sun_;
  std::uint64_t static_epoch_ = 0;
  std::uint64_t static_version_ = 0;  // bumped by every rebuild of the static batches
  bool static_rebuilt_ = false;
  // The materials whose colour went into merged vertices, as they were: a change rebuilds the merge.
  struct MergedColour {
    std::shared_ptr<Material> material;
    glm::vec4 color;
    bool plain;
  };
  std::vector<MergedColour> merged_colours_;
  std::vector<std::shared_ptr<Material>> colour_materials_;  // white stand-ins the merged batches draw with
  struct CachedBounds {
    std::weak_ptr<const Mesh> mesh;
    std::uint32_t version = 0;
    Bounds bounds;
  };
  std::vector<std::pair<const Mesh*, CachedBounds>> mesh_bounds_;
  // The shadow frame follows the camera in steps, so the kept static depth stays valid in between.
  struct KeptShadow {
    bool valid = false;
    glm::vec3 centre{0.0f};
    glm::vec3 sun_direction{0.0f};
    int map_size = 0;
    std::uint64_t static_epoch = 0;
    glm::mat4 view_projection{1.0f};
  } kept_shadow_;
};

}  // namespace engine
