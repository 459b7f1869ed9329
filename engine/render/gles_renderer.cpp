/*
 * Draws a planned frame with OpenGL ES 3. render() has the planner sort the scene into views,
 * static batches and instance groups, uploads the instance matrices in one buffer, then runs the
 * shadow, opaque, sky and blended passes per view, brings an offscreen scene to the window and
 * puts the 2D overlay on top. Programs and render targets are made when first needed; if one
 * fails, a flag is kept and drawing goes on without that feature. The GL objects live in one Gpu
 * struct, so a lost context is handled by replacing it. Passes inherit GL state from one another,
 * so their order matters.
 */
#include "engine/render/gles_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/coverage_atlas.h"
#include "engine/render/detail/gl_resources.h"
#include "engine/render/light.h"
#include "engine/render/overlay_geometry.h"

namespace engine {
namespace {

const char* find_source(const char* name) {
  for (const ShaderSource& s : shader_sources()) {
    if (std::strcmp(s.name, name) == 0) return s.source;
  }
  return "";
}

}  // namespace

// One compiled variant of the mesh shader with its uniform locations. It is a plain value, copied
// into the map, and does not delete its program; the renderer's destructor does.
struct MeshProgram {
  GLuint id = 0;
  GLint view_proj, shadow_vp, color, main_tex, emission_color, emission_map, ambient, sun_dir, sun_color,
      shadow_strength, shadow_map, light_pos, light_dir, light_color, light_params, camera_pos, fog, fog_color, gloss,
      shadow_texel, shadow_taps, sky_zenith, sky_horizon, sky_ground;
  // The Gpu::view_stamp for which the per-view uniforms were last set. Zero matches no view, since
  // begin_view() raises the counter before the first program is used.
  std::uint64_t view_stamp = 0;
  // Needs a linked id. A uniform this variant lacks gets location -1, which GL ignores when it is
  // set, so use_program() can set the whole list without asking which features are compiled in.
  void locate() {
    auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
    view_proj = u("u_view_proj");
    shadow_vp = u("u_shadow_vp");
    color = u("u_color");
    main_tex = u("u_main_tex");
    emission_color = u("u_emission_color");
    emission_map = u("u_emission_map");
    ambient = u("u_ambient");
    sun_dir = u("u_sun_dir");
    sun_color = u("u_sun_color");
    shadow_strength = u("u_shadow_strength");
    shadow_map = u("u_shadow_map");
    light_pos = u("u_light_pos");
    light_dir = u("u_light_dir");
    light_color = u("u_light_color");
    light_params = u("u_light_params");
    camera_pos = u("u_camera_pos");
    fog = u("u_fog");
    fog_color = u("u_fog_color");
    gloss = u("u_gloss");
    shadow_texel = u("u_shadow_texel");
    shadow_taps = u("u_shadow_taps");
    sky_zenith = u("u_sky_zenith");
    sky_horizon = u("u_sky_horizon");
    sky_ground = u("u_sky_ground");
  }
};

namespace {

// Materials at or below this shine (walls, roads, the default) are drawn without highlights or
// reflections: on a software rasteriser they are most of the screen.
constexpr float kMatteGlossiness = 0.15f;

// Layers outside 0 to 31 have no bit in the mask and count as visible; the range test also keeps
// the shift defined. Layer 3 tests bit value 8.
bool layer_visible(const Camera& camera, int layer) {
  return layer < 0 || layer > 31 || (camera.culling_mask & (1u << static_cast<unsigned>(layer))) != 0;
}

}  // namespace

// The state tied to one GL context. Apart from resources, which cleans up after itself, destroying
// this struct deletes no GL object: ~GlesRenderer() does that, and recreate_device() relies on the
// difference.
struct GlesRenderer::Gpu {
  GlResources resources;
  // Features 5 with 2 lights give key 5 + 512 = 517, so the feature bits must stay below 256. Map
  // nodes do not move on insertion, which keeps the MeshProgram pointers held during a view valid.
  std::map<std::uint32_t, MeshProgram> mesh_programs;  // by features | light count << 8
  std::uint64_t view_stamp = 0;
  GLuint shadow_program = 0;
  GLint shadow_vp = -1;
  GLuint sky_program = 0;
  GLint sky_inv_vp = -1, sky_zenith = -1, sky_horizon = -1, sky_ground = -1, sky_exposure = -1;
  bool sky_located = false;  // the uniforms are looked up on the built program, never on program 0
  GLuint overlay_program = 0;
  GLint overlay_screen = -1, overlay_screen_frag = -1, overlay_tex = -1;
  // Has no attributes enabled; bound for the full-screen triangles, which read no vertex buffer.
  GLuint empty_vao = 0;
  GLuint instance_buffer = 0;
  // Counted in matrices, not bytes.
  std::size_t instance_capacity = 0;
  GLuint overlay_vao = 0, overlay_vbo = 0, overlay_ibo = 0;
  // Counts the quads the index buffer covers; the vertex buffer is sized anew at each overlay
  // draw.
  std::size_t overlay_quad_capacity = 0;
  GLuint shadow_fbo = 0, shadow_tex = 0;
  GLuint kept_shadow_fbo = 0, kept_shadow_tex = 0;  // the static casters' depth, kept between frames
  bool kept_shadow_drawn = false;                   // holds the planner's kept frame
  int shadow_size = 0;                              // of the shadow map made
  int shadow_size_in_use = 0;                       // of this frame's shadow passes
  GLuint scene_target = 0;  // this frame's: the window, or scene_fbo when scaled or multisampled
  GLuint scene_fbo = 0, scene_color = 0, scene_depth = 0;
  glm::ivec2 scene_fbo_size{0};
  GLuint scene_tex = 0;  // the scene's colour when it is smoothed on its way to the window
  bool scene_fbo_textured = false;
  GLuint edge_program = 0;
  GLint edge_scene = -1, edge_texel = -1;
  // Stops ensure_edge_program() from compiling a failing shader again each frame.
  bool edge_failed = false;
  std::vector<glm::mat4> instance_data;
  // For each instance group of the plan, by the same index, the position of its first matrix in
  // instance_data.
  std::vector<std::size_t> group_offsets;
  std::vector<OverlayVertex> overlay_vertices;
  CoverageAtlas coverage_atlas;
  std::vector<const Image2D*> coverage_images;
  int frames_since_collect = 0;
  bool shadow_failed = false;
  bool sky_failed = false;
  // A render target the driver refuses (incomplete): said once, then drawn without it.
  bool shadow_target_failed = false;
  bool scene_target_failed = false;
  // Keys of variants already reported, so that a failing one is logged once.
  std::set<std::uint32_t> failed_variants;
};

GlesRenderer::GlesRenderer() : gpu_(std::make_unique<Gpu>()) {}

// Needs the context current. Names still zero, because their feature was not used, are ignored by
// GL. The meshes and textures follow when gpu_ itself is destroyed after this body.
GlesRenderer::~GlesRenderer() {
  Gpu& g = *gpu_;
  for (auto& [key, p] : g.mesh_programs) glDeleteProgram(p.id);
  glDeleteProgram(g.shadow_program);
  glDeleteProgram(g.sky_program);
  glDeleteProgram(g.overlay_program);
  glDeleteVertexArrays(1, &g.empty_vao);
  glDeleteVertexArrays(1, &g.overlay_vao);
  glDeleteBuffers(1, &g.instance_buffer);
  glDeleteBuffers(1, &g.overlay_vbo);
  glDeleteBuffers(1, &g.overlay_ibo);
  glDeleteFramebuffers(1, &g.shadow_fbo);
  glDeleteTextures(1, &g.shadow_tex);
  glDeleteFramebuffers(1, &g.kept_shadow_fbo);
  glDeleteTextures(1, &g.kept_shadow_tex);
  glDeleteFramebuffers(1, &g.scene_fbo);
  glDeleteRenderbuffers(1, &g.scene_color);
  glDeleteRenderbuffers(1, &g.scene_depth);
  glDeleteTextures(1, &g.scene_tex);
  glDeleteProgram(g.edge_program);
}

std::unique_ptr<GlesRenderer> GlesRenderer::create(std::string* error) {
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  // Tested before the renderer is constructed, because its constructor already creates a texture.
  if (major < 3) {
    if (error) *error = "OpenGL ES 3.0 is not available";
    return nullptr;
  }
  std::unique_ptr<GlesRenderer> r(new GlesRenderer());
  if (const GLubyte* name = glGetString(GL_RENDERER)) r->device_name_ = reinterpret_cast<const char*>(name);
  if (!r->build_device(error)) return nullptr;
  return r;
}

bool GlesRenderer::recreate_device(std::string* error) {
  // Must come first: the next line builds the new Gpu before the old one is destroyed, and the old
  // one would otherwise delete textures by numbers the new context may have handed out again.
  gpu_->resources.forget();
  gpu_ = std::make_unique<Gpu>();
  // draw_static() empties the CPU side of a merged mesh once it is uploaded, so the old batches
  // could not be uploaded to the new context. The planner has to be told as well.
  planner_.forget_static();
  return build_device(error);
}

bool GlesRenderer::build_device(std::string* error) {
  Gpu& g = *gpu_;
  std::string why;
  // Only the overlay program is built here (the first frame is usually a 2D splash); the 3D
  // programs are built when a frame first needs them, which keeps the first frame early.
  g.overlay_program = build_program(find_source("overlay.vert"), find_source("overlay.frag"), &why);
  if (!g.overlay_program) {
    if (error) *error = "shader build failed: " + why;
    return false;
  }
  g.overlay_screen = glGetUniformLocation(g.overlay_program, "u_screen");
  g.overlay_tex = glGetUniformLocation(g.overlay_program, "u_tex");

  glGenVertexArrays(1, &g.empty_vao);
  glGenBuffers(1, &g.instance_buffer);

  glGenVertexArrays(1, &g.overlay_vao);
  glGenBuffers(1, &g.overlay_vbo);
  glGenBuffers(1, &g.overlay_ibo);
  // The vertex array records the index buffer and the attribute layout set below. overlay_pass()
  // can then bind it and refill the two buffers without describing the layout again.
  glBindVertexArray(g.overlay_vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.overlay_vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.overlay_ibo);
  const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
  for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, clip)));
  // Unbound so that a later index buffer binding cannot overwrite the one recorded in the
  // overlay's vertex array.
  glBindVertexArray(0);
  return true;
}

