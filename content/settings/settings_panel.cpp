/*
 * Puts the settings applier and the menu music on one new scene object, then passes the applier on
 * so that the screen's logic joins them there. The music's result is not checked, so the screen is
 * built without audio too.
 */
#include "content/settings/settings_panel.h"

#include "content/settings/menu_music.h"
#include "content/settings/settings_screen.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/settings/SettingsApplier.h"

namespace content {

game::SettingsPanel& build_settings_panel(engine::SceneObject& canvas_root, engine::SceneObject* chooser_parent) {
  engine::SceneObject& holder = canvas_root.scene().create_object("Settings");
  auto& applier = holder.add_component<game::SettingsApplier>(true);
  start_menu_music(holder);
  SettingsScreenOptions options;
  options.chooser_parent = chooser_parent;
  return build_settings_screen(canvas_root, applier, options);
}

}  // namespace content
