// The garage: browsing the vehicles, buying and selecting one, and the first-run hint chain.
#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/text.h"
#include "game/garage/Customs.h"
#include "game/menu/MainMenu.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"

namespace game {

namespace {
void show(const engine::Ref<engine::SceneObject>& o, bool active) {
  if (o) o->set_active(active);
}
// A negative index has to be caught before the cast, which would turn -1 into a huge unsigned
// value.
void show_child(const engine::Ref<engine::SceneObject>& parent, int index, bool active) {
  if (!parent || index < 0) return;
  if (auto* c = parent->child(static_cast<std::size_t>(index))) c->set_active(active);
}
void show_all(const std::vector<engine::Ref<engine::SceneObject>>& list, std::size_t count, bool active) {
  for (std::size_t i = 0; i < count && i < list.size(); ++i) show(list[i], active);
}
// An index without an entry in the price list gives 0 instead of reading out of bounds.
int price_of(const std::vector<int>& prices, int index) {
  return index >= 0 && index < static_cast<int>(prices.size()) ? prices[static_cast<std::size_t>(index)] : 0;
}
}  // namespace

// Acts on the current Vehicle_index, so call it before changing the index, or the old model and
// card stay visible.
void MainMenu::hide_vehicle() {
  show_child(_vehicles, SaveData::Vehicle_index, false);
  show_child(specifications, SaveData::Vehicle_index, false);
}

int MainMenu::vehicle_count() const { return _vehicles ? static_cast<int>(_vehicles->child_count()) : 0; }

void MainMenu::show_vehicle() {
  const int count = vehicle_count();
  // Brings back an index that _load_vehicle stepped past either end: with 5 vehicles, 5 becomes 4
  // and -1 becomes 0. The inner max keeps the upper bound from falling below the lower one when
  // there are no vehicles, which std::clamp does not allow.
  SaveData::Vehicle_index = std::clamp(SaveData::Vehicle_index, 0, std::max(0, count - 1));
  const int index = SaveData::Vehicle_index;
  show(next, index < count - 1);
  show(prev, index > 0);
  show_child(specifications, index, true);
  show_child(_vehicles, index, true);
  if (SaveData::VEHICLE() == 1) {
    // Browsing to an owned vehicle already selects it; one not owned is only previewed.
    SaveData::set_Vehicle_Selected(index);
    show(buy_button, false);
    show(select_button, true);
  } else {
    show(buy_button, true);
    if (buy_button && buy_button->child(0) && buy_button->child(0)->child(0)) {
      if (auto* label = buy_button->child(0)->child(0)->get_component<engine::Text>()) {
        label->text = std::to_string(price_of(VehicleCurrency, index));
      }
    }
    show(select_button, false);
  }
  start_customs_init();
}

// Called at the end of show_vehicle, when the index is already in range, so the shop starts from
// the vehicle now shown.
void MainMenu::start_customs_init() {
  if (auto* customs = object().get_component<Customs>()) start_sequence(customs->init());
}

// Any name other than the two tested redraws the same vehicle. The step is unchecked here because
// show_vehicle clamps it.
void MainMenu::_load_vehicle(const std::string& name) {
  hide_vehicle();
  if (name == "next") ++SaveData::Vehicle_index;
  if (name == "prev") --SaveData::Vehicle_index;
  show_vehicle();
  play_click();
}

void MainMenu::BUY() {
  if (SaveData::tutorial() == 0) {
    show_all(buy_tutorial, 2, false);
    show_all(customize_tutorial, 2, true);
    show(select_button, true);
    play_click();
    return;
  }
  // Already owned (a second tap, or a stale button): nothing to charge.
  if (SaveData::VEHICLE() == 1) {
    show(buy_button, false);
    show(select_button, true);
    return;
  }
  const int price = price_of(VehicleCurrency, SaveData::Vehicle_index);
  if (SaveData::Coins() < price) {
    show(lock_Panel, true);
    return;
  }
  show(buy_button, false);
  show(select_button, true);
  // Ownership and selection are written without a commit of their own; the coin write then saves
  // all three in one durable write, so a kill leaves either the old state or the new one. The car
  // shows as owned from this frame's picture on, so the write is on disk before it is drawn.
  engine::PrefsStore& prefs = SaveData::store();
  prefs.set_int(pref_keys::vehicle_owned(SaveData::Vehicle_index), 1);
  prefs.set_int(pref_keys::default_vehicle, SaveData::Vehicle_index);
  SaveData::set_Coins(SaveData::Coins() - price);
  SaveData::wait_until_saved();
}

// The hints advance from BUY through this method and SubCustomTutorial to ItemSelectTutorial, each
// hiding the previous set and showing the next.
void MainMenu::CustomTutorial() {
  if (SaveData::tutorial() != 0) return;
  show_all(customize_tutorial, 2, false);
  show_all(subCustom_Tutorial, 2, true);
}

void MainMenu::SubCustomTutorial() {
  if (SaveData::tutorial() != 0) return;
  show_all(subCustom_Tutorial, 2, false);
  // Three hints here, so ItemSelectTutorial has to hide three as well.
  show_all(itemSelect_Tutorial, 3, true);
}

void MainMenu::ItemSelectTutorial() {
  if (SaveData::tutorial() != 0) return;
  show_all(itemSelect_Tutorial, 3, false);
  show_all(itemBuy_Tutorial, 2, true);
}

}  // namespace game