// Returns the cached variant or builds it; null, with the log in error, when it does not compile
// or link. Lights is the size of the shader's light arrays, not the number of lights in view.
MeshProgram* GlesRenderer::build_mesh_program(std::uint32_t features, int lights, std::string* error) {
  const std::uint32_t key = features | (static_cast<std::uint32_t>(lights) << 8);
  auto it = gpu_->mesh_programs.find(key);
  if (it != gpu_->mesh_programs.end()) return &it->second;
  const std::string frag = mesh_fragment_source(features, lights);
  MeshProgram p;
  p.id = build_program(find_source("mesh.vert"), frag.c_str(), error);
  if (!p.id) return nullptr;
  p.locate();
  return &gpu_->mesh_programs.emplace(key, p).first->second;
}

// Falls back to the variant without features or lights, so the result is null only when that one
// fails too.
MeshProgram* GlesRenderer::mesh_program(std::uint32_t features, int lights) {
  std::string why;
  if (MeshProgram* p = build_mesh_program(features, lights, &why)) return p;
  // insert() reports whether the key was new, which limits the message to the first failure of a
  // variant.
  if (gpu_->failed_variants.insert(features | (static_cast<std::uint32_t>(lights) << 8)).second) {
    log_error("mesh shader variant failed, drawing plain: " + why);
  }
  return build_mesh_program(0, 0, nullptr);
}

