/*
 * Loads the stored settings when the component is created, and takes each edited copy through
 * saving, applying and notifying, in that order.
 */
#include "game/settings/SettingsApplier.h"

#include "game/progress/SaveData.h"
#include "game/settings/settings_apply.h"

namespace game {

void SettingsApplier::on_create() {
  settings_ = load_game_settings(SaveData::store());
  apply_engine_settings(engine(), settings_);
  if (apply_scheme_) apply_control_scheme(settings_);
}

void SettingsApplier::changed(const GameSettings& next) {
  // Compared before `settings_` is overwritten. An edit that leaves the scheme alone must not
  // reset one switched during play.
  const bool scheme_changed = next.control_scheme != settings_.control_scheme;
  settings_ = next;
  save_game_settings(SaveData::store(), settings_);
  apply_engine_settings(engine(), settings_);
  if (scheme_changed) apply_control_scheme(settings_);
  for (const auto& listener : on_changed) listener(settings_);
}

}  // namespace game
