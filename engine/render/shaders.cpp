/*
 * Supplies the GLSL ES 3.00 text for meshes, shadow depth, sky, edge smoothing and the 2D overlay.
 * The mesh fragment shader is put together on request by mesh_fragment_source, which writes a
 * version line and #defines in front of one common body; the other shaders are complete strings.
 * shader_sources lists them all under file-like names, with the mesh body at its two extremes. A
 * vertex shader's outputs reach its fragment shader by name and type, so a varying changed in one
 * must change in its partner too.
 */
#include "engine/render/gles_renderer.h"

#include <string>

namespace engine {
namespace {

// Lit and unlit meshes share one program: per-instance model matrices come in as attributes 4..7
// (constant identity for merged static batches).
constexpr const char* kMeshVert = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
uniform mat4 u_view_proj;
uniform mat4 u_shadow_vp;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow;
void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = transpose(inverse(mat3(model))) * a_normal;
  v_uv = a_uv;
  v_color = a_color;
  v_shadow = u_shadow_vp * world;
  gl_Position = u_view_proj * world;
}
)";

// Features are compiled in or out (see mesh_fragment_source) rather than switched by uniforms: a
// software rasteriser runs both sides of a branch, so an unused feature would still cost per pixel.
constexpr const char* kMeshFragBody = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;
uniform vec4 u_color;
uniform sampler2D u_main_tex;
uniform vec4 u_emission_color;
uniform sampler2D u_emission_map;
uniform vec3 u_ambient;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform float u_shadow_strength;
uniform float u_shadow_texel;
uniform int u_shadow_taps;
uniform sampler2DShadow u_shadow_map;
uniform float u_gloss;
uniform vec3 u_sky_zenith;
uniform vec3 u_sky_horizon;
uniform vec3 u_sky_ground;
#if LIGHT_COUNT > 0
uniform vec3 u_light_pos[LIGHT_COUNT];
uniform vec3 u_light_dir[LIGHT_COUNT];
uniform vec3 u_light_color[LIGHT_COUNT];
uniform vec2 u_light_params[LIGHT_COUNT];
#endif
uniform vec3 u_camera_pos;
uniform vec4 u_fog;
uniform vec3 u_fog_color;
out vec4 frag_color;

#ifdef SHADOWS
// Four bilinear comparisons a texel apart (each already blends 2x2 texels): soft edges without the
// texel staircase; or, on the cheap steps, one. The tap count is a uniform, not a variant: the branch
// is the same for every pixel, so it costs next to nothing and saves a program per combination.
// The bias grows where the sun grazes the surface, which keeps acne off slopes.
float sun_visibility(float ndl) {
  vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
  float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
  float bias = mix(0.0025, 0.0008, ndl);
  vec2 uv = clamp(p.xy, 0.0, 1.0);
  float z = p.z - bias;
  float lit;
  if (u_shadow_taps > 1) {
    float t = u_shadow_texel;
    lit = (texture(u_shadow_map, vec3(uv + vec2(-t, -t), z)) + texture(u_shadow_map, vec3(uv + vec2(t, -t), z)) +
           texture(u_shadow_map, vec3(uv + vec2(-t, t), z)) + texture(u_shadow_map, vec3(uv + vec2(t, t), z))) * 0.25;
  } else {
    lit = texture(u_shadow_map, vec3(uv, z));
  }
  return mix(1.0, mix(1.0 - u_shadow_strength, 1.0, lit), inside);
}
#endif

// The sky's colour along a direction, as the sky pass paints it.
vec3 sky_colour(vec3 d) {
  return d.y >= 0.0 ? mix(u_sky_horizon, u_sky_zenith, sqrt(d.y)) : mix(u_sky_horizon, u_sky_ground, clamp(-d.y * 4.0, 0.0, 1.0));
}

// Linear up to 0.6, then a soft shoulder that reaches white only far above 1: bright paint and sunlit
// walls keep their shading instead of clipping flat.
vec3 tone_map(vec3 c) {
  vec3 over = max(c - 0.6, 0.0);
  return min(c, 0.6) + 0.4 * over / (over + 0.4);
}

void main() {
  vec4 base = u_color * v_color;
#ifdef TEXTURED
  base *= texture(u_main_tex, v_uv);
#endif
  vec3 rgb = base.rgb;
#ifdef LIT
  // Lit meshes carry their shine in the vertex alpha; transparency is the material's alone.
  base.a = u_color.a;
  vec3 n = normalize(v_normal);
#ifdef GLOSS
  // Glass is seen from both sides: light the side that faces the eye.
  vec3 to_eye = normalize(u_camera_pos - v_world);
  if (dot(n, to_eye) < 0.0 && base.a < 1.0) n = -n;
#endif
  // Sky and ground ambient: surfaces facing up see the sky, those facing down the darker ground.
  vec3 light = u_ambient * mix(0.55, 1.15, n.y * 0.5 + 0.5);
  float ndl = max(dot(n, -u_sun_dir), 0.0);
  float sun = ndl;
#ifdef SHADOWS
  float visible = sun_visibility(ndl);
  sun *= visible;
#else
  float visible = 1.0;
#endif
  light += u_sun_color * sun;
#if LIGHT_COUNT > 0
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    vec3 to_light = u_light_pos[i] - v_world;
    float d2 = dot(to_light, to_light);
    vec3 l = to_light * inversesqrt(max(d2, 1e-8));
    float range = u_light_params[i].x;
    float falloff = clamp(1.0 - d2 / (range * range), 0.0, 1.0);
    falloff *= falloff;
    // Point lights carry a cone cosine below -1, which leaves every direction lit.
    float c = u_light_params[i].y;
    float cone = clamp((dot(-l, u_light_dir[i]) - c) / 0.08, 0.0, 1.0);
    light += u_light_color[i] * max(dot(n, l), 0.0) * falloff * cone;
  }