// Builds what is asked for and still absent, trying each program once. The result says whether
// everything asked for exists; the passes do not depend on it, as render() tests the program ids
// before using them.
bool GlesRenderer::ensure_scene_programs(bool shadows, bool sky) {
  Gpu& g = *gpu_;
  std::string why;
  if (shadows && !g.shadow_program && !g.shadow_failed) {
    g.shadow_program = build_program(find_source("shadow.vert"), find_source("shadow.frag"), &why);
    g.shadow_failed = g.shadow_program == 0;
    if (g.shadow_failed) log_error("shadow shader failed: " + why);
    if (g.shadow_program) g.shadow_vp = glGetUniformLocation(g.shadow_program, "u_shadow_vp");
  }
  if (sky && !g.sky_program && !g.sky_failed) {
    g.sky_program = build_program(find_source("sky.vert"), find_source("sky.frag"), &why);
    g.sky_failed = g.sky_program == 0;
    if (g.sky_failed) log_error("sky shader failed: " + why);
  }
  if (sky && g.sky_program && !g.sky_located) {
    g.sky_located = true;
    g.sky_inv_vp = glGetUniformLocation(g.sky_program, "u_inv_view_proj");
    g.sky_zenith = glGetUniformLocation(g.sky_program, "u_zenith");
    g.sky_horizon = glGetUniformLocation(g.sky_program, "u_horizon");
    g.sky_ground = glGetUniformLocation(g.sky_program, "u_ground");
    g.sky_exposure = glGetUniformLocation(g.sky_program, "u_exposure");
  }
  return (!shadows || g.shadow_program) && (!sky || g.sky_program);
}

namespace {

// Whether the bound framebuffer can be drawn to; a refusal is logged with the target's name.
bool framebuffer_complete(const char* target) {
  // Looks at the framebuffer bound at this moment, so callers attach first and unbind afterwards.
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(status));
  log_error(std::string("render: the driver refuses the ") + target + " target (status " + code +
            "); drawing without it");
  return false;
}

// A depth-only target of size x size texels; compare sampling when it is read as the shadow map.
// False when the driver cannot draw to it.
bool make_depth_target(GLuint& fbo, GLuint& tex, int size, bool compare) {
  // glTexStorage2D makes immutable storage that cannot be resized, so a new size needs a new
  // texture. The framebuffer is kept and gets the new texture attached below.
  if (tex != 0) glDeleteTextures(1, &tex);
  if (fbo == 0) glGenFramebuffers(1, &fbo);
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, size, size);
  // With comparison on, linear filtering may blend the results of neighbouring depth tests and
  // soften the edge. Without comparison, ES 3 treats a linearly filtered depth texture as
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, compare ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, compare ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (compare) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
  // There is no colour attachment, so colour drawing and reading are switched off; the setting is
  // stored in this framebuffer and does not touch the others.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = framebuffer_complete("shadow depth");
  // Leaves the window bound, whatever was bound before; begin_scene() binds its own target after
  // this.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

}  // namespace

// Makes the sampled map and the kept static depth as a pair. shadow_pass() copies depth from one
// to the other, and such a copy needs equal formats, so a change to one must be made to both.
void GlesRenderer::ensure_shadow_map(int size) {
  Gpu& g = *gpu_;
  // The size is recorded before the attempt, so a refused target is not tried again at the same
  // size in each frame.
  if (g.shadow_tex != 0 && g.shadow_size == size) return;
  g.shadow_size = size;
  const bool complete = make_depth_target(g.shadow_fbo, g.shadow_tex, size, true) &&
                        make_depth_target(g.kept_shadow_fbo, g.kept_shadow_tex, size, false);
  if (!complete) g.shadow_target_failed = true;
  // The new texture's contents are undefined; the static casters have to be drawn again before it
  // is copied from.
  g.kept_shadow_drawn = false;
}

namespace {

// Changes the bound vertex array, so the mesh must be bound first. A matrix fills locations 4 to
// 7, one column each, and moves on once per instance. ES 3.0 has no base instance for draws, so
// the group's start goes into the pointer: instance 3, column 1 lies at byte 3 * 64 + 16 = 208.
void set_instance_attributes(GLuint buffer, std::size_t first_instance) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(4 + c);
    glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                          reinterpret_cast<void*>(first_instance * sizeof(glm::mat4) + c * sizeof(glm::vec4)));
    glVertexAttribDivisor(4 + c, 1);
  }
}

// With the arrays off, the shader reads these constant values as the model matrix, so vertices are
// used as stored. The arrays must be disabled here because the vertex array remembers them as
// enabled if the mesh was drawn instanced before.
void set_identity_model() {
  for (GLuint c = 0; c < 4; ++c) {
    glDisableVertexAttribArray(4 + c);
    glm::vec4 col(0.0f);
    col[static_cast<int>(c)] = 1.0f;
    glVertexAttrib4fv(4 + c, glm::value_ptr(col));
  }
}

void apply_material_state(const Material& m) {
  if (m.double_sided) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
  }
  switch (m.blend) {
    case BlendMode::opaque:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case BlendMode::alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
      // 0.75, where the colour factors would give 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Blended surfaces are tested against depth but do not write it, so they cannot hide one
      // another. The mask also blocks depth clears, which is why it is switched back on before
      // clearing.
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
}

}  // namespace

