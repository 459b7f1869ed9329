/*
 * Turns the renderer's registered objects into the data one frame is drawn from.
 * FramePlanner::plan first refreshes the merged static batches if they are stale and groups the
 * dynamic meshes, then picks the sun. It then builds one view per camera, each with its own shadow
 * matrix, nearest lights and culling flags. Order matters: the per-view flags are indexed by
 * static batch, so batches must be settled before culling, and culling against the shadow map
 * needs the shadow matrix. Static batches, bounds and the first shadow frame persist between
 * calls, while views, groups and overlay runs are refilled each time.
 */
#include "engine/render/frame_plan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/coverage_atlas.h"
#include "engine/render/culling.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Bit n of the mask shows layer n. A layer outside 0..31 has no bit and counts as visible; testing
// that first also keeps the shift in range, since shifting a 32-bit value by 32 or more is
// undefined. With a mask of 5 (bits 0 and 2), layer 2 shows and layer 1 does not.
bool layer_visible(const Camera& camera, int layer) {
  return layer < 0 || layer > 31 || (camera.culling_mask & (1u << static_cast<unsigned>(layer))) != 0;
}

// Where the shadow map is centred for a view: ahead of the camera, where most of what it sees lies.
glm::vec3 shadow_target(const CameraView& view, float distance) {
  // The w of 0 makes this a direction, so the camera's translation drops out. View space looks
  // along +z here.
  const glm::vec3 forward = glm::vec3(glm::inverse(view.view) * glm::vec4(0, 0, 1, 0));
  // Together with the radius of 0.6 x distance used below, this covers the ground ahead: for a
  // distance of 100 the centre is 40 ahead and the radius 60, so the reach along the view is from
  // 20 behind the camera to 100 in front.
  return view.position + forward * (distance * 0.4f);
}

glm::mat4 sun_shadow_matrix(const SunLight& sun, glm::vec3 centre, float distance, int map_size) {
  const glm::vec3 dir = glm::normalize(sun.direction);
  // lookAt needs an up vector that is not parallel to the view direction; a sun almost straight
  // overhead would make it degenerate with y up, so z takes over.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const float radius = distance * 0.6f;
  glm::mat4 light_view = glm::lookAt(centre - dir * (radius * 3.0f), centre, up);
  // Snap the centre to whole shadow texels so the shadows do not crawl as the camera moves.
  const float texel = 2.0f * radius / static_cast<float>(map_size);
  glm::vec4 origin = light_view * glm::vec4(centre, 1.0f);
  const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
  light_view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * light_view;
  // The eye stands 3 radii back from the centre, so a far plane at 6 radii puts the centre midway
  // in depth and leaves room for casters well outside the lit area, on the sun's side of it.
  const glm::mat4 light_proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 6.0f);
  return light_proj * light_view;
}

// How far the view's shadow target may wander from the kept centre, as a share of the map's radius,
// before the map moves (and the static casters are drawn again).
constexpr float kShadowSlack = 0.2f;

// True when some point of the box lies within `distance_m` of `eye` (always when there is no limit).
bool within(const Bounds& box, glm::vec3 eye, float distance_m) {
  // Clamping the eye to the box gives the box's closest point, or the eye itself when it is
  // inside, which makes the distance zero. Squared lengths are compared to spare a root.
  if (distance_m <= 0.0f) return true;
  const glm::vec3 nearest = glm::clamp(eye, box.min, box.max);
  const glm::vec3 d = nearest - eye;
  return glm::dot(d, d) <= distance_m * distance_m;
}

}  // namespace

int shadow_map_size(const RenderSettings& settings) { return std::clamp(settings.shadow_map_size, 256, 4096); }

