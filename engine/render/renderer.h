#pragma once
// The renderer draws every registered camera's view of the registered MeshRenderers and Lights, then
// the UI's 2D draw list on top. Two backends: NullRenderer (headless; plans the same frame and
// counts what it would draw) and the GLES 3.0 renderer (made by the platform window). Components
// reach it as engine().get<Renderer>(); the app provides it before any scene is built:
//
//   renderer.install(engine);                       // provide<Renderer> + add_system
//   ... each frame, after engine.tick():
//   renderer.render(engine, engine.interpolation_alpha(), &ui_draw_list);
//
// Frame plan (both backends): cameras in depth order; per camera the sun's shadow pass, opaque
// batches sorted by material, the sky, then blended batches back to front. Static renderers are
// merged per material (plain colours together) and per square of the city, and their shadow depth
// is kept between frames; dynamic renderers sharing mesh and material are instanced. What neither
// the camera nor the shadow map can show is not drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/render/draw2d.h"
#include "engine/render/frame_plan.h"
#include "engine/render/render_settings.h"

namespace engine {

class MeshRenderer;
class Light;
class Camera;

struct FrameStats {
  int draw_calls = 0;  // every draw, shadow pass, sky and 2D included
  int shadow_draw_calls = 0;
  int draws_2d = 0;
  long long triangles = 0;  // every pass
  int cameras = 0;
  int visible_renderers = 0;
  int static_batches = 0;  // merged static meshes in use
  int instanced_batches = 0;
  int local_lights = 0;  // point/spot lights used this frame
  int quads_2d = 0;
};

class Renderer : public System {
 public:
  ~Renderer() override;

  // Ties the renderer to the engine (provide<Renderer> + add_system). Destroy the renderer before
  // the engine, or call uninstall() first: components then find no Renderer.
  void install(Engine& engine);
  void uninstall();

  // Draws one frame to the window (or plans it, headless). `overlay` may be nullptr.
  virtual void render(Engine& engine, float alpha, const DrawList2D* overlay) = 0;
  virtual bool headless() const = 0;

  // How far the sky has darkened towards night, 0 (full day) to 1: what "_NightOnly" materials are
  // scaled by.
  float night_weight() const;

  RenderSettings& settings() { return settings_; }
  const RenderSettings& settings() const { return settings_; }
  const FrameStats& last_frame() const { return stats_; }

  // Size of the window's drawable in pixels (headless: the size last set, 1280x720 by default).
  glm::ivec2 target_size() const { return target_size_; }
  void set_target_size(glm::ivec2 size_px) { target_size_ = size_px; }
  // Quality: the 3D scene renders at this fraction of the window (0.25..1) and is scaled up;
  // the 2D overlay always draws at full size.
  float render_scale() const { return render_scale_; }
  void set_render_scale(float scale);
  // The platform's cap on the 3D scene's pixels, on top of the quality's scale: a phone's browser
  // at 3 device pixels per point draws the scene at fewer (the window sets it from
  // WindowSettings::max_scene_pixels_per_point). 0.25..1; 1: no cap.
  void set_scene_scale_cap(float cap);
  float scene_scale_cap() const { return scene_scale_cap_; }
  // What the scene renders at: the quality's scale times the platform's cap.
  float scene_scale() const { return render_scale_ * scene_scale_cap_; }
  void set_shadows_enabled(bool on) { shadows_enabled_ = on; }
  bool shadows_enabled() const { return shadows_enabled_; }
  // Smoothed edges (a post-process pass) when the scene renders at full size; a scaled scene is
  // smoothed by its upscale instead.
  void set_antialias(bool on) { antialias_ = on; }
  bool antialias() const { return antialias_; }
  // Sun shadow filter: 4 bilinear comparisons a pixel (soft edges) or 1 (cheapest), and the largest
  // shadow map side in texels whatever the scene asks for (0: the scene's own size).
  void set_shadow_taps(int taps) { shadow_taps_ = taps > 1 ? 4 : 1; }
  int shadow_taps() const { return shadow_taps_; }
  void set_shadow_map_limit(int texels) { shadow_map_limit_ = texels > 0 ? texels : 0; }
  int shadow_map_limit() const { return shadow_map_limit_; }
  // The shadow map's side this frame: the scene's size capped by the limit.
  int shadow_map_size_in_use() const;
  // Night-only glows (light pools, lit windows): off leaves them undrawn at any hour.
  void set_night_glows(bool on) { night_glows_ = on; }
  bool night_glows() const { return night_glows_; }
  // Simple lighting: sun and ambient only, no highlights, sky reflections or local lights (the
  // cheapest pixels; it reuses the programs of matte surfaces, so it builds nothing new).
  void set_simple_lighting(bool on) { simple_lighting_ = on; }
  bool simple_lighting() const { return simple_lighting_; }
  // Static batches and instances farther than this from the camera are not drawn; 0: no limit.
  void set_draw_distance(float metres) { draw_distance_m_ = metres > 0.0f ? metres : 0.0f; }
  float draw_distance() const { return draw_distance_m_; }
  // What the graphics driver calls itself (GL_RENDERER); empty when headless.
  const std::string& device_name() const { return device_name_; }
  // The GLES backend names itself; a headless test may name the device it pretends to be.
  void set_device_name(std::string name) { device_name_ = std::move(name); }

  // Registry, kept by the components themselves.
  void add(MeshRenderer& r);
  void remove(MeshRenderer& r);
  void add(Light& l);
  void remove(Light& l);
  void add(Camera& c);
  void remove(Camera& c);
  const std::vector<MeshRenderer*>& mesh_renderers() const { return dynamic_; }
  const std::vector<MeshRenderer*>& static_renderers() const { return static_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  // Changes whenever the set of static renderers changes (the merged batches are rebuilt).
  std::uint64_t static_epoch() const { return static_epoch_; }

  void scene_unloading(Scene& scene) override;

 protected:
  RenderSettings settings_;
  FrameStats stats_;
  glm::ivec2 target_size_{1280, 720};
  float render_scale_ = 1.0f;
  float scene_scale_cap_ = 1.0f;
  bool shadows_enabled_ = true;
  bool antialias_ = true;
  int shadow_taps_ = 4;
  int shadow_map_limit_ = 0;
  bool night_glows_ = true;
  bool simple_lighting_ = false;
  float draw_distance_m_ = 0.0f;
  std::string device_name_;
  FramePlanner planner_;

 private:
  std::vector<MeshRenderer*> dynamic_;
  std::vector<MeshRenderer*> static_;
  std::vector<Light*> lights_;
  std::vector<Camera*> cameras_;
  std::uint64_t static_epoch_ = 1;
  Engine* installed_ = nullptr;
};

// Headless backend: builds the same frame plan (batches, instancing, lights) and fills last_frame()
// with the draw calls and triangles the GLES renderer would issue. Draws nothing.
class NullRenderer final : public Renderer {
 public:
  void render(Engine& engine, float alpha, const DrawList2D* overlay) override;
  bool headless() const override { return true; }
};

}  // namespace engine
