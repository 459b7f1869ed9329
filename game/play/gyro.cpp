/*
 * Runs a light bar's flashing and its siren sound as one sequence, Siren(), that goes on while
 * isSiren holds. on_enable starts it when a MainMenu exists, on_start when a GameManager does,
 * after reading the stored choice and giving the audio source its clip. The sequence turns the
 * lights and the sound off itself when it ends.
 */
#include "game/play/gyro.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "game/menu/MainMenu.h"
#include "game/play/GameManager.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"

namespace game {

engine::AudioSource& gyro::own_audio() {
  // Both on_enable and on_start come through here, so the source is added once, by whichever asks
  // first.
  if (!audio) {
    audio = &object().add_component<engine::AudioSource>();
    audio->bus = engine::AudioBus::siren;
  }
  return *audio;
}

void gyro::on_enable() {
  if (!MainMenu::instance) return;
  own_audio().loop = true;
  isSiren = true;
  start_sequence(Siren());
}

void gyro::on_start() {
  // The stored value is inverted: 0, which is also the result for a missing key, means the siren
  // is on.
  isSiren = SaveData::store().get_int(pref_keys::siren, 0) == 0;
  GameManager* gm = GameManager::_instance.get();
  if (!gm) return;
  gm->SirenScript = this;
  engine::AudioSource& source = own_audio();
  source.clip = gm->sirenClip;
  source.loop = true;
  source.spatial = true;
  show_siren_state(gm->SirenImage.get(), isSiren);
  start_sequence(Siren());
}

engine::Sequence gyro::Siren() {
  // Cloned on the first run only; later runs find material_ set and reuse the copy.
  if (!material_ && MainMat && MainMat->material()) {
    // Each bar flashes on its own copy, so one car's phase never shows on another.
    MainMat->set_material(MainMat->material()->clone());
    material_ = MainMat->material();
  }
  if (material_) material_->enable_keyword("_EMISSION");
  if (audio) audio->play();
  // The flag is tested once per red and blue pair, so clearing it can take up to a second to show,
  // and the sound plays on until then.
  while (isSiren) {
    if (material_) material_->set_texture("_EmissionMap", redTexture);
    if (redFlare) redFlare->set_active(true);
    if (blueFlare) blueFlare->set_active(false);
    co_await engine::wait_seconds(0.5f);
    if (material_) material_->set_texture("_EmissionMap", blueTexture);
    if (blueFlare) blueFlare->set_active(true);
    if (redFlare) redFlare->set_active(false);
    co_await engine::wait_seconds(0.5f);
  }
  if (material_) material_->disable_keyword("_EMISSION");
  if (blueFlare) blueFlare->set_active(false);
  if (redFlare) redFlare->set_active(false);
  if (audio) audio->stop();
}

void show_siren_state(engine::Image* icon, bool on) {
  if (!icon) return;
  icon->color = on ? glm::vec4(1, 0, 0, 1) : glm::vec4(1, 1, 1, 1);
  icon->shape = on ? engine::ImageShape::circle : engine::ImageShape::ring;
}

}  // namespace game
