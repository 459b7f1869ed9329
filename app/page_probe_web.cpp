/*
 * Gives the page's JavaScript a read-only view of the running game. The exported C functions look
 * things up in the Runtime, and install_probe wraps them in Module.parvelloProbe, which passes the
 * runtime pointer along, copies names into the module's heap and turns window pixels into CSS
 * pixels. Strings travel as heap copies that the JavaScript side frees after reading. The pointer
 * is kept by the installed closures, so the Runtime must outlive the page's calls.
 */
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/page_probe.h"
#include "app/runtime.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_find.h"
#include "engine/ui/ui_rect.h"

namespace {

// The Runtime crosses into JavaScript and back as an untyped address, so the pointer passed in
// must be the one expose_to_page() handed over.
app::Runtime& runtime_at(void* runtime) { return *static_cast<app::Runtime*>(runtime); }

// A copy the page owns (and frees).
char* page_copy(const std::string& text) { return strdup(text.c_str()); }

}  // namespace

extern "C" {

// out must have room for four floats: left, top, right, bottom in window pixels. It is written
// only when 1 is returned; an unknown, hidden or rectless element gives 0.
EMSCRIPTEN_KEEPALIVE int parvello_probe_box(void* runtime, const char* name, float* out) {
  engine::Engine& eng = runtime_at(runtime).engine();
  engine::SceneObject* o = engine::find_element(eng, name);
  if (!o || !engine::is_visible(eng, *o)) return 0;
  const engine::UiRect* r = nullptr;
  // A control's own rect() comes first; the object's UiRect is the fallback for elements that are
  // no Selectable or whose rect() is null.
  if (const auto* s = o->get_component<engine::Selectable>()) r = s->rect();
  if (!r) r = o->get_component<engine::UiRect>();
  if (!r) return 0;
  const engine::UiBox& b = r->box_px();
  out[0] = b.min.x;
  out[1] = b.min.y;
  out[2] = b.max.x;
  out[3] = b.max.y;
  return 1;
}

EMSCRIPTEN_KEEPALIVE char* parvello_probe_text(void* runtime, const char* name) {
  // A name without text gives an empty string, so the caller cannot tell a missing element from an
  // empty label.
  return page_copy(engine::text_of(runtime_at(runtime).engine(), name).value_or(""));
}

EMSCRIPTEN_KEEPALIVE int parvello_probe_pref(void* runtime, const char* key) {
  // -1 stands for a key with no stored integer, so a stored -1 looks the same.
  return runtime_at(runtime).prefs().get_int(key, -1);
}

EMSCRIPTEN_KEEPALIVE double parvello_probe_frames(void* runtime) {
  return static_cast<double>(runtime_at(runtime).engine().time().frame_count);
}

// Every visible control's name and touch area (window pixels), one per line: "name x0 y0 x1 y1".
EMSCRIPTEN_KEEPALIVE char* parvello_probe_controls(void* runtime) {
  engine::Engine& eng = runtime_at(runtime).engine();
  const engine::Ui* ui = eng.get<engine::Ui>();
  std::string out;
  // Without a Ui the result is still an allocated empty string, since the caller frees whatever it
  // gets.
  if (!ui) return page_copy(out);
  eng.for_each_active_component([&](engine::Component& c) {
    auto* control = dynamic_cast<engine::Selectable*>(&c);
    if (!control || !control->active_and_enabled() || !engine::is_visible(eng, control->object())) return;
    const engine::UiRect* r = control->rect();
    if (!r) return;
    // The touch area comes from the Ui, so it may differ from the box that parvello_probe_box
    // reports for the same control.
    const engine::UiBox b = ui->touch_box(*r);
    out += control->object().name + " " + std::to_string(b.min.x) + " " + std::to_string(b.min.y) + " " +
           std::to_string(b.max.x) + " " + std::to_string(b.max.y) + "\n";
  });
  return page_copy(out);
}

EMSCRIPTEN_KEEPALIVE int parvello_probe_focused(void* runtime) {
  return runtime_at(runtime).engine().has_focus() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE char* parvello_probe_scene(void* runtime) {
  return page_copy(runtime_at(runtime).engine().active_scene().name());
}

}  // extern "C"

namespace app {
namespace {

// The formatter would break the JavaScript inside.
// clang-format off
EM_JS(void, install_probe, (void* runtime), {
  var dpr = function () { return window.devicePixelRatio || 1; };
  // Boxes are given in the page's CSS pixels: the canvas may be letterboxed.
  var origin = function () {
    var r = Module.canvas.getBoundingClientRect();
    return { x: r.left, y: r.top };
  };
  var withName = function (name, f) {
    // The extra byte holds the terminating zero; UTF-8 length is used because a name's byte count
    // can exceed its character count.
    var size = lengthBytesUTF8(name) + 1;
    var ptr = _malloc(size);
    stringToUTF8(name, ptr, size);
    var result = f(ptr);
    _free(ptr);
    return result;
  };
  var taken = function (ptr) {
    var text = UTF8ToString(ptr);
    _free(ptr);
    return text;
  };
  Module.parvelloProbe = {
    box: function (name) {
      // Sixteen bytes are four 4-byte floats. HEAPF32 is indexed in floats, hence out >> 2, and
      // the values are copied out before the block is freed.
      var out = _malloc(16);
      var found = withName(name, function (n) { return _parvello_probe_box(runtime, n, out); });
      var b = found ? { x0: HEAPF32[out >> 2], y0: HEAPF32[(out >> 2) + 1], x1: HEAPF32[(out >> 2) + 2],
                        y1: HEAPF32[(out >> 2) + 3] } : null;
      _free(out);
      if (!b) return null;
      // x and y are the centre, not a corner. With a ratio of 2 and the canvas at 10, edges 100
      // and 300 give x = 10 + 400 / 2 / 2 = 110 and width 100.
      var k = dpr(), at = origin();
      return { x: at.x + (b.x0 + b.x1) / 2 / k, y: at.y + (b.y0 + b.y1) / 2 / k, width: (b.x1 - b.x0) / k,
               height: (b.y1 - b.y0) / k };
    },
    text: function (name) {
      return withName(name, function (n) { return taken(_parvello_probe_text(runtime, n)); });
    },
    pref: function (key) {
      return withName(key, function (n) { return _parvello_probe_pref(runtime, n); });
    },
    scene: function () { return taken(_parvello_probe_scene(runtime)); },
    frames: function () { return _parvello_probe_frames(runtime); },
    // Every visible control's touch area in CSS pixels.
    controls: function () {
      var k = dpr(), at = origin();
      return taken(_parvello_probe_controls(runtime)).split('\n').filter(Boolean).map(function (line) {
        var f = line.split(' ');
        // The four numbers are taken from the end of the line because a name may itself hold
        // spaces: "Play Button 1 2 3 4" splits into six words, and the first two are joined back
        // into the name.
        var n = f.length;
        return { name: f.slice(0, n - 4).join(' '), x0: at.x + f[n - 4] / k, y0: at.y + f[n - 3] / k,
                 x1: at.x + f[n - 2] / k, y1: at.y + f[n - 1] / k };
      });
    },
    focused: function () { return _parvello_probe_focused(runtime) !== 0; }
  };
});
// clang-format on

}  // namespace

void expose_to_page(Runtime& runtime) { install_probe(&runtime); }

}  // namespace app
