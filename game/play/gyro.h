#pragma once
// The police light bar on a car model: flashes red and blue by swapping the emission map of the
// bar's material and two flare objects, and plays the siren in a loop. In the gameplay scene it
// registers with GameManager (which owns the HUD switch) and starts from the stored "siren"
// choice; in the menu it always flashes, silently.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace engine {
class MeshRenderer;
class Material;
class SceneObject;
class AudioSource;
struct Image2D;
class Image;
}  // namespace engine

namespace game {

class gyro : public engine::Component {
 public:
  bool isSiren = false;
  engine::MeshRenderer* MainMat = nullptr;
  std::shared_ptr<const engine::Image2D> blueTexture;
  std::shared_ptr<const engine::Image2D> redTexture;
  engine::SceneObject* blueFlare = nullptr;
  engine::SceneObject* redFlare = nullptr;
  // Created by the bar on its own object.
  engine::AudioSource* audio = nullptr;

  engine::Sequence Siren();

  void on_enable() override;
  void on_start() override;

 private:
  engine::AudioSource& own_audio();
  engine::Material* material_ = nullptr;
};

// The HUD's siren icon for the siren's state: a lit red lamp while it is on, a white ring (a lamp
// gone out) while it is off, so the button reads in both states without its label changing.
void show_siren_state(engine::Image* icon, bool on);

}  // namespace game