// What the passes of one camera's view share: its matrices, its lights packed for the shaders,
// and the program in use (its per-view uniforms are set once per view).
struct GlesRenderer::ViewPass {
  // A reference into the planner's list; the plan must not be remade while the view is being
  // drawn.
  const CameraView& view;
  glm::mat4 view_proj{1.0f};
  bool shadowed = false;
  int light_count = 0;
  // The array size of the shader variant to use, light_count rounded up by begin_view().
  int light_bucket = 0;
  glm::vec3 sun_dir{0.0f, -1.0f, 0.0f};
  glm::vec3 light_pos[Light::kMaxLocalLights]{};
  glm::vec3 light_dir[Light::kMaxLocalLights]{};
  glm::vec3 light_col[Light::kMaxLocalLights]{};
  glm::vec2 light_params[Light::kMaxLocalLights]{};
  // Null when the program in use is unknown, which makes the next use_program() bind one again.
  MeshProgram* current = nullptr;
};

void GlesRenderer::render(Engine& /*engine*/, float /*alpha*/, const DrawList2D* overlay) {
  Gpu& g = *gpu_;
  g.resources.begin_frame();
  // A target of zero size, such as a minimised window, is treated as one pixel; later code divides
  // by these sizes.
  const glm::ivec2 window = glm::max(target_size_, glm::ivec2(1));
  const float scale = g.scene_target_failed ? 1.0f : scene_scale();
  const bool scaled = scale < 0.999f;
  // A 1280 x 720 window at scale 0.75 is drawn at 960 x 540. A product that rounds down to zero is
  // raised to one pixel.
  const glm::ivec2 scene_size = scaled ? glm::max(glm::ivec2(glm::vec2(window) * scale), glm::ivec2(1)) : window;
  planner_.plan(*this, scene_size, overlay);
  stats_ = FrameStats{};
  planner_.count(stats_, overlay);

  upload_instances();
  // Smoothing needs scene and window to be the same size, since smooth_scene() uses the scene's
  // size as its window viewport. The program is built before begin_scene(), which has to know
  // whether colour goes to a texture.
  const bool smooth = !scaled && antialias_ && !g.scene_target_failed && ensure_edge_program();
  const bool offscreen = begin_scene(scene_size, scaled || smooth, smooth);
  for (const CameraView& view : planner_.views()) {
    ViewPass pass{view};
    pass.shadowed = view.shadow_pass && g.shadow_program != 0 && !g.shadow_target_failed;
    // Must come before begin_view(): it changes the viewport, depth function, culling and
    // framebuffer. It restores the framebuffer itself, and begin_view() sets the view's own
    // viewport and depth function.
    if (pass.shadowed) shadow_pass(view);
    begin_view(pass);
    opaque_pass(pass);
    // After the opaque pass, so the depth test rejects sky behind solid things, and before the
    // blended pass, whose surfaces must mix with the sky behind them.
    if (view.draw_sky && g.sky_program != 0) sky_pass(pass);
    blended_pass(pass);
  }
  // A blit obeys the scissor, so the last view's rectangle would cut off the copy to the window
  // and the overlay.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  if (smooth && offscreen) {
    smooth_scene(scene_size);
  } else if (offscreen) {
    present_scene(scene_size, window);
  }
  if (overlay && !overlay->quads.empty()) overlay_pass(*overlay, window);

  // A sweep runs every 60 frames, or at once after the static meshes were rebuilt, when the old
  // merged copies may be due for release.
  if (planner_.static_rebuilt() || ++g.frames_since_collect >= 60) {
    g.resources.collect();
    g.frames_since_collect = 0;
  }
}

// Every instance matrix of the frame goes up in one buffer; groups draw from their offset.
void GlesRenderer::upload_instances() {
  Gpu& g = *gpu_;
  g.instance_data.clear();
  g.group_offsets.clear();
  for (const InstanceGroup& group : planner_.instance_groups()) {
    // Taken before the group is appended: groups of 3, 5 and 2 matrices start at 0, 3 and 8.
    g.group_offsets.push_back(g.instance_data.size());
    g.instance_data.insert(g.instance_data.end(), group.models.begin(), group.models.end());
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.instance_buffer);
  // Grows to twice the need, at least 256: 300 matrices allocate room for 600, and the storage is
  // then left alone until a frame has more than 600.
  if (g.instance_data.size() > g.instance_capacity) {
    g.instance_capacity = std::max<std::size_t>(g.instance_data.size() * 2, 256);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instance_capacity * sizeof(glm::mat4)), nullptr,
                 GL_DYNAMIC_DRAW);
  }
  if (!g.instance_data.empty()) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(g.instance_data.size() * sizeof(glm::mat4)),
                    g.instance_data.data());
  }
}

