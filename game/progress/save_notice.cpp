#include "game/progress/save_notice.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_build.h"

namespace game {
namespace {
// Above the menus, the HUD and full-screen ads: the notice must stay readable on every screen.
constexpr int kNoticeSortOrder = 1000;
}  // namespace

std::string_view save_notice_text(engine::PrefsSaving saving) {
  switch (saving) {
    case engine::PrefsSaving::to_disk:
    case engine::PrefsSaving::in_memory:
      return {};
    case engine::PrefsSaving::second_copy:
      return "Another copy of the game is running: changes here will not be saved";
    case engine::PrefsSaving::disk_full:
      return "The disk is full: changes made now will not be saved";
    case engine::PrefsSaving::read_only:
    case engine::PrefsSaving::cannot_write:
      return "Progress cannot be saved here: changes made now will not be saved";
  }
  return {};
}

void SaveNotice::refresh() {
  const engine::PrefsStore* store = engine().get<engine::PrefsStore>();
  const std::string_view text = store ? save_notice_text(store->saving()) : std::string_view();
  if (label && label->text != text) label->text = std::string(text);
  if (banner && banner->active_self() == text.empty()) banner->set_active(!text.empty());
}

void build_save_notice(engine::Engine& engine) {
  engine::Canvas& canvas = engine::make_canvas(engine.persistent_scene(), "SaveNoticeCanvas", kNoticeSortOrder);
  canvas.blocks_input = false;
  engine::SceneObject& root = canvas.object();
  // Top centre, under the top banner's 50 px and between the corner counters and switches.
  engine::Image& strip = engine::make_image(root, "SaveNotice", {0.5f, 0.0f}, {720.0f, 32.0f}, {0.0f, 56.0f},
                                            {0.55f, 0.08f, 0.06f, 0.9f}, engine::ImageShape::rounded_rect);
  strip.raycast_target = false;
  engine::Text& text = engine::make_text(strip.object(), "Text", {0.5f, 0.5f}, {700.0f, 30.0f}, {0.0f, 0.0f}, "", 18.0f);
  text.word_wrap = false;
  text.best_fit = true;
  text.color = {1.0f, 1.0f, 1.0f, 1.0f};
  SaveNotice& notice = root.add_component<SaveNotice>();
  notice.banner = &strip.object();
  notice.label = &text;
  strip.object().set_active(false);
}

}  // namespace game
