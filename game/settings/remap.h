#pragma once
// Remapping one drive action: RemapCapture waits for the player's next key, pad button or pad
// axis. A pad axis counts only when it moves past a threshold away from where it rested when the
// wait began, so a stick or trigger that drifts (or rests off-centre, as worn sticks and some
// trigger drivers do) is not taken for a press.
#include <array>
#include <optional>
#include <string>

#include "engine/input/input.h"
#include "kit/input_bindings.h"

namespace game {

struct CapturedInput {
  enum class Kind { key, pad };
  Kind kind = Kind::key;
  engine::Key key = engine::Key::count;
  kit::PadBinding pad;
};

class RemapCapture {
 public:
  static constexpr float kAxisThreshold = 0.5f;

  // Starts waiting; the axes' resting values are read from `input` now.
  void begin(const engine::Input& input);
  void cancel() { waiting_ = false; }
  bool waiting() const { return waiting_; }
  // Call once a frame while waiting: the press that ends the wait, if this frame has one. Escape
  // (back) is never captured; it cancels the wait. Reserved keys and buttons are passed over.
  std::optional<CapturedInput> poll(const engine::Input& input);

 private:
  std::array<float, static_cast<int>(engine::PadAxis::count)> rest_{};
  bool pad_was_connected_ = false;
  bool waiting_ = false;
};

// Keys and pad buttons the game already gives a meaning (the level's desktop keys: Enter, P, H, L,
// M, C, Tab; Escape and F11; Q and E tilt the stand-in phone; the pad's B is back and Start pauses),
// which a drive action may not take.
bool is_reserved_key(engine::Key key);
bool is_reserved_pad_button(engine::PadButton button);

// Binds the captured input to `action` as its only key (or only pad binding) and takes it away
// from any other action that had it, so one press never drives two actions.
void assign_binding(kit::InputBindings& bindings, kit::DriveAction action, const CapturedInput& input);

// "W / Up", "Right trigger", "A" ...: what the settings panel shows for an action.
std::string key_binding_text(const kit::ActionBinding& binding);
std::string pad_binding_text(const kit::ActionBinding& binding);

}  // namespace game