void FramePlanner::plan(const Renderer& renderer, glm::ivec2 scene_size_px, const DrawList2D* overlay) {
  static_rebuilt_ = false;
  // The epoch tells of changes to the registered static set; the colour check catches a material
  // edited in place, which leaves the epoch as it was.
  if (static_epoch_ != renderer.static_epoch() || merged_colours_changed()) {
    rebuild_static(renderer);
    static_epoch_ = renderer.static_epoch();
    static_rebuilt_ = true;
  }
  group_dynamic(renderer);

  sun_ = SunLight{};
  for (const Light* l : renderer.lights()) {
    if (l->type != LightType::directional) continue;
    // The first directional light wins, except that a later one with shadows replaces a chosen one
    // without. Given A without shadows, then B and C with them, B replaces A and C is passed over.
    if (sun_.present && !(l->shadows && !sun_.shadows)) continue;
    sun_.present = true;
    sun_.direction = l->transform().forward();
    sun_.color = glm::vec3(l->color) * l->intensity;
    sun_.shadows = l->shadows;
  }

  std::vector<const Camera*> cameras(renderer.cameras().begin(), renderer.cameras().end());
  // Lower depth draws first; cameras of equal depth keep the renderer's order, so their overlap
  // does not change between frames.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  views_.clear();
  const RenderSettings& settings = renderer.settings();
  bool first_shadow_planned = false;
  for (const Camera* camera : cameras) {
    CameraView v;
    v.camera = camera;
    const glm::vec4 vp = camera->viewport;
    // The viewport is given in fractions of the scene size. Width and height are held to at least
    // one pixel, so a minimised window or a tiny viewport cannot make the aspect below divide by
    // zero.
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
    if (v.shadow_pass) {
      // Must come before cull(), which tests casters against the matrix set here. Only the first
      // view with shadows uses the kept frame.
      plan_shadow(v, settings, renderer.shadow_map_size_in_use(), !first_shadow_planned);
      first_shadow_planned = true;
    }

    std::vector<std::pair<float, LocalLight>> local;
    for (const Light* l : renderer.lights()) {
      if (l->type == LightType::directional) continue;
      LocalLight ll;
      ll.position = l->transform().position();
      ll.direction = l->transform().forward();
      ll.color = glm::vec3(l->color) * l->intensity;
      ll.range = std::max(l->range, 0.01f);
      // Half the full cone angle: a spot of 60 degrees stores cos 30, about 0.866. Point lights
      // keep the default of -2, which no cosine falls below.
      if (l->type == LightType::spot) ll.cos_half_angle = std::cos(glm::radians(l->spot_angle_deg * 0.5f));
      const glm::vec3 d = ll.position - v.position;
      local.emplace_back(glm::dot(d, d), ll);
    }
    // Nearest first by squared distance, so the cap below drops the farthest lights. Ties keep
    // registration order, which stops equally distant lights from swapping places at the cap.
    std::stable_sort(local.begin(), local.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < local.size() && i < static_cast<std::size_t>(Light::kMaxLocalLights); ++i) {
      v.lights.push_back(local[i].second);
    }
    cull(v, renderer.draw_distance());
    views_.push_back(std::move(v));
  }
  // Instances are culled for a lone camera only: the groups are shared by every view.
  if (views_.size() == 1) cull_instances(views_.front(), renderer.draw_distance());

  // Blended batches draw back to front as the first camera sees them.
  if (!views_.empty()) {
    // The groups are already sorted opaque first, so everything from the first blended one to the
    // end is blended. A group is placed by the translation of its first model; there is one,
    // because grouping adds at least one and instance culling removes emptied groups.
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
      const bool coverage = drawn_from_coverage_atlas(image);
      // Forgetting the image lets neighbouring quads from different atlas images share one run.
      if (coverage) image = nullptr;
      // A run ends whenever the source changes, even if that source returns later, because quads
      // must keep their order. Quads from atlas, atlas, image A, A, atlas give three runs: (first
      // 0, count 2), (2, 2) and (4, 1).
      if (runs_2d_.empty() || runs_2d_.back().coverage != coverage || runs_2d_.back().image != image) {
        runs_2d_.push_back({coverage, image, i, 0});
      }
      ++runs_2d_.back().quad_count;
    }
  }
}

// The first shadowed view reuses the kept matrix until something compared here changes; any later
// view gets a fresh matrix each frame and keeps no static depth.
void FramePlanner::plan_shadow(CameraView& v, const RenderSettings& settings, int size, bool first_shadowed) {
  const glm::vec3 target = shadow_target(v, settings.shadow_distance);
  if (!first_shadowed) {
    v.shadow_view_projection = sun_shadow_matrix(sun_, target, settings.shadow_distance, size);
    return;
  }
  KeptShadow& k = kept_shadow_;
  // The 0.6 repeats the radius factor in sun_shadow_matrix and has to change with it. A shadow
  // distance of 100 gives a radius of 60 and lets the target drift 12 before the map moves.
  const float slack = settings.shadow_distance * 0.6f * kShadowSlack;
  // The drift is measured from the centre of the last redraw, not from the previous frame, so slow
  // movement still adds up to a move.
  const bool moved = glm::length(target - k.centre) > slack;
  // The sun direction is compared exactly, so a sun that turns every frame redraws the static
  // casters every frame. The static_epoch kept here holds static_version_, not the renderer's
  // epoch, because a rebuild caused by a colour edit or by forget_static() must also refresh the
  // depth.
  if (!k.valid || moved || k.sun_direction != sun_.direction || k.map_size != size ||
      k.static_epoch != static_version_) {
    k.valid = true;
    k.centre = target;
    k.sun_direction = sun_.direction;
    k.map_size = size;
    k.static_epoch = static_version_;
    k.view_projection = sun_shadow_matrix(sun_, target, settings.shadow_distance, size);
    v.static_shadows_redraw = true;
  }
  v.shadow_view_projection = k.view_projection;
  v.static_shadows_kept = true;
}

