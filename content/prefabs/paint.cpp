#include "content/prefabs/paint.h"

#include "engine/render/mesh_renderer.h"

namespace content {

std::shared_ptr<engine::Material> lit(const std::string& name, glm::vec3 colour) {
  auto m = std::make_shared<engine::Material>(name);
  m->set_color(glm::vec4(colour, 1.0f));
  return m;
}

std::shared_ptr<engine::Material> glow(const std::string& name, glm::vec3 colour) {
  auto m = std::make_shared<engine::Material>(name, engine::ShaderKind::unlit);
  m->blend = engine::BlendMode::additive;
  m->set_color(glm::vec4(colour, 1.0f));
  return m;
}

engine::SceneObject& add_part(engine::SceneObject& parent, const std::string& name, engine::Mesh mesh,
                              std::shared_ptr<engine::Material> material, glm::vec3 local_position,
                              bool is_static) {
  engine::SceneObject& o = parent.create_child(name);
  o.transform().local_position = local_position;
  auto& r = o.add_component<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(mesh)), std::move(material),
                                                  is_static);
  r.cast_shadows = !is_static || local_position.y > 0.5f;
  return o;
}

}  // namespace content
