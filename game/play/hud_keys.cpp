/*
 * Turns key presses into button clicks and GameManager calls, depending on whether the player is
 * driving. Each update first matches the on-screen controls to the overlays, then uses their
 * active state as the driving flag for focus navigation, Enter and the driving keys. With no
 * driving_controls set, the level counts as driving all the time.
 */
#include "game/play/hud_keys.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "game/play/GameManager.h"
#include "kit/vehicle_camera.h"

namespace game {

void HudKeys::on_start() {
  input_ = engine().get<engine::Input>();
  ui_ = engine().get<engine::Ui>();
}

void HudKeys::on_update() {
  if (driving_controls) {
    bool driving = false;
    // One visible overlay is enough; null entries are skipped, and an empty list hides the
    // controls.
    for (const engine::SceneObject* o : driving_overlays) driving = driving || (o && o->active_in_hierarchy());
    if (driving_controls->active_self() != driving) driving_controls->set_active(driving);
  }
  const engine::Input* input = input_;
  if (!input || !manager) return;
  // While driving the arrows steer; in a panel they move the focus, and Enter presses the focused
  // button once its ring shows (else the panel's main button).
  const bool driving_now = driving_controls ? driving_controls->active_self() : true;
  if (ui_) ui_->set_focus_navigation(!driving_now);
  if (input->key_pressed(engine::Key::enter) && !(ui_ && ui_->focus_shown())) {
    // At most one button is clicked per press. A panel whose button is hidden or not interactable
    // is passed over, so the next one behind it can take the key.
    for (const Primary& p : primaries) {
      if (p.panel && p.panel->active_in_hierarchy() && p.button && p.button->object().active_in_hierarchy() &&
          p.button->interactable) {
        p.button->click();
        break;
      }
    }
  }
  // Read again instead of reusing driving_now, so a change the click made to the controls already
  // counts for the keys below.
  const bool driving = driving_controls ? driving_controls->active_self() : true;
  if (!driving) return;
  if (input->key_pressed(engine::Key::p)) manager->_buttons("Pause");
  if (input->key_pressed(engine::Key::h) || input->key_pressed(engine::Key::l)) manager->HeadLights();
  if (input->key_pressed(engine::Key::m)) manager->Siren();
  if (input->key_pressed(engine::Key::c)) manager->Change_control();
  if (chase && input->key_pressed(engine::Key::tab)) chase->cycle_view();
}

}  // namespace game
