#include <emscripten.h>

#include <cstdlib>

#include "engine/prefs/durable_storage.h"

namespace engine {
namespace {

// Module.parvelloStorageRefused is set by the page's start-up when IndexedDB could not be mounted.
// The formatter would break the JavaScript inside.
// clang-format off
EM_JS(char*, refusal_text, (), {
  var why = Module.parvelloStorageRefused ? String(Module.parvelloStorageRefused) : String();
  var size = lengthBytesUTF8(why) + 1;
  var out = _malloc(size);
  stringToUTF8(why, out, size);
  return out;
});
// clang-format on

// The copy itself is engine/prefs/web/storage_copy.js.
// The formatter would break the JavaScript inside.
// clang-format off
EM_JS(void, request_copy, (int hold_frames), { Module.parvelloStorage.request(hold_frames !== 0); });
// clang-format on

// The formatter would break the JavaScript inside.
// clang-format off
EM_JS(char*, copy_failure_text, (int* full), {
  var s = Module.parvelloStorage;
  if (!s.failure) return 0;
  HEAP32[full >> 2] = s.full ? 1 : 0;
  var size = lengthBytesUTF8(s.failure) + 1;
  var out = _malloc(size);
  stringToUTF8(s.failure, out, size);
  return out;
});
// clang-format on

}  // namespace

std::string storage_refusal() {
  char* text = refusal_text();
  std::string why = text;
  std::free(text);
  return why;
}

void persist_storage(bool hold_frames) { request_copy(hold_frames ? 1 : 0); }

std::optional<StorageCopyFailure> storage_copy_failure() {
  int full = 0;
  char* text = copy_failure_text(&full);
  if (!text) return std::nullopt;
  StorageCopyFailure failure{text, full != 0};
  std::free(text);
  return failure;
}

}  // namespace engine
