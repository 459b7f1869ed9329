#include <emscripten.h>

#include <string_view>

#include "engine/prefs/store_owner.h"

namespace engine {
namespace {

// The folder the page keeps in IndexedDB; anything else lives in this tab's memory alone.
constexpr std::string_view kKeptFolder = "/persist/";

// Set by the page when another tab held the store's Web Lock as this one started.
EM_JS(int, page_lock_held_elsewhere, (), { return Module.parvelloStoreHeldElsewhere ? 1 : 0; });

}  // namespace

bool store_owned_elsewhere(const std::filesystem::path& file) {
  return file.string().rfind(kKeptFolder, 0) == 0 && page_lock_held_elsewhere() != 0;
}

}  // namespace engine
