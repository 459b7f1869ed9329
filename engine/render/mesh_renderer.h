#pragma once
// Draws a mesh with one material per sub-mesh at its object's world transform. Registers itself with
// the engine's Renderer while active and enabled (nothing happens when no Renderer is provided).
// Static renderers must not move, change mesh or change materials after their first drawn frame:
// the renderer merges them per material into a few large meshes; activating, deactivating or
// destroying one rebuilds the merge, and so does a new colour (or texture, or emission) on a
// material whose colour was merged into the vertices. Dynamic renderers that share a mesh and a material are drawn
// instanced.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material, bool is_static = false);

  std::shared_ptr<const Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;  // materials[i] draws sub-mesh i (last one repeats)
  bool cast_shadows = true;
  bool receive_shadows = true;

  // The first material (shared with every renderer that holds it).
  Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
  void set_material(std::shared_ptr<Material> m);
  Material* material_for(std::size_t submesh) const;

  bool is_static() const { return static_; }
  void set_static(bool s);  // takes effect at the next activation

  void on_enable() override;
  void on_disable() override;

 private:
  bool static_ = false;
};

}  // namespace engine
