#include <emscripten.h>

#include "engine/platform/share.h"

namespace engine {
namespace {

// The sheet answers later; a cancel or a refusal is only logged, as the player has seen the sheet.
// The formatter would break the JavaScript inside.
// clang-format off
EM_JS(int, web_share, (const char* text), {
  if (!navigator.share) return 0;
  navigator.share({ text: UTF8ToString(text) }).catch(function (e) { console.warn('share: ' + e.name); });
  return 1;
});
// clang-format on

}  // namespace

bool share_text(const std::string& text) { return web_share(text.c_str()) != 0; }

}  // namespace engine
