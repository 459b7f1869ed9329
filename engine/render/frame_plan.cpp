#include "engine/render/frame_plan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

bool layer_visible(const Camera& camera, int layer) {
  return layer < 0 || layer > 31 || (camera.culling_mask & (1u << static_cast<unsigned>(layer))) != 0;
}

glm::mat4 sun_shadow_matrix(const SunLight& sun, const CameraView& view, float distance, int map_size) {
  const glm::vec3 forward = glm::vec3(glm::inverse(view.view) * glm::vec4(0, 0, 1, 0));
  glm::vec3 centre = view.position + forward * (distance * 0.4f);
  const glm::vec3 dir = glm::normalize(sun.direction);
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const float radius = distance * 0.6f;
  glm::mat4 light_view = glm::lookAt(centre - dir * (radius * 3.0f), centre, up);
  // Snap the centre to whole shadow texels so the shadows do not crawl as the camera moves.
  const float texel = 2.0f * radius / static_cast<float>(map_size);
  glm::vec4 origin = light_view * glm::vec4(centre, 1.0f);
  const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
  light_view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * light_view;
  const glm::mat4 light_proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 6.0f);
  return light_proj * light_view;
}

}  // namespace

int shadow_map_size(const RenderSettings& settings) { return std::clamp(settings.shadow_map_size, 256, 4096); }

void FramePlanner::plan(const Renderer& renderer, glm::ivec2 scene_size_px, const DrawList2D* overlay) {
  static_rebuilt_ = false;
  if (static_epoch_ != renderer.static_epoch()) {
    rebuild_static(renderer);
    static_epoch_ = renderer.static_epoch();
    static_rebuilt_ = true;
  }
  group_dynamic(renderer);

  sun_ = SunLight{};
  for (const Light* l : renderer.lights()) {
    if (l->type != LightType::directional) continue;
    if (sun_.present && !(l->shadows && !sun_.shadows)) continue;
    sun_.present = true;
    sun_.direction = l->transform().forward();
    sun_.color = glm::vec3(l->color) * l->intensity;
    sun_.shadows = l->shadows;
  }

  std::vector<const Camera*> cameras(renderer.cameras().begin(), renderer.cameras().end());
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  views_.clear();
  const RenderSettings& settings = renderer.settings();
  for (const Camera* camera : cameras) {
    CameraView v;
    v.camera = camera;
    const glm::vec4 vp = camera->viewport;
    v.viewport_px = glm::ivec4(std::lround(vp.x * static_cast<float>(scene_size_px.x)),
                               std::lround(vp.y * static_cast<float>(scene_size_px.y)),
                               std::max(1l, std::lround(vp.z * static_cast<float>(scene_size_px.x))),
                               std::max(1l, std::lround(vp.w * static_cast<float>(scene_size_px.y))));
    const float aspect = static_cast<float>(v.viewport_px.z) / static_cast<float>(v.viewport_px.w);
    v.view = camera->view_matrix();
    v.projection = camera->projection_matrix(aspect);
    v.position = camera->transform().position();
    v.draw_sky = camera->clear == CameraClear::sky && settings.sky != nullptr;
    v.shadow_pass = sun_.present && sun_.shadows && renderer.shadows_enabled();
    if (v.shadow_pass) v.shadow_view_projection = sun_shadow_matrix(sun_, v, settings.shadow_distance, shadow_map_size(settings));

    std::vector<std::pair<float, LocalLight>> local;
    for (const Light* l : renderer.lights()) {
      if (l->type == LightType::directional) continue;
      LocalLight ll;
      ll.position = l->transform().position();
      ll.direction = l->transform().forward();
      ll.color = glm::vec3(l->color) * l->intensity;
      ll.range = std::max(l->range, 0.01f);
      if (l->type == LightType::spot) ll.cos_half_angle = std::cos(glm::radians(l->spot_angle_deg * 0.5f));
      const glm::vec3 d = ll.position - v.position;
      local.emplace_back(glm::dot(d, d), ll);
    }
    std::stable_sort(local.begin(), local.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < local.size() && i < static_cast<std::size_t>(Light::kMaxLocalLights); ++i) {
      v.lights.push_back(local[i].second);
    }
    views_.push_back(std::move(v));
  }

  // Blended batches draw back to front as the first camera sees them.
  if (!views_.empty()) {
    const glm::vec3 eye = views_.front().position;
    auto first_blended = std::find_if(groups_.begin(), groups_.end(),
                                      [](const InstanceGroup& g) { return g.material->blend != BlendMode::opaque; });
    std::stable_sort(first_blended, groups_.end(), [eye](const InstanceGroup& a, const InstanceGroup& b) {
      const glm::vec3 da = glm::vec3(a.models.front()[3]) - eye, db = glm::vec3(b.models.front()[3]) - eye;
      return glm::dot(da, da) > glm::dot(db, db);
    });
  }

  runs_2d_.clear();
  if (overlay) {
    for (std::size_t i = 0; i < overlay->quads.size(); ++i) {
      const Image2D* image = overlay->quads[i].image;
      if (runs_2d_.empty() || runs_2d_.back().image != image) runs_2d_.push_back({image, i, 0});
      ++runs_2d_.back().quad_count;
    }
  }
}

