/*
 * Turns the preferences store's save status into a line for the player and mirrors it onto a label
 * and a banner, touching each only when it differs.
 */
#include "game/progress/save_notice.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"

namespace game {

std::string_view save_notice_text(engine::PrefsSaving saving) {
  switch (saving) {
    case engine::PrefsSaving::to_disk:
    case engine::PrefsSaving::in_memory: return {};
    case engine::PrefsSaving::second_copy: return "Another copy of the game is running: nothing here is saved";
    case engine::PrefsSaving::disk_full: return "The disk is full: changes are not saved";
    case engine::PrefsSaving::read_only:
    case engine::PrefsSaving::cannot_write: return "The save cannot be written: changes are not saved";
  }
  return {};
}

void SaveNotice::refresh() {
  const engine::PrefsStore* store = engine().get<engine::PrefsStore>();
  const std::string_view text = store ? save_notice_text(store->save_status()) : std::string_view();
  if (label && label->text != text) label->text = std::string(text);
  // Equality here means a mismatch: active with nothing to say, or inactive with a message.
  // Without a store the text is empty, so an active banner is hidden.
  if (banner && banner->active_self() == text.empty()) banner->set_active(!text.empty());
}

}  // namespace game
