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

// One copy at a time; a request meanwhile runs once more after it. Held frames wait by pausing the
// page's frame loop until the copy is in IndexedDB.
// The formatter would break the JavaScript inside.
// clang-format off
EM_JS(void, sync_to_indexeddb, (int hold_frames), {
  var s = Module.parvelloStorage || (Module.parvelloStorage = { busy: false, again: false, held: false, copies: 0 });
  if (Module.parvelloStorageRefused) return;
  if (hold_frames && !s.held && Browser.mainLoop.func) {
    Browser.mainLoop.pause();
    s.held = true;
  }
  if (s.busy) {
    s.again = true;
    return;
  }
  s.busy = true;
  var run = function () {
    FS.syncfs(false, function (err) {
      if (err && !Module.parvelloStorageRefused) {
        Module.parvelloStorageRefused = String(err && err.message || err);
        console.warn('prefs: the browser refused to keep the progress (' + Module.parvelloStorageRefused +
                     '); progress is kept in memory for this run');
      }
      if (s.again && !Module.parvelloStorageRefused) {
        s.again = false;
        run();
        return;
      }
      s.busy = false;
      s.again = false;
      s.copies++;
      if (s.held) {
        s.held = false;
        if (Browser.mainLoop.func) Browser.mainLoop.resume();
      }
    });
  };
  run();
});
// clang-format on

}  // namespace

std::string storage_refusal() {
  char* text = refusal_text();
  std::string why = text;
  std::free(text);
  return why;
}

void persist_storage(bool hold_frames) { sync_to_indexeddb(hold_frames ? 1 : 0); }

}  // namespace engine