// Fills one flag per static batch for seeing and one for casting. Both start at 0, so a batch on a
// layer the camera masks out neither shows nor casts in this view.
void FramePlanner::cull(CameraView& v, float draw_distance_m) {
  const Frustum seen = frustum_of(v.projection * v.view);
  const Frustum lit = frustum_of(v.shadow_view_projection);
  v.static_seen.assign(static_batches_.size(), 0);
  v.static_casting.assign(static_batches_.size(), 0);
  for (std::size_t i = 0; i < static_batches_.size(); ++i) {
    const StaticBatch& b = static_batches_[i];
    if (!layer_visible(*v.camera, b.layer)) continue;
    v.static_seen[i] = intersects(seen, b.bounds) && within(b.bounds, v.position, draw_distance_m);
    // Neither the camera's frustum nor the draw distance counts here: a caster out of sight can
    // still throw its shadow into view. Without a shadow pass the light matrix is just the
    // identity, and shadow_pass keeps that result from being used.
    v.static_casting[i] =
        v.shadow_pass && b.cast_shadows && b.material->blend == BlendMode::opaque && intersects(lit, b.bounds);
  }
}

// Removes models from the shared groups themselves, so it suits a lone view only. An instance
// stays if it shows or if it casts into the shadow map, so the survivors may include some that are
// off screen. Layers are not tested here.
void FramePlanner::cull_instances(const CameraView& v, float draw_distance_m) {
  const Frustum seen = frustum_of(v.projection * v.view);
  const Frustum lit = frustum_of(v.shadow_view_projection);
  for (InstanceGroup& g : groups_) {
    const Bounds& local = mesh_bounds(g);
    const bool casts = v.shadow_pass && g.cast_shadows && g.material->blend == BlendMode::opaque;
    std::erase_if(g.models, [&](const glm::mat4& model) {
      const Bounds box = transformed(local, model);
      const bool shows = intersects(seen, box) && within(box, v.position, draw_distance_m);
      return !shows && !(casts && intersects(lit, box));
    });
  }
  std::erase_if(groups_, [](const InstanceGroup& g) { return g.models.empty(); });
}

// Looks meshes up by address, so an entry might belong to a freed mesh whose address was reused.
// The weak pointer exposes that and the version exposes edited geometry; either one recomputes the
// bounds. The reference returned holds only until the next call, which may erase or grow the list.
const Bounds& FramePlanner::mesh_bounds(const InstanceGroup& group) {
  for (auto& [mesh, cached] : mesh_bounds_) {
    if (mesh != group.mesh) continue;
    if (cached.mesh.lock().get() != group.mesh || cached.version != group.mesh->version) {
      cached = {group.mesh_owner, group.mesh->version, group.mesh->bounds()};
    }
    return cached.bounds;
  }
  // Meshes come and go with scenes; the list is kept short by dropping the ones that went.
  std::erase_if(mesh_bounds_, [](const auto& entry) { return entry.second.mesh.expired(); });
  mesh_bounds_.push_back({group.mesh, {group.mesh_owner, group.mesh->version, group.mesh->bounds()}});
  return mesh_bounds_.back().second.bounds;
}

namespace {

// Materials that draw the same whatever their colour, once the colour is in the vertices.
bool plain_colour(const Material& m) {
  const MaterialFields& f = m.fields();
  return m.shader != ShaderKind::sky && m.blend == BlendMode::opaque && !f.main_texture && !f.emission;
}

// Static geometry is split into squares of this side so what is out of view or beyond the shadow
// map can be skipped.
constexpr float kStaticCell_m = 64.0f;

}  // namespace