// Makes the programs and targets the plan's views need, then binds and clears the scene target
// (an offscreen one when the scene renders below window size). False when the scene draws straight
// into the window after all (the offscreen target was refused).
bool GlesRenderer::begin_scene(glm::ivec2 scene_size, bool offscreen, bool textured) {
  Gpu& g = *gpu_;
  if (offscreen && g.scene_target_failed) offscreen = false;
  if (offscreen) {
    if (g.scene_fbo == 0) {
      glGenFramebuffers(1, &g.scene_fbo);
      glGenRenderbuffers(1, &g.scene_color);
      glGenRenderbuffers(1, &g.scene_depth);
      glGenTextures(1, &g.scene_tex);
    }
    // Storage is remade only when the size or the kind of colour attachment changes; otherwise
    // last frame's target is used again.
    if (g.scene_fbo_size != scene_size || g.scene_fbo_textured != textured) {
      glBindFramebuffer(GL_FRAMEBUFFER, g.scene_fbo);
      if (textured) {
        // A texture the edge pass reads; remade at each size (immutable storage).
        glDeleteTextures(1, &g.scene_tex);
        glGenTextures(1, &g.scene_tex);
        glBindTexture(GL_TEXTURE_2D, g.scene_tex);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, scene_size.x, scene_size.y);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.scene_tex, 0);
      } else {
        glBindRenderbuffer(GL_RENDERBUFFER, g.scene_color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, scene_size.x, scene_size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.scene_color);
      }
      glBindRenderbuffer(GL_RENDERBUFFER, g.scene_depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, scene_size.x, scene_size.y);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.scene_depth);
      g.scene_fbo_size = scene_size;
      g.scene_fbo_textured = textured;
      if (!framebuffer_complete("scene")) {
        // From the next frame on, render() sees this flag and uses full scale without smoothing.
        g.scene_target_failed = true;
        offscreen = false;
      }
    }
  }
  bool any_shadows = false, any_sky = false;
  for (const CameraView& v : planner_.views()) {
    any_shadows = any_shadows || v.shadow_pass;
    any_sky = any_sky || v.draw_sky;
  }
  ensure_scene_programs(any_shadows, any_sky);
  g.shadow_size_in_use = shadow_map_size_in_use();
  // This can leave another framebuffer bound, so the scene target is bound after it.
  if (any_shadows) ensure_shadow_map(g.shadow_size_in_use);
  g.scene_target = offscreen ? g.scene_fbo : 0;
  glBindFramebuffer(GL_FRAMEBUFFER, g.scene_target);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, scene_size.x, scene_size.y);
  // Clears obey the scissor and the depth mask, so both are put in a known state first.
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return offscreen;
}

void GlesRenderer::draw_static(const StaticBatch& b) {
  // The upload has to happen before the mesh is emptied below; it also binds the vertex array for
  // the draw.
  gpu_->resources.mesh(b.mesh);
  // The merged mesh is drawn from its GPU copy from now on, until the next merge replaces it.
  if (!b.mesh->positions.empty()) {
    // The version is put back after emptying, and the object keeps its address. The cache then
    // still sees an unchanged mesh; a different version would make it upload the empty one.
    const std::uint32_t version = b.mesh->version;
    *b.mesh = Mesh{};
    b.mesh->version = version;
  }
  set_identity_model();
  // The count comes from the batch because the mesh's own index list has been emptied.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.index_count), GL_UNSIGNED_INT, nullptr);
}

// The order is fixed: mesh() binds the vertex array, the instance attributes are written into it,
// then the draw reads both. upload_instances() must have run for this plan, or the offsets do not
// match the groups.
void GlesRenderer::draw_group(std::size_t index) {
  Gpu& g = *gpu_;
  const InstanceGroup& group = planner_.instance_groups()[index];
  g.resources.mesh(group.mesh_owner);
  set_instance_attributes(g.instance_buffer, g.group_offsets[index]);
  const SubMesh sm = group.mesh->submesh(group.submesh);
  // The start is given in bytes: a submesh whose first index is 36 begins at byte 144.
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.index_count), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<std::uintptr_t>(sm.first_index) * sizeof(std::uint32_t)),
                          static_cast<GLsizei>(group.models.size()));
}

