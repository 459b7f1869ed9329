#include "content/notice/save_notice_overlay.h"

#include "content/ui/theme.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_build.h"
#include "game/progress/save_notice.h"

namespace content {
namespace {
// Above the menus, the HUD and the ads (test ads draw at 10000): the notice must stay readable on
// every screen.
constexpr int kNoticeSortOrder = 20000;
}  // namespace

void build_save_notice(engine::Engine& engine) {
  engine::Canvas& canvas = engine::make_canvas(engine.persistent_scene(), "SaveNoticeCanvas", kNoticeSortOrder);
  canvas.blocks_input = false;
  engine::SceneObject& root = canvas.object();
  // A slim strip along the bottom right edge, under the screens' bottom rows of buttons and the
  // on-screen pedals, in the one corner no banner of the game uses (they go top, bottom, top left
  // and bottom left); the top centre holds the level card.
  engine::Image& strip = engine::make_image(root, "SaveNotice", {1.0f, 1.0f}, {468.0f, 24.0f}, {-8.0f, -3.0f},
                                            colour::kRed, engine::ImageShape::rounded_rect);
  strip.raycast_target = false;
  engine::Text& text =
      engine::make_text(strip.object(), "Text", {0.5f, 0.5f}, {456.0f, 22.0f}, {0.0f, 0.0f}, "", font::kSmall);
  text.word_wrap = false;
  text.best_fit = true;
  text.color = colour::kWhite;
  game::SaveNotice& notice = root.add_component<game::SaveNotice>();
  notice.banner = &strip.object();
  notice.label = &text;
  strip.object().set_active(false);
}

}  // namespace content
