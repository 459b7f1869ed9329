#pragma once
// An on/off switch: a tap flips is_on; `checkmark` (if set) is active exactly while on.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class SceneObject;

class Toggle : public Selectable {
 public:
  SceneObject* checkmark = nullptr;
  UiEvent<bool> on_value_changed;

  bool is_on() const { return on_; }
  void set_is_on(bool on);  // notifies when it changes
  void set_is_on_without_notify(bool on);
  void click() { set_is_on(!on_); }

  void on_enable() override;
  void on_start() override;  // the checkmark may be wired after the toggle was added

 protected:
  void released(const PointerEvent&, bool inside) override;

 private:
  void show();
  bool on_ = false;
};

}  // namespace engine