// The sun's depth from the view's shadow matrix: opaque casters only. With the static depth kept,
// it is drawn only when stale and copied in; then the moving casters go on top.
void GlesRenderer::shadow_pass(const CameraView& view) {
  Gpu& g = *gpu_;
  const Camera& camera = *view.camera;
  const int size = g.shadow_size_in_use;
  const bool kept = view.static_shadows_kept;
  // Without a kept map the static casters are drawn in each shadow pass; with one, when the plan
  // calls it stale or the texture has not been filled since it was made.
  const bool draw_static_casters = !kept || view.static_shadows_redraw || !g.kept_shadow_drawn;
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // Both sides of a surface cast, so thin or open meshes leave no holes in the shadow.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, more on steep slopes, so that a lit surface does
  // not shadow itself through rounding.
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(g.shadow_program);
  glUniformMatrix4fv(g.shadow_vp, 1, GL_FALSE, glm::value_ptr(view.shadow_view_projection));
  if (draw_static_casters) {
    glBindFramebuffer(GL_FRAMEBUFFER, kept ? g.kept_shadow_fbo : g.shadow_fbo);
    glClear(GL_DEPTH_BUFFER_BIT);
    const auto& batches = planner_.static_batches();
    for (std::size_t i = 0; i < batches.size(); ++i) {
      // The flags run parallel to the static batches, by index.
      if (view.static_casting[i]) draw_static(batches[i]);
    }
    if (kept) g.kept_shadow_drawn = true;
  }
  if (kept) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.kept_shadow_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.shadow_fbo);
    // A full-size depth copy replaces the whole shadow map, so it needs no clear on this path.
    // Depth can be copied with nearest filtering only.
    glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, g.shadow_fbo);
  const auto& groups = planner_.instance_groups();
  for (std::size_t gi = 0; gi < groups.size(); ++gi) {
    const InstanceGroup& group = groups[gi];
    if (group.cast_shadows && group.material->blend == BlendMode::opaque && layer_visible(camera, group.layer)) {
      draw_group(gi);
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // The colour passes expect the scene target bound and do not bind it themselves.
  glBindFramebuffer(GL_FRAMEBUFFER, g.scene_target);
}

// Viewport, scissor and clear of the view's camera; packs the view's lights for the mesh programs.
void GlesRenderer::begin_view(ViewPass& pass) {
  Gpu& g = *gpu_;
  const CameraView& view = pass.view;
  const Camera& camera = *view.camera;
  const glm::ivec4 vp = view.viewport_px;
  glViewport(vp.x, vp.y, vp.z, vp.w);
  // glClear ignores the viewport. Without the scissor, a second camera's clear would wipe the
  // picture of the first.
  glScissor(vp.x, vp.y, vp.z, vp.w);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  GLbitfield clear_bits = 0;
  if (camera.clear == CameraClear::sky || camera.clear == CameraClear::color) {
    const glm::vec4 c =
        camera.clear == CameraClear::sky && settings_.fog.enabled ? settings_.fog.color : camera.clear_color;
    glClearColor(c.r, c.g, c.b, c.a);
    clear_bits |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  } else if (camera.clear == CameraClear::depth_only) {
    // Keeps the colour drawn by earlier views and makes this one appear on top. A clear mode not
    // named here clears nothing.
    clear_bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (clear_bits) glClear(clear_bits);

  pass.view_proj = view.projection * view.view;
  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so a fragment at exactly 1.0 is still drawn over a cleared buffer.
  glDepthFunc(GL_LEQUAL);
  // Front faces wind clockwise, the reverse of GL's default; with back faces culled, a mesh wound
  // the other way shows its inside.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  pass.light_count = static_cast<int>(view.lights.size());
  // Rounding up keeps the number of shader variants small: 3 lights use the 4-light variant, 5 use
  // the largest.
  pass.light_bucket = pass.light_count == 0   ? 0
                      : pass.light_count <= 2 ? 2
                      : pass.light_count <= 4 ? 4
                                              : Light::kMaxLocalLights;
  // Unused slots of a bucket carry no colour, so they add nothing.
  for (int i = 0; i < Light::kMaxLocalLights; ++i) {
    // The defaults for an empty slot: a range that is not zero, and a cosine limit below any real
    // cosine.
    pass.light_params[i] = {1.0f, -2.0f};
    if (i >= pass.light_count) continue;
    pass.light_pos[i] = view.lights[i].position;
    pass.light_dir[i] = view.lights[i].direction;
    pass.light_col[i] = view.lights[i].color;
    pass.light_params[i] = {view.lights[i].range, view.lights[i].cos_half_angle};
  }
  const SunLight& sun = planner_.sun();
  // With no sun the direction is a plain downward vector, which avoids normalising an unset one;
  // use_program() then sends black as its colour.
  pass.sun_dir = sun.present ? glm::normalize(sun.direction) : glm::vec3(0, -1, 0);
  // Makes the uniforms of the programs out of date, so each is sent again when first used in this
  // view.
  ++g.view_stamp;
  // Unit 2 is kept for the shadow map during the view; bind_material() changes units 0 and 1.
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, g.shadow_tex);
  pass.current = nullptr;
}

// Does as little as it can: nothing when the program is already in use, just the bind when its
// uniforms are set for this view, and the full upload otherwise. Returns null when no variant
// could be built.
MeshProgram* GlesRenderer::use_program(ViewPass& pass, std::uint32_t features, int lights) {
  Gpu& g = *gpu_;
  MeshProgram* found = mesh_program(features, lights);
  if (!found || found == pass.current) return found;
  pass.current = found;
  MeshProgram& p = *found;
  glUseProgram(p.id);
  // Uniform values belong to the program object and survive a switch to another one, so going back
  // to a program within a view needs no upload.
  if (p.view_stamp == g.view_stamp) return found;
  p.view_stamp = g.view_stamp;
  const CameraView& view = pass.view;
  const SunLight& sun = planner_.sun();
  glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(pass.view_proj));
  glUniformMatrix4fv(p.shadow_vp, 1, GL_FALSE, glm::value_ptr(view.shadow_view_projection));
  glUniform3fv(p.ambient, 1, glm::value_ptr(glm::vec3(settings_.ambient_color)));
  glUniform3fv(p.sun_dir, 1, glm::value_ptr(pass.sun_dir));
  glUniform3fv(p.sun_color, 1, glm::value_ptr(sun.present ? sun.color : glm::vec3(0)));
  glUniform1f(p.shadow_strength, settings_.shadow_strength);
  glUniform3fv(p.camera_pos, 1, glm::value_ptr(view.position));
  glUniform4f(p.fog, settings_.fog.start, settings_.fog.end, 0.0f, 0.0f);
  glUniform3fv(p.fog_color, 1, glm::value_ptr(glm::vec3(settings_.fog.color)));
  // The width of one texel in texture coordinates: 1/2048 for a 2048 map. The lower bound avoids
  // dividing by zero before a map has been made.
  glUniform1f(p.shadow_texel, 1.0f / static_cast<float>(std::max(g.shadow_size, 1)));
  glUniform1i(p.shadow_taps, shadow_taps_);
  // Reflections mirror the sky as it is drawn now (dim at night); a scene without a sky mirrors grey.
  const MaterialFields sky = settings_.sky ? settings_.sky->fields() : MaterialFields{};
  const float exposure = settings_.sky ? sky.exposure : 0.6f;
  glUniform3fv(p.sky_zenith, 1, glm::value_ptr(sky.sky_zenith * exposure));
  glUniform3fv(p.sky_horizon, 1, glm::value_ptr(sky.sky_horizon * exposure));
  glUniform3fv(p.sky_ground, 1, glm::value_ptr(sky.sky_ground * exposure));
  if (lights > 0) {
    // The whole bucket is sent, empty slots included, because the shader's arrays have that
    // length. If the plain fallback came back instead, its locations are -1 and the calls have no
    // effect.
    glUniform3fv(p.light_pos, lights, glm::value_ptr(pass.light_pos[0]));
    glUniform3fv(p.light_dir, lights, glm::value_ptr(pass.light_dir[0]));
    glUniform3fv(p.light_color, lights, glm::value_ptr(pass.light_col[0]));
    glUniform2fv(p.light_params, lights, glm::value_ptr(pass.light_params[0]));
  }
  // Samplers take texture unit numbers, not texture names; these must agree with the units used by
  // bind_material() and begin_view().
  glUniform1i(p.main_tex, 0);
  glUniform1i(p.emission_map, 1);
  glUniform1i(p.shadow_map, 2);
  return found;
}

