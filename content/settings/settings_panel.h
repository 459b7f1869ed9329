#pragma once
// The menu's settings screen (content/settings/settings_screen.h lists its widgets) with the reset of
// progress and, under `chooser_parent` (the main menu panel), the first-start control chooser; a
// root object "Settings" carries the scene's game::SettingsApplier (which applies the stored
// settings as the scene opens, the stored control scheme included), the game::SettingsPanel and the
// menu music (content/settings/menu_music.h, on the music bus).
namespace engine {
class SceneObject;
}
namespace game {
class SettingsPanel;
}

namespace content {

game::SettingsPanel& build_settings_panel(engine::SceneObject& canvas_root,
                                          engine::SceneObject* chooser_parent = nullptr);

}  // namespace content