#endif
  rgb *= light;
#ifdef GLOSS
  // The sun's highlight and the sky mirrored in glossy paint and glass, stronger at grazing angles.
  float shine = v_color.a * u_gloss;
  vec3 h = normalize(to_eye - u_sun_dir);
  float power = mix(12.0, 160.0, shine);
  float highlight = pow(max(dot(n, h), 0.0), power) * (power + 8.0) / 25.0 * ndl * visible;
  float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(n, to_eye), 0.0), 5.0);
  vec3 mirrored = sky_colour(reflect(-to_eye, n));
  rgb += u_sun_color * highlight * shine * 0.5 + mirrored * fresnel * shine * 0.8;
  base.a = mix(base.a, 1.0, fresnel * shine * (1.0 - base.a));
#endif
#endif
#ifdef EMISSION
  rgb += u_emission_color.rgb * texture(u_emission_map, v_uv).rgb;
#endif
#ifdef LIT
  rgb = tone_map(rgb);
#endif
#ifdef FOG
  float f = clamp((distance(v_world, u_camera_pos) - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
  rgb = mix(rgb, u_fog_color, f);
#endif
  frag_color = vec4(rgb, base.a);
}
)";

// Uses the mesh shader's attribute locations (0, and 4..7 for the model matrix) and the same
// u_shadow_vp * model product that gives v_shadow there. The depth written here is what
// sun_visibility compares against, so a transform changed in only one of the two moves shadows off
// their casters.
constexpr const char* kShadowVert = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
uniform mat4 u_shadow_vp;
void main() {
  gl_Position = u_shadow_vp * mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0);
}
)";

// Depth comes from gl_Position without any help, so main stays empty and no colour is declared;
// the stage exists because an ES 3.00 program does not link without a fragment shader.
constexpr const char* kShadowFrag = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A full-screen triangle at the far plane; the view ray of each pixel picks the gradient.
constexpr const char* kSkyVert = R"(#version 300 es
uniform mat4 u_inv_view_proj;
out vec3 v_dir;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vec4 far_point = u_inv_view_proj * vec4(p, 1.0, 1.0);
  vec4 near_point = u_inv_view_proj * vec4(p, -1.0, 1.0);
  v_dir = far_point.xyz / far_point.w - near_point.xyz / near_point.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The ray is normalised per pixel because v_dir is interpolated between corners and changes
// length. y is then the sine of the elevation: both branches give u_horizon at y = 0, so no seam
// shows there. Below it the ground colour is reached by y = -0.25 (y = -0.1 is 0.4 of the way);
// above it the power lifts low values, y = 0.25 being already about 0.44 of the way to u_zenith.
constexpr const char* kSkyFrag = R"(#version 300 es
precision highp float;
in vec3 v_dir;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform float u_exposure;
out vec4 frag_color;
void main() {
  float y = normalize(v_dir).y;
  vec3 c = y >= 0.0 ? mix(u_horizon, u_zenith, pow(y, 0.6)) : mix(u_horizon, u_ground, clamp(-y * 4.0, 0.0, 1.0));
  frag_color = vec4(c * u_exposure, 1.0);
}
)";

// Edge smoothing of the finished scene: four bilinear taps at the corners of a pixel each average
// a 2x2 block; where their brightness differs (an edge) the pixel takes their mean, elsewhere it
// keeps its own colour. Five taps in one pass: on a software rasteriser far cheaper than
// multisampling, which costs several times the whole frame.
constexpr const char* kEdgeVert = R"(#version 300 es
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The half-texel offsets land on pixel corners only if u_texel is one over the scene texture's
// size, and each tap averages 2x2 only with linear filtering. Contrast is the brightest corner
// minus the darkest: up to 0.04 the pixel is untouched, from 0.16 it takes 75% of the mean. At
// 0.10 smoothstep gives 0.5, so the mean weighs 0.375.
constexpr const char* kEdgeFrag = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_scene;
uniform vec2 u_texel;
out vec4 frag_color;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 m = texture(u_scene, v_uv).rgb;
  vec3 nw = texture(u_scene, v_uv + vec2(-0.5, 0.5) * u_texel).rgb;
  vec3 ne = texture(u_scene, v_uv + vec2(0.5, 0.5) * u_texel).rgb;
  vec3 sw = texture(u_scene, v_uv + vec2(-0.5, -0.5) * u_texel).rgb;
  vec3 se = texture(u_scene, v_uv + vec2(0.5, -0.5) * u_texel).rgb;
  vec4 l = vec4(luma(nw), luma(ne), luma(sw), luma(se));
  float contrast = max(max(l.x, l.y), max(l.z, l.w)) - min(min(l.x, l.y), min(l.z, l.w));
  float edge = smoothstep(0.04, 0.16, contrast);
  frag_color = vec4(mix(m, (nw + ne + sw + se) * 0.25, edge * 0.75), 1.0);
}
)";

