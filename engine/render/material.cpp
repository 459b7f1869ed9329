#include "engine/render/material.h"

namespace engine {

Material::Material(std::string material_name, ShaderKind kind) : name(std::move(material_name)), shader(kind) {}

void Material::set_float(const std::string& property, float value) {
  floats_[property] = value;
  ++version_;
}

float Material::get_float(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

bool Material::has_float(const std::string& property) const { return floats_.contains(property); }

void Material::set_color(const std::string& property, glm::vec4 value) {
  colors_[property] = value;
  ++version_;
}

glm::vec4 Material::get_color(const std::string& property, glm::vec4 fallback) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? fallback : it->second;
}

void Material::set_texture(const std::string& property, std::shared_ptr<const Image2D> image) {
  if (image) {
    textures_[property] = std::move(image);
  } else {
    textures_.erase(property);
  }
  ++version_;
}

std::shared_ptr<const Image2D> Material::get_texture(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::enable_keyword(const std::string& keyword) {
  if (keywords_.insert(keyword).second) ++version_;
}

void Material::disable_keyword(const std::string& keyword) {
  if (keywords_.erase(keyword) > 0) ++version_;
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
  return copy;
}

}  // namespace engine
