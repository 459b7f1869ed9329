#pragma once
// The notice shown on top of every screen while the player's progress is not being saved (a second
// running copy of the game, a full disk, a folder that cannot be written), so nobody plays a whole
// session believing it is kept. It follows the store each frame: a disk that fills up in the middle
// of a run shows the notice from that moment.
#include <string_view>

#include "engine/core/component.h"
#include "engine/prefs/prefs_store.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

// What the player is told; empty while progress is saved (or the store has no file by design).
std::string_view save_notice_text(engine::PrefsSaving saving);

class SaveNotice : public engine::Component {
 public:
  engine::SceneObject* banner = nullptr;  // shown while there is something to say
  engine::Text* label = nullptr;

  void on_start() override { refresh(); }
  void on_update() override { refresh(); }

 private:
  void refresh();
};

}  // namespace game