// Sets state, program, uniforms and textures for one material. False means the caller must skip
// the draw, either because a night glow is off or because no program could be built.
bool GlesRenderer::bind_material(ViewPass& pass, const Material& m, bool receive_shadows) {
  const MaterialFields& f = m.fields();
  // Night-only glows add nothing by day: not drawn at all, so they cost no pixels.
  const float night = f.night_only ? (night_glows_ ? night_weight() : 0.0f) : 1.0f;
  if (night <= 0.0f) return false;
  apply_material_state(m);
  const bool lit = m.shader == ShaderKind::lit;
  std::uint32_t features = 0;
  if (lit) features |= kFeatureLit;
  if (f.main_texture) features |= kFeatureTextured;
  if (f.emission) features |= kFeatureEmission;
  // Needs the view's shadow pass to have run, not merely a material that receives shadows: the map
  // would otherwise hold the depth of some other view.
  if (lit && pass.shadowed && receive_shadows) features |= kFeatureShadows;
  if (settings_.fog.enabled) features |= kFeatureFog;
  if (lit && f.glossiness > kMatteGlossiness && !simple_lighting_) features |= kFeatureGloss;
  // Unlit materials ask for no lights, so they share one variant however many lights the view has.
  MeshProgram* program = use_program(pass, features, lit && !simple_lighting_ ? pass.light_bucket : 0);
  if (!program) return false;
  MeshProgram& p = *program;
  GlResources& res = gpu_->resources;
  glm::vec4 colour = f.color;
  // Alpha fades too: (1, 0.8, 0.4, 1) at a night weight of 0.5 becomes (0.5, 0.4, 0.2, 0.5).
  if (f.night_only) colour *= night;
  glUniform4fv(p.color, 1, glm::value_ptr(colour));
  glUniform1f(p.gloss, f.glossiness);
  if (f.main_texture) {
    // The unit is chosen first because texture_3d() may upload, which binds to the active unit; on
    // unit 2 that would replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, res.texture_3d(f.main_texture));
  }
  if (f.emission) {
    glUniform4fv(p.emission_color, 1, glm::value_ptr(f.emission_color));
    glActiveTexture(GL_TEXTURE1);
    // A material may glow without a map: a null image gives the white texel, which leaves the
    // emission colour unchanged.
    glBindTexture(GL_TEXTURE_2D, res.texture_3d(f.emission_map));
  }
  return true;
}

// Near, small things (cars) first so their depth hides what lies behind them, then the static
// batches (the ground last).
void GlesRenderer::opaque_pass(ViewPass& pass) {
  const Camera& camera = *pass.view.camera;
  const auto& groups = planner_.instance_groups();
  for (std::size_t gi = 0; gi < groups.size(); ++gi) {
    const InstanceGroup& group = groups[gi];
    if (group.material->blend != BlendMode::opaque || !layer_visible(camera, group.layer)) continue;
    if (bind_material(pass, *group.material, group.receive_shadows)) draw_group(gi);
  }
  const auto& batches = planner_.static_batches();
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const StaticBatch& b = batches[i];
    if (b.material->blend != BlendMode::opaque || !pass.view.static_seen[i]) continue;
    if (bind_material(pass, *b.material, b.receive_shadows)) draw_static(b);
  }
}

