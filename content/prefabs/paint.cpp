/*
 * Makes the materials and simple drawn parts from which the prefabs are put together. Each call to
 * lit, glow or night_glow returns a new material, so a caller that wants several parts to share
 * one must keep the pointer and pass it on. light_pool_mesh builds a fan with a ring around it,
 * and add_part wraps a mesh in a child object with a renderer.
 */
#include "content/prefabs/paint.h"

#include <cmath>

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

std::shared_ptr<engine::Material> night_glow(const std::string& name, glm::vec3 colour) {
  // Starts from the additive glow and adds the night flag. Both sides are drawn so that open or
  // flat shapes show from either side.
  auto m = glow(name, colour);
  m->set_float("_NightOnly", 1.0f);
  m->double_sided = true;
  return m;
}

// A pool of lamp light on the ground: bright under the lamp, fading to nothing at `radius`.
engine::Mesh light_pool_mesh(float radius, glm::vec3 colour) {
  engine::Mesh m;
  constexpr int kSegments = 16;
  m.positions.emplace_back(0.0f);
  m.normals.emplace_back(0.0f, 1.0f, 0.0f);
  m.uvs.emplace_back(0.5f);
  m.colors.emplace_back(colour, 1.0f);
  // The inner ring lies at 55% of the radius with alpha 0.45 and the outer one has alpha 0: a 4 m
  // pool has its inner ring at 2.2 m.
  for (int ring = 1; ring <= 2; ++ring) {
    const float r = radius * (ring == 1 ? 0.55f : 1.0f);
    const float alpha = ring == 1 ? 0.45f : 0.0f;
    for (int i = 0; i < kSegments; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kSegments;
      m.positions.emplace_back(std::cos(a) * r, 0.0f, std::sin(a) * r);
      m.normals.emplace_back(0.0f, 1.0f, 0.0f);
      m.uvs.emplace_back(0.5f);
      m.colors.emplace_back(colour, alpha);
    }
  }
  for (std::uint32_t i = 0; i < kSegments; ++i) {
    // Vertex 0 is the centre, 1 to 16 the inner ring and 17 to 32 the outer. The modulo closes the
    // circle: i = 15 gives a = 16, b = 1, c = 32 and d = 17.
    const std::uint32_t a = 1 + i, b = 1 + (i + 1) % kSegments;
    // Wound to face up (+y), seen from above.
    m.indices.insert(m.indices.end(), {0, b, a});
    const std::uint32_t c = a + kSegments, d = b + kSegments;
    m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
  }
  return m;
}

engine::SceneObject& add_part(engine::SceneObject& parent, const std::string& name, engine::Mesh mesh,
                              std::shared_ptr<engine::Material> material, glm::vec3 local_position, bool is_static) {
  engine::SceneObject& o = parent.create_child(name);
  o.transform().local_position = local_position;
  auto& r = o.add_component<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(mesh)), std::move(material),
                                                  is_static);
  // Static parts cast a shadow when their origin is more than 0.5 m above the parent's; the extent
  // of the mesh is not looked at. Moving parts start with shadows on.
  r.cast_shadows = !is_static || local_position.y > 0.5f;
  return o;
}

}  // namespace content
