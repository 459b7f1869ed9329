#pragma once
// Reads the settings from the store when its scene opens and puts the sound and graphics ones into
// effect (and, where the scene asks for it, the control scheme). The settings panel calls
// `changed` after every edit, which saves and applies again. One per scene, on any object.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "game/settings/GameSettings.h"

namespace game {

class SettingsApplier : public engine::Component {
 public:
  // The menu passes true: each visit to the menu starts from the stored scheme, while a level's
  // cycle button moves the scheme on for the rest of the visit without storing it.
  explicit SettingsApplier(bool apply_scheme = false) : apply_scheme_(apply_scheme) {}

  const GameSettings& settings() const { return settings_; }
  // Stores `next`, applies it and remembers it as the current settings; then tells the listeners
  // (the level's driving aids follow a change made in the pause menu).
  void changed(const GameSettings& next);
  std::vector<std::function<void(const GameSettings&)>> on_changed;

  void on_create() override;

 private:
  GameSettings settings_;
  bool apply_scheme_ = false;
};

}  // namespace game