void FramePlanner::rebuild_static(const Renderer& renderer) {
  using Key = std::tuple<Material*, int, bool, bool>;
  std::map<Key, std::size_t> index;
  static_batches_.clear();
  for (const MeshRenderer* r : renderer.static_renderers()) {
    if (!r->mesh || r->materials.empty()) continue;
    const glm::mat4 model = r->transform().world_matrix();
    for (std::size_t s = 0; s < r->mesh->submesh_count(); ++s) {
      Material* material = r->material_for(s);
      const Key key{material, r->object().layer, r->cast_shadows, r->receive_shadows};
      auto [it, fresh] = index.try_emplace(key, static_batches_.size());
      if (fresh) {
        StaticBatch b;
        b.material = r->materials[std::min(s, r->materials.size() - 1)];
        b.mesh = std::make_shared<Mesh>();
        b.layer = r->object().layer;
        b.cast_shadows = r->cast_shadows;
        b.receive_shadows = r->receive_shadows;
        static_batches_.push_back(std::move(b));
      }
      const SubMesh sm = r->mesh->submesh(s);
      Mesh part;
      part.positions = r->mesh->positions;
      part.normals = r->mesh->normals;
      part.uvs = r->mesh->uvs;
      part.colors = r->mesh->colors;
      part.indices.assign(r->mesh->indices.begin() + sm.first_index,
                          r->mesh->indices.begin() + sm.first_index + sm.index_count);
      append(*static_batches_[it->second].mesh, part, model);
    }
  }
  // Detailed batches first and big flat ones (the ground) last, so early depth rejection spares
  // most of the ground's pixels; blended batches after every opaque one.
  std::stable_sort(static_batches_.begin(), static_batches_.end(), [](const StaticBatch& a, const StaticBatch& b) {
    const bool ba = a.material->blend != BlendMode::opaque, bb = b.material->blend != BlendMode::opaque;
    if (ba != bb) return !ba;
    return a.mesh->triangle_count() > b.mesh->triangle_count();
  });
}

void FramePlanner::group_dynamic(const Renderer& renderer) {
  using Key = std::tuple<const Mesh*, std::size_t, Material*, int, bool, bool>;
  std::map<Key, std::size_t> index;
  groups_.clear();
  for (const MeshRenderer* r : renderer.mesh_renderers()) {
    if (!r->mesh || r->materials.empty()) continue;
    const glm::mat4 model = r->transform().world_matrix();
    for (std::size_t s = 0; s < r->mesh->submesh_count(); ++s) {
      Material* material = r->material_for(s);
      const Key key{r->mesh.get(), s, material, r->object().layer, r->cast_shadows, r->receive_shadows};
      auto [it, fresh] = index.try_emplace(key, groups_.size());
      if (fresh) {
        InstanceGroup g;
        g.mesh = r->mesh.get();
        g.mesh_owner = r->mesh;
        g.submesh = s;
        g.material = material;
        g.layer = r->object().layer;
        g.cast_shadows = r->cast_shadows;
        g.receive_shadows = r->receive_shadows;
        groups_.push_back(std::move(g));
      }
      groups_[it->second].models.push_back(model);
    }
  }
  // Opaque first, by material so state changes are few; blended ones keep registration order.
  std::stable_sort(groups_.begin(), groups_.end(), [](const InstanceGroup& a, const InstanceGroup& b) {
    const bool ba = a.material->blend != BlendMode::opaque, bb = b.material->blend != BlendMode::opaque;
    if (ba != bb) return !ba;
    if (a.material->render_queue != b.material->render_queue) return a.material->render_queue < b.material->render_queue;
    return !ba && std::less<const Material*>()(a.material, b.material);
  });
}

void FramePlanner::count(FrameStats& stats, const DrawList2D* overlay) const {
  stats.cameras = static_cast<int>(views_.size());
  stats.static_batches = static_cast<int>(static_batches_.size());
  stats.instanced_batches = static_cast<int>(groups_.size());
  for (const CameraView& v : views_) {
    stats.local_lights = std::max(stats.local_lights, static_cast<int>(v.lights.size()));
    for (const StaticBatch& b : static_batches_) {
      if (!layer_visible(*v.camera, b.layer)) continue;
      const auto tris = static_cast<long long>(b.mesh->triangle_count());
      stats.draw_calls += 1;
      stats.triangles += tris;
      if (v.shadow_pass && b.cast_shadows && b.material->blend == BlendMode::opaque) {
        stats.shadow_draw_calls += 1;
        stats.triangles += tris;
      }
    }
    for (const InstanceGroup& g : groups_) {
      if (!layer_visible(*v.camera, g.layer)) continue;
      const auto tris = static_cast<long long>(g.mesh->submesh(g.submesh).index_count / 3) *
                        static_cast<long long>(g.models.size());
      stats.draw_calls += 1;
      stats.visible_renderers += static_cast<int>(g.models.size());
      stats.triangles += tris;
      if (v.shadow_pass && g.cast_shadows && g.material->blend == BlendMode::opaque) {
        stats.shadow_draw_calls += 1;
        stats.triangles += tris;
      }
    }
    if (v.draw_sky) {
      stats.draw_calls += 1;
      stats.triangles += 2;
    }
  }
  stats.draw_calls += stats.shadow_draw_calls;
  stats.draws_2d = static_cast<int>(runs_2d_.size());
  stats.draw_calls += stats.draws_2d;
  stats.quads_2d = overlay ? static_cast<int>(overlay->quads.size()) : 0;
  stats.triangles += 2LL * stats.quads_2d;
}

}  // namespace engine
