#include "content/notice/save_notice_overlay.h"

#include "content/ui/theme.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_build.h"
#include "game/progress/save_notice.h"

namespace content {
namespace {
// Above the menus, the HUD and full-screen ads: the notice must stay readable on every screen.
constexpr int kNoticeSortOrder = 1000;
}  // namespace

void build_save_notice(engine::Engine& engine) {
  engine::Canvas& canvas = engine::make_canvas(engine.persistent_scene(), "SaveNoticeCanvas", kNoticeSortOrder);
  canvas.blocks_input = false;
  engine::SceneObject& root = canvas.object();
  // Top centre, under the top banner's 50 px and between the corner counters and switches.
  engine::Image& strip = engine::make_image(root, "SaveNotice", {0.5f, 0.0f}, {720.0f, 32.0f}, {0.0f, 56.0f},
                                            colour::kRed, engine::ImageShape::rounded_rect);
  strip.raycast_target = false;
  engine::Text& text =
      engine::make_text(strip.object(), "Text", {0.5f, 0.5f}, {700.0f, 30.0f}, {0.0f, 0.0f}, "", font::kSmall);
  text.word_wrap = false;
  text.best_fit = true;
  text.color = colour::kWhite;
  game::SaveNotice& notice = root.add_component<game::SaveNotice>();
  notice.banner = &strip.object();
  notice.label = &text;
  strip.object().set_active(false);
}

}  // namespace content