bool FramePlanner::merged_colours_changed() const {
  // A material that stops or starts being plain must leave or join a shared batch. The colour
  // matters only while it is plain, since other materials are drawn directly and need no new merge
  // when recoloured.
  return std::any_of(merged_colours_.begin(), merged_colours_.end(), [](const MergedColour& m) {
    return m.plain != plain_colour(*m.material) || (m.plain && m.material->color() != m.color);
  });
}

std::shared_ptr<Material> FramePlanner::colour_material(const Material& like) {
  for (const auto& m : colour_materials_) {
    if (m->shader == like.shader && m->double_sided == like.double_sided && m->render_queue == like.render_queue)
      return m;
  }
  auto m = std::make_shared<Material>("merged colours", like.shader);
  m->double_sided = like.double_sided;
  m->render_queue = like.render_queue;
  colour_materials_.push_back(m);
  return m;
}

void FramePlanner::rebuild_static(const Renderer& renderer) {
  using Key = std::tuple<Material*, int, bool, bool, int, int>;
  std::map<Key, std::size_t> index;
  static_batches_.clear();
  merged_colours_.clear();
  ++static_version_;
  std::map<const Material*, bool> noted;
  for (const MeshRenderer* r : renderer.static_renderers()) {
    if (!r->mesh || r->materials.empty()) continue;
    const glm::mat4 model = r->transform().world_matrix();
    const glm::vec3 centre = transformed(r->mesh->bounds(), model).center();
    // floor, not a plain cast, keeps the cells beside zero apart: x = -10 falls in cell -1 and x =
    // 10 in cell 0, where truncation would put both in 0. A renderer goes whole into the cell of
    // its box's centre, so a large one may reach past the edge.
    const int cell_x = static_cast<int>(std::floor(centre.x / kStaticCell_m));
    const int cell_z = static_cast<int>(std::floor(centre.z / kStaticCell_m));
    for (std::size_t s = 0; s < r->mesh->submesh_count(); ++s) {
      // A mesh with more submeshes than materials repeats the last one: with 2 materials,
      // submeshes 2 and 3 use material 1. The empty list was skipped above, so size() - 1 cannot
      // wrap.
      const std::shared_ptr<Material>& own = r->materials[std::min(s, r->materials.size() - 1)];
      const bool plain = plain_colour(*own);
      // Recorded once per material, plain or not, so that a later switch either way is noticed.
      if (noted.try_emplace(own.get(), true).second) merged_colours_.push_back({own, own->color(), plain});
      const std::shared_ptr<Material> drawn = plain ? colour_material(*own) : own;
      const Key key{drawn.get(), r->object().layer, r->cast_shadows, r->receive_shadows, cell_x, cell_z};
      // The map stores positions in static_batches_, which hold because the batches are sorted
      // only after the loop.
      auto [it, fresh] = index.try_emplace(key, static_batches_.size());
      if (fresh) {
        StaticBatch b;
        b.material = drawn;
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
      if (plain) {
        // The material's colour is multiplied into the vertices: a vertex red of 0.5 under a
        // material red of 0.8 becomes 0.4.
        for (glm::vec4& c : part.colors) c *= own->color();
      }
      part.indices.assign(r->mesh->indices.begin() + sm.first_index,
                          r->mesh->indices.begin() + sm.first_index + sm.index_count);
      append(*static_batches_[it->second].mesh, part, model);
    }
  }
  for (StaticBatch& b : static_batches_) {
    b.bounds = b.mesh->bounds();
    // Kept apart from the mesh because sorting and count() need it even after the mesh's arrays
    // are dropped.
    b.index_count = b.mesh->indices.size();
  }
  // Detailed batches first and big flat ones (the ground) last, so early depth rejection spares
  // most of the ground's pixels; blended batches after every opaque one.
  std::stable_sort(static_batches_.begin(), static_batches_.end(), [](const StaticBatch& a, const StaticBatch& b) {
    const bool ba = a.material->blend != BlendMode::opaque, bb = b.material->blend != BlendMode::opaque;
    if (ba != bb) return !ba;
    return a.index_count > b.index_count;
  });
}

// Layer and flags pack into one number: layer 3 with both flags set gives 12 + 2 + 1 = 15. Key
// equality compares every field, so a clash of hashes costs time but never merges two groups.
std::size_t FramePlanner::GroupKeyHash::operator()(const GroupKey& k) const {
  std::size_t h = std::hash<const void*>()(k.mesh);
  const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(k.submesh);
  mix(std::hash<const void*>()(k.material));
  mix(static_cast<std::size_t>(k.layer) << 2 | (k.cast_shadows ? 2u : 0u) | (k.receive_shadows ? 1u : 0u));
  return h;
}

// Refills the groups from the previous frame in place: `used` counts the slots taken so far, and
// each slot is fully overwritten when its key first appears. Renderers with the same key then add
// only their matrix.
void FramePlanner::group_dynamic(const Renderer& renderer) {
  group_index_.clear();
  std::size_t used = 0;
  for (const MeshRenderer* r : renderer.mesh_renderers()) {
    if (!r->mesh || r->materials.empty()) continue;
    const glm::mat4 model = r->transform().world_matrix();
    for (std::size_t s = 0; s < r->mesh->submesh_count(); ++s) {
      Material* material = r->material_for(s);
      const GroupKey key{r->mesh.get(), s, material, r->object().layer, r->cast_shadows, r->receive_shadows};
      auto [it, fresh] = group_index_.try_emplace(key, used);
      if (fresh) {
        if (used == groups_.size()) groups_.emplace_back();
        InstanceGroup& g = groups_[used++];
        g.mesh = r->mesh.get();
        // Skips the reference count traffic when the slot already holds this mesh.
        if (g.mesh_owner != r->mesh) g.mesh_owner = r->mesh;
        g.submesh = s;
        g.material = material;
        g.layer = r->object().layer;
        g.cast_shadows = r->cast_shadows;
        g.receive_shadows = r->receive_shadows;
        g.models.clear();
      }
      groups_[it->second].models.push_back(model);
    }
  }
  // Drops slots left from a busier frame, which would otherwise be drawn again. The sort below
  // moves groups, so the indices in group_index_ are stale from there until the next call clears
  // them.
  groups_.resize(used);
  // Opaque first, by material so state changes are few; blended ones keep registration order.
  std::stable_sort(groups_.begin(), groups_.end(), [](const InstanceGroup& a, const InstanceGroup& b) {
    const bool ba = a.material->blend != BlendMode::opaque, bb = b.material->blend != BlendMode::opaque;
    if (ba != bb) return !ba;
    if (a.material->render_queue != b.material->render_queue)
      return a.material->render_queue < b.material->render_queue;
    // std::less orders unrelated pointers, which plain < need not do. Blended groups of one queue
    // compare equal, so the stable sort leaves them in place.
    return !ba && std::less<const Material*>()(a.material, b.material);
  });
}

// Expects zeroed stats: draw calls and triangles are added to, while fields such as cameras are
// overwritten. Triangles include the shadow passes, and local_lights is the highest number in one
// view, not a sum.
void FramePlanner::count(FrameStats& stats, const DrawList2D* overlay) const {
  stats.cameras = static_cast<int>(views_.size());
  stats.static_batches = static_cast<int>(static_batches_.size());
  stats.instanced_batches = static_cast<int>(groups_.size());
  for (const CameraView& v : views_) {
    stats.local_lights = std::max(stats.local_lights, static_cast<int>(v.lights.size()));
    // Kept depth that is still good costs nothing this frame, so static casters count only when
    // nothing is kept or the kept depth is redrawn.
    const bool static_to_shadow = !v.static_shadows_kept || v.static_shadows_redraw;
    for (std::size_t i = 0; i < static_batches_.size(); ++i) {
      const auto tris = static_cast<long long>(static_batches_[i].index_count / 3);
      if (v.static_seen[i]) {
        stats.draw_calls += 1;
        stats.triangles += tris;
      }
      if (static_to_shadow && v.static_casting[i]) {
        stats.shadow_draw_calls += 1;
        stats.triangles += tris;
      }
    }
    for (const InstanceGroup& g : groups_) {
      if (!layer_visible(*v.camera, g.layer)) continue;
      // One draw covers all instances: 36 indices and 10 models make 120 triangles in a single
      // call.
      const auto tris =
          static_cast<long long>(g.mesh->submesh(g.submesh).index_count / 3) * static_cast<long long>(g.models.size());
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
  // Shadow draws join the total once, after all views are summed; inside the loop earlier views
  // would be added again. With 10 scene draws, 4 shadow draws and 3 overlay runs the total is 17.
  stats.draw_calls += stats.shadow_draw_calls;
  stats.draws_2d = static_cast<int>(runs_2d_.size());
  stats.draw_calls += stats.draws_2d;
  stats.quads_2d = overlay ? static_cast<int>(overlay->quads.size()) : 0;
  stats.triangles += 2LL * stats.quads_2d;
}

}  // namespace engine
