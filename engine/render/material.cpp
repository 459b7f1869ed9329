/*
 * Keeps named floats, colours, textures and keywords in maps and mirrors the ones the shaders read
 * into a typed struct. Each setter stores its value and then has resolve() rebuild that whole
 * struct, so the maps are the source and the struct is derived. Getters by name read the maps and
 * hand back a fallback for an unset name.
 */
#include "engine/render/material.h"

namespace engine {

// No resolve() here: with the maps empty it would give the same defaults fields_ already starts
// with.
Material::Material(std::string material_name, ShaderKind kind) : name(std::move(material_name)), shader(kind) {}

void Material::set_float(const std::string& property, float value) {
  floats_[property] = value;
  resolve();
}

float Material::get_float(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

bool Material::has_float(const std::string& property) const { return floats_.contains(property); }

void Material::set_color(const std::string& property, glm::vec4 value) {
  colors_[property] = value;
  resolve();
}

glm::vec4 Material::get_color(const std::string& property, glm::vec4 fallback) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? fallback : it->second;
}

void Material::set_texture(const std::string& property, std::shared_ptr<const Image2D> image) {
  if (image) {
    textures_[property] = std::move(image);
  } else {
    // A null image removes the entry, so get_texture() returns nullptr as for a name never set.
    textures_.erase(property);
  }
  resolve();
}

std::shared_ptr<const Image2D> Material::get_texture(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::enable_keyword(const std::string& keyword) {
  if (keywords_.insert(keyword).second) resolve();
}

void Material::disable_keyword(const std::string& keyword) {
  if (keywords_.erase(keyword) > 0) resolve();
}

bool Material::is_keyword_enabled(const std::string& keyword) const { return keywords_.contains(keyword); }

std::shared_ptr<Material> Material::clone() const {
  auto copy = std::make_shared<Material>(name, shader);
  copy->blend = blend;
  copy->double_sided = double_sided;
  copy->render_queue = render_queue;
  copy->floats_ = floats_;
  copy->colors_ = colors_;
  copy->textures_ = textures_;
  copy->keywords_ = keywords_;
  // Copying the resolved fields along with the maps they came from saves a resolve(); the images
  // themselves stay shared.
  copy->fields_ = fields_;
  return copy;
}

void Material::resolve() {
  // Fallbacks for colours, exposure and gloss come from the struct's own initialisers: with
  // "_Exposure" unset, fields().exposure is 1 while get_float("_Exposure") gives 0.
  const MaterialFields defaults;
  fields_.color = get_color("_Color", defaults.color);
  fields_.main_texture = get_texture("_MainTex");
  fields_.emission = is_keyword_enabled("_EMISSION");
  fields_.emission_color = get_color("_EmissionColor", defaults.emission_color);
  fields_.emission_map = get_texture("_EmissionMap");
  fields_.sky_zenith = glm::vec3(get_color("_SkyTint", glm::vec4(defaults.sky_zenith, 1.0f)));
  fields_.sky_horizon = glm::vec3(get_color("_HorizonColor", glm::vec4(defaults.sky_horizon, 1.0f)));
  fields_.sky_ground = glm::vec3(get_color("_GroundColor", glm::vec4(defaults.sky_ground, 1.0f)));
  fields_.exposure = get_float("_Exposure", defaults.exposure);
  fields_.glossiness = get_float("_Glossiness", defaults.glossiness);
  fields_.night_only = get_float("_NightOnly", 0.0f) > 0.5f;
}

}  // namespace engine
