#pragma once
// A material: a shader kind, a main colour and texture, and named float/colour/texture properties
// and keywords, as the game code addresses them ("_Exposure", "_EMISSION", "_EmissionMap",
// "_EmissionColor", "_Color", "_MainTex"). Materials are shared: MeshRenderers hold
// std::shared_ptr<Material>, so a change on one material shows on every renderer using it. To
// change one renderer only, give it its own copy (clone()). Every change resolves the named
// properties the shaders read into fields(), so drawing never looks a property up by name.
//
// Shaders:
//   lit    colour x texture x vertex colour, lit by the sun, ambient and point/spot lights, shadowed,
//          fogged; keyword "_EMISSION" adds "_EmissionColor" x "_EmissionMap" (white when unset)
//   unlit  colour x texture x vertex colour, fogged, no lighting (markers, arrows)
//   sky    vertical gradient "_SkyTint" (zenith), "_HorizonColor", "_GroundColor", multiplied by
//          "_Exposure" (1 by day, about 0.05 at night)
#include <map>
#include <memory>
#include <set>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/draw2d.h"

namespace engine {

enum class ShaderKind { lit, unlit, sky };
enum class BlendMode { opaque, alpha, additive };

// The properties the shaders read, as typed values.
struct MaterialFields {
  glm::vec4 color{1.0f};
  std::shared_ptr<const Image2D> main_texture;
  bool emission = false;
  glm::vec4 emission_color{1.0f};
  std::shared_ptr<const Image2D> emission_map;  // nullptr: white
  glm::vec3 sky_zenith{0.25f, 0.45f, 0.85f};
  glm::vec3 sky_horizon{0.75f, 0.85f, 0.95f};
  glm::vec3 sky_ground{0.35f, 0.33f, 0.3f};
  float exposure = 1.0f;
  float glossiness = 0.1f;  // "_Glossiness" 0..1: highlight size and sky reflection (lit)
  bool night_only = false;  // "_NightOnly" 1: fades in as the sky darkens (lamp pools, lit windows)
};

class Material {
 public:
  explicit Material(std::string name = "material", ShaderKind shader = ShaderKind::lit);

  std::string name;
  ShaderKind shader;
  BlendMode blend = BlendMode::opaque;
  bool double_sided = false;
  int render_queue = 0;  // within a blend group, lower draws first

  // Main colour ("_Color") and texture ("_MainTex").
  glm::vec4 color() const { return fields_.color; }
  void set_color(glm::vec4 c) { set_color("_Color", c); }
  const std::shared_ptr<const Image2D>& main_texture() const { return fields_.main_texture; }
  void set_main_texture(std::shared_ptr<const Image2D> image) { set_texture("_MainTex", std::move(image)); }

  void set_float(const std::string& property, float value);
  float get_float(const std::string& property, float fallback = 0.0f) const;
  bool has_float(const std::string& property) const;
  void set_color(const std::string& property, glm::vec4 value);
  glm::vec4 get_color(const std::string& property, glm::vec4 fallback = glm::vec4(0.0f)) const;
  void set_texture(const std::string& property, std::shared_ptr<const Image2D> image);
  std::shared_ptr<const Image2D> get_texture(const std::string& property) const;

  void enable_keyword(const std::string& keyword);
  void disable_keyword(const std::string& keyword);
  bool is_keyword_enabled(const std::string& keyword) const;
  bool emission_enabled() const { return fields_.emission; }

  const MaterialFields& fields() const { return fields_; }
  std::shared_ptr<Material> clone() const;

 private:
  void resolve();

  std::map<std::string, float> floats_;
  std::map<std::string, glm::vec4> colors_;
  std::map<std::string, std::shared_ptr<const Image2D>> textures_;
  std::set<std::string> keywords_;
  MaterialFields fields_;
};

}  // namespace engine