// One full-screen triangle behind everything drawn so far.
void GlesRenderer::sky_pass(ViewPass& pass) {
  Gpu& g = *gpu_;
  const MaterialFields& sky = settings_.sky->fields();
  glUseProgram(g.sky_program);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  // The inverse leads from clip space back to world space, since the triangle has no world
  // positions of its own.
  glUniformMatrix4fv(g.sky_inv_vp, 1, GL_FALSE, glm::value_ptr(glm::inverse(pass.view_proj)));
  glUniform3fv(g.sky_zenith, 1, glm::value_ptr(sky.sky_zenith));
  glUniform3fv(g.sky_horizon, 1, glm::value_ptr(sky.sky_horizon));
  glUniform3fv(g.sky_ground, 1, glm::value_ptr(sky.sky_ground));
  glUniform1f(g.sky_exposure, sky.exposure);
  glBindVertexArray(g.empty_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  // The sky program is now in use, so the next material must bind its own even if it is the last
  // one used.
  pass.current = nullptr;
}

// Static then dynamic; the plan has put the dynamic ones back to front.
void GlesRenderer::blended_pass(ViewPass& pass) {
  const Camera& camera = *pass.view.camera;
  const auto& batches = planner_.static_batches();
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const StaticBatch& b = batches[i];
    if (b.material->blend == BlendMode::opaque || !pass.view.static_seen[i]) continue;
    if (bind_material(pass, *b.material, b.receive_shadows)) draw_static(b);
  }
  const auto& groups = planner_.instance_groups();
  for (std::size_t gi = 0; gi < groups.size(); ++gi) {
    const InstanceGroup& group = groups[gi];
    if (group.material->blend == BlendMode::opaque || !layer_visible(camera, group.layer)) continue;
    if (bind_material(pass, *group.material, group.receive_shadows)) draw_group(gi);
  }
  // The last material may have left depth writes off, and the next view's depth clear would then
  // do nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Scales the offscreen scene up to the window.
void GlesRenderer::present_scene(glm::ivec2 scene_size, glm::ivec2 window) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->scene_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A blit stretches between the two rectangles, for instance 960 x 540 to 1280 x 720, and ignores
  // the viewport. Linear filtering is allowed because colour alone is copied.
  glBlitFramebuffer(0, 0, scene_size.x, scene_size.y, 0, 0, window.x, window.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Tries the build once and afterwards answers from the stored result, so render() can call it each
// frame.
bool GlesRenderer::ensure_edge_program() {
  Gpu& g = *gpu_;
  if (g.edge_program || g.edge_failed) return g.edge_program != 0;
  std::string why;
  g.edge_program = build_program(find_source("edge.vert"), find_source("edge.frag"), &why);
  g.edge_failed = g.edge_program == 0;
  if (g.edge_failed) {
    log_error("edge smoothing shader failed, drawing without it: " + why);
    return false;
  }
  g.edge_scene = glGetUniformLocation(g.edge_program, "u_scene");
  g.edge_texel = glGetUniformLocation(g.edge_program, "u_texel");
  return true;
}

// Draws the full-size scene into the window through the edge pass.
void GlesRenderer::smooth_scene(glm::ivec2 scene_size) {
  Gpu& g = *gpu_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, scene_size.x, scene_size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(g.edge_program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g.scene_tex);
  glUniform1i(g.edge_scene, 0);
  // The step to the neighbouring texel in texture coordinates, 1/1920 across a scene 1920 wide.
  glUniform2f(g.edge_texel, 1.0f / static_cast<float>(scene_size.x), 1.0f / static_cast<float>(scene_size.y));
  glBindVertexArray(g.empty_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
}

// The 2D overlay at full window size, one draw per texture run of the plan.
void GlesRenderer::overlay_pass(const DrawList2D& overlay, glm::ivec2 window) {
  Gpu& g = *gpu_;
  glViewport(0, 0, window.x, window.y);
  // Later steps count on four vertices per quad, in the order of overlay.quads.
  build_overlay_vertices(overlay, g.overlay_vertices);
  g.coverage_images.clear();
  for (const Quad2D& q : overlay.quads) {
    if (q.image && drawn_from_coverage_atlas(q.image) &&
        std::find(g.coverage_images.begin(), g.coverage_images.end(), q.image) == g.coverage_images.end()) {
      g.coverage_images.push_back(q.image);
    }
  }
  // Must come before map(), which places texture coordinates inside the atlas as it stands for
  // this frame's images.
  g.coverage_atlas.update(g.coverage_images);
  for (std::size_t i = 0; i < overlay.quads.size(); ++i) {
    const Image2D* image = overlay.quads[i].image;
    if (!drawn_from_coverage_atlas(image)) continue;
    // Quad 3 owns vertices 12 to 15. Their coordinates are moved from the image's own space into
    // the atlas.
    for (std::size_t k = 4 * i; k < 4 * i + 4; ++k) {
      const glm::vec2 uv = g.coverage_atlas.map(image, {g.overlay_vertices[k].uv[0], g.overlay_vertices[k].uv[1]});
      g.overlay_vertices[k].uv[0] = uv.x;
      g.overlay_vertices[k].uv[1] = uv.y;
    }
  }
  glBindVertexArray(g.overlay_vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.overlay_vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.overlay_vertices.size() * sizeof(OverlayVertex)),
               g.overlay_vertices.data(), GL_STREAM_DRAW);
  // The index pattern does not depend on what the quads show, so it is rebuilt only to cover more
  // of them: 300 quads make indices for 600.
  if (overlay.quads.size() > g.overlay_quad_capacity) {
    g.overlay_quad_capacity = std::max<std::size_t>(overlay.quads.size() * 2, 256);
    std::vector<std::uint32_t> indices;
    indices.reserve(g.overlay_quad_capacity * 6);
    for (std::uint32_t i = 0; i < g.overlay_quad_capacity; ++i) {
      // Two triangles sharing a diagonal: quad 1 gives 4, 5, 6 and 4, 6, 7.
      indices.insert(indices.end(), {4 * i, 4 * i + 1, 4 * i + 2, 4 * i, 4 * i + 2, 4 * i + 3});
    }
    // Goes to the overlay's own index buffer, because its vertex array is bound above.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
  }
  glUseProgram(g.overlay_program);
  glUniform2f(g.overlay_screen, static_cast<float>(window.x), static_cast<float>(window.y));
  glUniform1i(g.overlay_tex, 0);
  // There is no depth among quads: later ones cover earlier ones, so the runs must be drawn in the
  // plan's order.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  for (const Run2D& run : planner_.runs_2d()) {
    // The atlas goes through the same cache as other images and is uploaded again when its version
    // changes.
    glBindTexture(GL_TEXTURE_2D, g.resources.texture_2d(run.coverage ? &g.coverage_atlas.image() : run.image));
    // Six indices of four bytes per quad, so a run starting at quad 10 begins at byte 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quad_count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(run.first_quad * 6 * sizeof(std::uint32_t)));
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Reads the window's framebuffer as it stands, not the offscreen scene. On failure rgba is left as
// it was, but size_px has already been set.
bool GlesRenderer::read_pixels(std::vector<std::uint8_t>& rgba, glm::ivec2& size_px) const {
  size_px = glm::max(target_size_, glm::ivec2(1));
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(size_px.x) * size_px.y * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size_px.x, size_px.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(raw.size());
  const std::size_t row = static_cast<std::size_t>(size_px.x) * 4;
  // GL returns the bottom row first and the result starts at the top: with a height of 720, output
  // row 0 comes from row 719.
  for (int y = 0; y < size_px.y; ++y) {
    std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                raw.data() + static_cast<std::size_t>(size_px.y - 1 - y) * row, row);
  }
  return true;
}

}  // namespace engine
