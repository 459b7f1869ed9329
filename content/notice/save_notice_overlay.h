#pragma once
// The notice that progress is not being saved (game::SaveNotice), built once at start-up in the
// persistent scene so it stays on every screen: display only (taps go through it), above every canvas.
namespace engine {
class Engine;
}

namespace content {

void build_save_notice(engine::Engine& engine);

}  // namespace content
