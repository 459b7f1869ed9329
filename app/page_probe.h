#pragma once
// In the browser, what the page's own scripts (and the browser tests) may ask the running game:
// Module.parvelloProbe.box(name) gives a UI element's box in CSS pixels (or null), text(name) its
// text, pref(key) a stored integer, scene() the active scene's name, focused() whether the game has
// focus. On the desktop it does nothing.
namespace app {

class Runtime;

void expose_to_page(Runtime& runtime);

}  // namespace app