// Positions are in pixels from the top left with y downwards, hence the flipped y: on a 1280x720
// screen (0, 0) becomes (-1, 1) and (320, 180) becomes (-0.5, 0.5). The clip rectangle travels
// with the vertices, so quads clipped differently can share a draw; every corner of a quad must
// carry the same one, or it would be interpolated across the quad.
constexpr const char* kOverlayVert = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_clip;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_clip;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_clip = a_clip;
  gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// gl_FragCoord counts from the bottom, so y is turned over to match v_clip, which holds left, top,
// right, bottom: with a height of 720, 719.5 becomes 0.5, the top row. Pixel centres lie at
// halves, so a clip from 10 to 20 keeps 10.5 to 19.5, exactly ten pixels.
constexpr const char* kOverlayFrag = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_clip;
uniform sampler2D u_tex;
uniform vec2 u_screen;
out vec4 frag_color;
void main() {
  vec2 p = vec2(gl_FragCoord.x, u_screen.y - gl_FragCoord.y);
  if (p.x < v_clip.x || p.y < v_clip.y || p.x > v_clip.z || p.y > v_clip.w) discard;
  frag_color = v_color * texture(u_tex, v_uv);
}
)";

}  // namespace

// Each distinct pair of features and light_count yields a different source text, and so a
// different program. The order is fixed: #version has to be the first line, and the defines have
// to precede the body whose #if lines test them.
std::string mesh_fragment_source(std::uint32_t features, int light_count) {
  std::string src = "#version 300 es\n";
  // LIT also decides what alpha and brightness mean. With it alpha starts from u_color alone and
  // the result is tone mapped (1.0 comes out as 0.6 + 0.4 * 0.4 / 0.8 = 0.8); without it vertex
  // and texture alpha count and colours are not compressed.
  if (features & kFeatureLit) src += "#define LIT\n";
  if (features & kFeatureTextured) src += "#define TEXTURED\n";
  // Emission is added after the lighting, so shadow and night leave it at full strength, but
  // before tone mapping.
  if (features & kFeatureEmission) src += "#define EMISSION\n";
  // The shadow test is called only inside the LIT block, so without LIT this define changes no
  // pixel.
  if (features & kFeatureShadows) src += "#define SHADOWS\n";
  // Fog is mixed in last, after tone mapping, so distant surfaces end at exactly u_fog_color. With
  // u_fog.x = 100 and u_fog.y = 300, a point 200 away is half fogged.
  if (features & kFeatureFog) src += "#define FOG\n";
  // Also needs LIT. The shine is vertex alpha times u_gloss, so vertices with alpha 0 get no
  // highlight or reflection even in a glossy program.
  if (features & kFeatureGloss) src += "#define GLOSS\n";
  // Defined even when 0, because the body tests it with #if; 0 removes the light arrays, which
  // GLSL does not allow to be empty. Otherwise it is both array length and loop bound, so all that
  // many lights are read for each pixel. Light fades by squared distance: at half its range, (1 -
  // 0.25) squared = 0.5625 remains.
  src += "#define LIGHT_COUNT " + std::to_string(light_count) + "\n";
  return src + kMeshFragBody;
}

// Built on the first call and shared by later ones, so the reference stays valid until the program
// shuts down.
const std::vector<ShaderSource>& shader_sources() {
  // Static, and made before the list, so that the c_str() pointers handed to it stay valid as long
  // as the list does.
  static const std::string all = mesh_fragment_source(kFeatureAll, 8);
  static const std::string none = mesh_fragment_source(0, 0);
  static const std::vector<ShaderSource> sources = {
      {"mesh.vert", "vert", kMeshVert},
      {"mesh_all.frag", "frag", all.c_str()},
      {"mesh_plain.frag", "frag", none.c_str()},
      {"shadow.vert", "vert", kShadowVert},
      {"shadow.frag", "frag", kShadowFrag},
      {"sky.vert", "vert", kSkyVert},
      {"sky.frag", "frag", kSkyFrag},
      {"overlay.vert", "vert", kOverlayVert},
      {"overlay.frag", "frag", kOverlayFrag},
      {"edge.vert", "vert", kEdgeVert},
      {"edge.frag", "frag", kEdgeFrag},
  };
  return sources;
}

}  // namespace engine
