#pragma once
// A push button: on_press when a touch goes down on it, on_release when that touch lifts, and
// on_click (after click_sound) when it lifts still inside the button. A non-interactable button
// ignores touches and shows disabled_tint.
#include <functional>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable {
 public:
  Button() = default;
  explicit Button(std::function<void()> click) { on_click.add(std::move(click)); }

  UiEvent<> on_click;
  UiEvent<> on_press;
  UiEvent<> on_release;
  std::function<void()> click_sound;  // e.g. play the click clip on the menu's audio source

  // What a completed tap does (also used by the scenario runner's tap).
  void click();

 protected:
  void pressed(const PointerEvent&) override;
  void released(const PointerEvent&, bool inside) override;
};

}  // namespace engine
