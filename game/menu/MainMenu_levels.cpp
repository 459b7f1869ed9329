// The level grid and the start of a level.
#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/ads/_ads_manager.h"
#include "game/ads/interstitial_show.h"
#include "game/menu/MainMenu.h"
#include "game/menu/level_grid_text.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"

namespace game {

namespace {
// Button layout: child 2 the lock badge; child 3 holds the star slots 0..2 and the number label 3.
constexpr std::size_t kLockBadge = 2;
constexpr std::size_t kHolder = 3;
constexpr std::size_t kNumberLabel = 3;
}  // namespace

void MainMenu::UnlockLevels() {
  if (!level_panel) return;
  const std::size_t buttons = level_panel->child_count();
  for (std::size_t i = 0; i < buttons; ++i) {
    engine::SceneObject* button = level_panel->child(i);
    const int number = static_cast<int>(i) + 1;
    if (auto* holder = button->child(kHolder)) {
      if (auto* label_object = holder->child(kNumberLabel)) {
        if (auto* label = label_object->get_component<engine::Text>()) label->text = std::to_string(number);
      }
    }
    button->name = std::to_string(number);
    // Each button carries its own number, so the level started is the one tapped whatever holds
    // the UI selection at that moment.
    if (auto* control = button->get_component<engine::Button>())
      control->on_click.add([this, number] { _load_level(number); });
  }

  // A stored count outside the game's levels (an edited save) is read as the nearest real one.
  const int completed = std::clamp(SaveData::level(), 0, std::max(TotalLevels, 0));
  const auto* prefs = &SaveData::store();
  for (int i = 0; i <= completed && i < static_cast<int>(buttons); ++i) {
    engine::SceneObject* button = level_panel->child(static_cast<std::size_t>(i));
    if (auto* control = button->get_component<engine::Button>()) control->interactable = true;
    const int stars = prefs->get_int(pref_keys::levelStar(i + 1));
    if (auto* holder = button->child(kHolder)) {
      for (std::size_t k = 0; k < 3; ++k) {
        engine::SceneObject* slot = holder->child(k);
        if (slot && slot->child(0)) slot->child(0)->set_active(stars > static_cast<int>(k));
      }
    }
    if (auto* lock = button->child(kLockBadge)) lock->set_active(false);
  }

  if (engine::SceneObject* viewport = level_panel->parent()) {
    if (auto* scroll = viewport->get_component<engine::ScrollView>()) {
      scroll->set_vertical_normalized_position(grid_scroll_position(completed, TotalLevels));
    }
  }
  if (completionText) completionText->text = completion_text(completed, TotalLevels);
}

void MainMenu::_load_level(int level) {
  // A second tap while the first one's scene change is pending would only repeat it.
  if (level_chosen_) return;
  level_chosen_ = true;
  SaveData::_current_level_selected = level;
  if (level_panel && level_panel->parent() && level_panel->parent()->parent()) {
    level_panel->parent()->parent()->set_active(false);
  }
  if (loading_panel) loading_panel->set_active(true);
  _change_scene();
  // The scene change is already scheduled; the ad, when there is one, shows over the wait.
  show_interstitial(_ads_manager::Instance(engine()));
}

}  // namespace game
