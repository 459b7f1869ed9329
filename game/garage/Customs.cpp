/*
 * Previews parts on the shown car, sells them for coins and eases the menu camera between its home
 * and a page's anchor. init loads the stored values into the sliders and lists, then runs the same
 * setters the player's input uses; those put a value on the car at once but store it only when the
 * part is owned. A purchase passes through buy twice, first to open the dialog and then to reach
 * confirm, which writes the part and takes the coins. Spoilers and rims share currentItem_ as the
 * item being looked at, so owned, price and confirm all depend on the last list choice.
 */
#include "game/garage/Customs.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/physics/configurable_joint.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/menu/MainMenu.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"
#include "kit/vehicle_controller.h"

namespace game {

namespace {
enum Wheel { FL = 0, FR = 1, RL = 2, RR = 3 };

void show(const engine::Ref<engine::SceneObject>& o, bool active) {
  if (o) o->set_active(active);
}
// Passes a null parent through as null, so nested lookups need a single check at the end.
engine::SceneObject* child(engine::SceneObject* o, std::size_t i) { return o ? o->child(i) : nullptr; }
// Normalised blend along the shorter way round.
glm::quat blend(const glm::quat& from, glm::quat to, float weight) {
  // A quaternion and its negative are the same rotation; a negative dot product means the blend
  // would take the long way, so one end is flipped.
  if (glm::dot(from, to) < 0.0f) to = -to;
  return glm::normalize(glm::lerp(from, to, weight));
}
// Buy buttons and the dialog: child 0 of child 0 is the price label.
void set_price_label(const engine::Ref<engine::SceneObject>& holder, const std::string& text) {
  if (auto* label_object = child(child(holder.get(), 0), 0)) {
    if (auto* label = label_object->get_component<engine::Text>()) label->text = text;
  }
}
// An index outside the list reads as price 0 instead of reading past the end.
int entry(const std::vector<int>& prices, int index) {
  return index >= 0 && index < static_cast<int>(prices.size()) ? prices[static_cast<std::size_t>(index)] : 0;
}
int vehicle() { return SaveData::Vehicle_index; }
// A stored item number outside the list (an edited save) falls back to the stock item 0.
int stored_item(const engine::Ref<engine::SceneObject>& list, int item) {
  // With five children, item 7 or -1 gives 0 and item 4 stays 4; a missing list counts as empty
  // and also gives 0.
  const int count = list ? static_cast<int>(list->child_count()) : 0;
  return item >= 0 && item < count ? item : 0;
}
}  // namespace

engine::SceneObject* Customs::shown_model() const {
  MainMenu* menu = MainMenu::instance.get();
  // The index has to be checked before the cast below, which would turn a negative number into a
  // huge one.
  if (!menu || !menu->_vehicles || SaveData::Vehicle_index < 0) return nullptr;
  return menu->_vehicles->child(static_cast<std::size_t>(SaveData::Vehicle_index));
}

kit::VehicleController* Customs::shown_controller() const {
  engine::SceneObject* model = shown_model();
  return model ? model->get_component_in_children<kit::VehicleController>(true) : nullptr;
}

void Customs::play(const engine::AudioClip* clip) const {
  if (MainMenu* menu = MainMenu::instance.get()) menu->play_once(clip);
}

engine::Sequence Customs::init() {
  co_await engine::wait_seconds(0.0015f);
  auto& prefs = SaveData::store();
  // Item 0 of both lists is recorded as owned the first time a vehicle is opened, so its stock
  // parts are never offered for sale.
  if (!prefs.has_key(pref_keys::spoiler_owned(vehicle(), 0))) prefs.set_int(pref_keys::spoiler_owned(vehicle(), 0), 1);
  if (!prefs.has_key(pref_keys::rim_owned(vehicle(), 0))) prefs.set_int(pref_keys::rim_owned(vehicle(), 0), 1);
  currentItem_ = 0;
  // The sliders are filled silently: a change notice would run the player's handlers, which also
  // dismiss the hints.
  if (FrontCambers)
    FrontCambers->set_value_without_notify(static_cast<float>(prefs.get_int(pref_keys::frontCamber(vehicle()))));
  if (RearCambers)
    RearCambers->set_value_without_notify(static_cast<float>(prefs.get_int(pref_keys::rearCamber(vehicle()))));
  float drop = prefs.get_float(pref_keys::dropLevel(vehicle()), pref_keys::kDropLevelDefault);
  if (!std::isfinite(drop)) drop = pref_keys::kDropLevelDefault;  // an edited save
  if (heightLevel) heightLevel->set_value_without_notify(drop);
  // These read the sliders, not the store, so the sliders must be filled first. Otherwise an owned
  // part's stored value would be overwritten by whatever the slider showed before.
  set_front_camber(false);
  set_rear_camber(false);
  set_drop_level(false);
  engine::SceneObject* model = shown_model();
  // Looked up again on each run because the shown vehicle may have changed; SetSpoiler below
  // switches the children of this object.
  Spoiler = model ? model->find_descendant("Spoilers") : nullptr;
  SetSpoiler(stored_item(SpoilerPanel, prefs.get_int(pref_keys::spoiler(vehicle()))));
  SetRim(stored_item(rimPanel, prefs.get_int(pref_keys::rim(vehicle()))));
  SetSensor();
}

void Customs::dismiss_slider_hints() {
  auto& prefs = SaveData::store();
  if (prefs.get_int(pref_keys::CustomsTutorial) != 0) return;
  show(FC_Tutorial, false);
  show(RC_Tutorial, false);
  show(Height_Tutorial, false);
  prefs.set_int(pref_keys::CustomsTutorial, 1);
}

// Both front wheels take the slider value whether or not the part is owned, which is what makes
// the preview. Only an owned part is stored, cut to a whole number: 3.7 on the slider is kept as
// 3. by_player is false when init calls this, so loading leaves the hints alone.
void Customs::set_front_camber(bool by_player) {
  const float value = FrontCambers ? FrontCambers->value() : 0.0f;
  if (auto* car = shown_controller()) car->wheels[FL].camber = car->wheels[FR].camber = value;
  if (owned(Part::front_camber)) {
    show(FrontCamberBuyButton, false);
    SaveData::store().set_int(pref_keys::frontCamber(vehicle()), static_cast<int>(value));
  } else {
    show(FrontCamberBuyButton, true);
    set_price_label(FrontCamberBuyButton, engine::current_culture().format_grouped(price(Part::front_camber)));
  }
  if (by_player) dismiss_slider_hints();
}

void Customs::set_rear_camber(bool by_player) {
  const float value = RearCambers ? RearCambers->value() : 0.0f;
  if (auto* car = shown_controller()) car->wheels[RL].camber = car->wheels[RR].camber = value;
  if (owned(Part::rear_camber)) {
    show(RearCamberBuyButton, false);
    SaveData::store().set_int(pref_keys::rearCamber(vehicle()), static_cast<int>(value));
  } else {
    show(RearCamberBuyButton, true);
    set_price_label(RearCamberBuyButton, engine::current_culture().format_grouped(price(Part::rear_camber)));
  }
  if (by_player) dismiss_slider_hints();
}

void Customs::set_drop_level(bool by_player) {
  const float value = heightLevel ? heightLevel->value() : -0.025f;
  if (engine::SceneObject* model = shown_model()) {
    if (auto* joint = model->get_component_in_children<engine::ConfigurableJoint>(true)) {
      // Ride height is changed by moving the joint's anchor along y only; x and z are set to zero.
      joint->connected_anchor = {0.0f, value, 0.0f};
    }
  }
  if (owned(Part::height)) {
    show(HeightBuyButton, false);
    SaveData::store().set_float(pref_keys::dropLevel(vehicle()), value);
  } else {
    show(HeightBuyButton, true);
    set_price_label(HeightBuyButton, engine::current_culture().format_grouped(price(Part::height)));
  }
  if (by_player) dismiss_slider_hints();
}

// Shared by spoilers and rims, which differ only in the key functions, prices and buy button
// passed in. Redraws each row as owned or priced, and value is the item being previewed.
void Customs::refresh_list(const ObjectRef& list, ItemKey owned_key, ChoiceKey choice_key,
                           const std::vector<int>& prices, int value, const ObjectRef& buy_button) {
  if (!list) return;
  auto& prefs = SaveData::store();
  for (std::size_t i = 0; i < list->child_count(); ++i) {
    engine::SceneObject* item = list->child(i);
    if (auto* button = item->get_component<engine::Button>()) button->interactable = true;
    // Row layout this relies on: child 0 of the item holds the price tag as its child 0 and the
    // owned mark as its child 1. mark_item_owned expects the same.
    engine::SceneObject* tag = child(child(item, 0), 0);
    engine::SceneObject* owned_mark = child(child(item, 0), 1);
    const int number = static_cast<int>(i);
    if (prefs.get_int(owned_key(vehicle(), number)) == 1) {
      if (tag) tag->set_active(false);
      if (owned_mark) owned_mark->set_active(true);
      // Only an owned item becomes the fitted choice; looking at an unowned one leaves the stored
      // choice as it was, so init can go back to it.
      if (number == value) prefs.set_int(choice_key(vehicle()), value);
    } else {
      if (tag) {
        tag->set_active(true);
        if (auto* label_object = child(tag, 0)) {
          if (auto* label = label_object->get_component<engine::Text>())
            label->text = engine::current_culture().format_grouped(entry(prices, number));
        }
      }
      if (owned_mark) owned_mark->set_active(false);
    }
  }
  // The previewed row cannot be pressed again; the loop above re-enables it on the next refresh. A
  // negative value is held at 0 before the cast to an unsigned index.
  if (auto* chosen = child(list.get(), static_cast<std::size_t>(std::max(value, 0)))) {
    if (auto* button = chosen->get_component<engine::Button>()) button->interactable = false;
  }
  show(buy_button, prefs.get_int(owned_key(vehicle(), value)) == 0);
  set_price_label(buy_button, engine::current_culture().format_grouped(entry(prices, value)));
}

void Customs::SetSpoiler(int value) {
  refresh_list(SpoilerPanel, pref_keys::spoiler_owned, pref_keys::spoiler, spoilerPrice, value, spoilerBuyButton);
  // On the first-run path the spoiler is handed out free.
  if (SaveData::tutorial() == 0) set_price_label(spoilerBuyButton, "FREE");
  if (Spoiler) {
    // All are hidden before one is shown, so the previous preview does not stay on the car.
    for (std::size_t j = 0; j < Spoiler->child_count(); ++j) Spoiler->child(j)->set_active(false);
    if (auto* chosen = child(Spoiler.get(), static_cast<std::size_t>(std::max(value, 0)))) chosen->set_active(true);
  }
  // buy and BuySpoiler act on this number. SetRim writes the same field, so it holds the item last
  // chosen in either list.
  currentItem_ = value;
}

void Customs::SetRim(int value) {
  refresh_list(rimPanel, pref_keys::rim_owned, pref_keys::rim, rimPrice, value, rimBuyButton);
  if (auto* car = shown_controller()) {
    const Wheel order[] = {FR, FL, RR, RL};
    engine::SceneObject* front_right = car->wheels[FR].model.get();
    // The front right wheel's child count sets how many rims are hidden on all four, so the wheel
    // models need the same rims in the same order.
    const std::size_t k = front_right ? front_right->child_count() : 0;
    for (std::size_t j = 0; j < k; ++j) {
      for (Wheel w : order) {
        if (auto* rim = child(car->wheels[w].model.get(), j)) rim->set_active(false);
      }
    }
    for (Wheel w : order) {
      if (auto* rim = child(car->wheels[w].model.get(), static_cast<std::size_t>(std::max(value, 0))))
        rim->set_active(true);
    }
  }
  currentItem_ = value;
}

void Customs::SetSensor() {
  if (owned(Part::sensor)) {
    show(sensorBuyButton, false);
    show(sensorPanel, true);
  } else {
    show(sensorBuyButton, true);
    set_price_label(sensorBuyButton, engine::current_culture().format_grouped(price(Part::sensor)));
    show(sensorPanel, false);
  }
}

// Spoiler and rim are answered for currentItem_, the other parts for the vehicle as a whole.
bool Customs::owned(Part part) const {
  const auto& prefs = SaveData::store();
  switch (part) {
    case Part::front_camber: return prefs.get_int(pref_keys::isFrontCamber(vehicle())) == 1;
    case Part::rear_camber: return prefs.get_int(pref_keys::isRearCamber(vehicle())) == 1;
    // This flag is stored as a float, unlike the others; confirm writes it with set_float, and the
    // two must keep the same type.
    case Part::height: return prefs.get_float(pref_keys::isDropLevel(vehicle())) == 1.0f;
    case Part::spoiler: return prefs.get_int(pref_keys::spoiler_owned(vehicle(), currentItem_)) == 1;
    case Part::rim: return prefs.get_int(pref_keys::rim_owned(vehicle(), currentItem_)) == 1;
    case Part::sensor: return prefs.get_int(pref_keys::sensor(vehicle())) == 1;
  }
  return false;
}

// Two kinds of index: vehicle 2 pays sensorPrice[2], while spoiler 3 costs spoilerPrice[3] on
// every vehicle.
int Customs::price(Part part) const {
  const int vehicle = SaveData::Vehicle_index;
  switch (part) {
    case Part::front_camber: return entry(FrontCamberPrice, vehicle);
    case Part::rear_camber: return entry(RearCamberPrice, vehicle);
    case Part::height: return entry(heightPrice, vehicle);
    case Part::spoiler: return entry(spoilerPrice, currentItem_);
    case Part::rim: return entry(rimPrice, currentItem_);
    case Part::sensor: return entry(sensorPrice, vehicle);
  }
  return 0;
}

void Customs::BuySpoiler() {
  if (SaveData::tutorial() != 0) {
    buy(Part::spoiler);
    return;
  }
  // The first-run path hands the chosen spoiler out free and ends there.
  auto& prefs = SaveData::store();
  prefs.set_int(pref_keys::spoiler_owned(vehicle(), currentItem_), 1);
  prefs.set_int(pref_keys::spoiler(vehicle()), currentItem_);
  mark_item_owned(SpoilerPanel, currentItem_);
  show(spoilerBuyButton, false);
  play(purchaseClip);
  if (MainMenu* menu = MainMenu::instance.get()) {
    menu->NextPanel(menu->level_panel_parent.get());
    // Only the first two tutorial objects are hidden here, and a shorter list is accepted.
    for (std::size_t i = 0; i < 2 && i < menu->itemBuy_Tutorial.size(); ++i) show(menu->itemBuy_Tutorial[i], false);
  }
  // Closes the free path: with a non-zero value, BuySpoiler goes through buy and SetSpoiler shows
  // real prices.
  SaveData::set_tutorial(1);
}

// Handles both steps of a sale. The first call opens the dialog and remembers the part; a second
// call for the same sale, while the dialog is open, confirms it. Ownership and coins are checked
// on both calls, so a change in between is noticed.
void Customs::buy(Part part) {
  // Already owned (a repeated tap, or a confirmation after the part was bought): never charge twice.
  if (owned(part)) {
    if (dialog_for_pending_ && pending_ == part) CancelBuy();
    return;
  }
  const int cost = price(part);
  // Having exactly the price is enough: 500 coins buy a part for 500, 499 do not.
  if (SaveData::Coins() < cost) {
    if (MainMenu* menu = MainMenu::instance.get()) show(menu->lock_Panel, true);
    play(CantPurchaseClip);
    return;
  }
  const bool list_part = part == Part::spoiler || part == Part::rim;
  // For spoilers and rims the item must match too. If the dialog was opened for rim 2 and the
  // player then picks rim 4, the next request asks again with the price of rim 4 instead of
  // charging for something not shown. Other parts ignore the item number, since list choices do
  // not affect them.
  const bool same_sale = dialog_for_pending_ && pending_ == part && (!list_part || pending_item_ == currentItem_);
  if (ConfirmBuypanel && ConfirmBuypanel->active_self() && same_sale) {
    confirm(part, cost);
    return;
  }
  show(ConfirmBuypanel, true);
  set_price_label(ConfirmBuypanel, std::to_string(cost));
  if (ConfirmBuyButton) {
    // Handlers from an earlier sale are dropped first, or one press would also request that part.
    // The new handler calls buy again, which finds the same sale pending and confirms it.
    ConfirmBuyButton->on_click.clear();
    ConfirmBuyButton->on_click.add([this, part] { buy(part); });
  }
  pending_ = part;
  pending_item_ = currentItem_;
  dialog_for_pending_ = true;
}

// Updates the one bought row in place, using the layout refresh_list draws, so the whole list need
// not be redrawn.
void Customs::mark_item_owned(const ObjectRef& list, int item) {
  engine::SceneObject* entry_object = child(list.get(), static_cast<std::size_t>(std::max(item, 0)));
  if (auto* tag = child(child(entry_object, 0), 0)) tag->set_active(false);
  if (auto* mark = child(child(entry_object, 0), 1)) mark->set_active(true);
}

// Expects buy to have checked ownership and coins already; it checks neither. The current slider
// value or item is stored along with the ownership flag, because the setters did not store it
// while the part was unowned.
void Customs::confirm(Part part, int cost) {
  auto& prefs = SaveData::store();
  switch (part) {
    case Part::front_camber:
      prefs.set_int(pref_keys::isFrontCamber(vehicle()), 1);
      prefs.set_int(pref_keys::frontCamber(vehicle()), static_cast<int>(FrontCambers ? FrontCambers->value() : 0.0f));
      show(FrontCamberBuyButton, false);
      break;
    case Part::rear_camber:
      prefs.set_int(pref_keys::isRearCamber(vehicle()), 1);
      prefs.set_int(pref_keys::rearCamber(vehicle()), static_cast<int>(RearCambers ? RearCambers->value() : 0.0f));
      show(RearCamberBuyButton, false);
      break;
    case Part::height:
      prefs.set_float(pref_keys::isDropLevel(vehicle()), 1.0f);
      prefs.set_float(pref_keys::dropLevel(vehicle()), heightLevel ? heightLevel->value() : -0.025f);
      show(HeightBuyButton, false);
      break;
    case Part::spoiler:
      prefs.set_int(pref_keys::spoiler_owned(vehicle(), currentItem_), 1);
      prefs.set_int(pref_keys::spoiler(vehicle()), currentItem_);
      mark_item_owned(SpoilerPanel, currentItem_);
      show(spoilerBuyButton, false);
      break;
    case Part::rim:
      prefs.set_int(pref_keys::rim_owned(vehicle(), currentItem_), 1);
      prefs.set_int(pref_keys::rim(vehicle()), currentItem_);
      mark_item_owned(rimPanel, currentItem_);
      show(rimBuyButton, false);
      break;
    case Part::sensor:
      prefs.set_int(pref_keys::sensor(vehicle()), 1);
      show(sensorBuyButton, false);
      show(sensorPanel, true);
      break;
  }
  // The part is written first; this write commits the store, making part and coins durable together,
  // and the purchase is on disk before its result is drawn or heard.
  SaveData::set_Coins(SaveData::Coins() - cost);
  SaveData::wait_until_saved();
  // Also closes the dialog after a completed sale, so no pending sale is left behind.
  CancelBuy();
  play(purchaseClip);
}

void Customs::CancelBuy() {
  show(ConfirmBuypanel, false);
  // Without a pending sale, the next buy request opens the dialog afresh instead of confirming.
  dialog_for_pending_ = false;
}

// Null sends the camera home through on_update; the last anchor is kept but not used while
// isModification is false.
void Customs::SetCamPos(engine::SceneObject* value) {
  isModification = value != nullptr;
  if (value) cameraPos = value;
}

void Customs::SetNextPanel(engine::SceneObject* value) {
  // Hidden before the new one is shown, so passing the panel already open leaves it visible. Null
  // just closes it.
  show(current_panel, false);
  if (value) {
    current_panel = value;
    value->set_active(true);
  }
}

void Customs::Reset(bool isDefault) {
  isModification = false;
  show(current_panel, false);
  // Running init again puts the stored parts back on the car, which undoes previews that were not
  // bought.
  if (isDefault) start_sequence(init());
}

void Customs::on_update() {
  MainMenu* menu = MainMenu::instance.get();
  if (!menu || !menu->camera) return;
  engine::Transform& cam = menu->camera->transform();
  // The camera covers this share of the remaining way each frame: about 0.067 at 60 frames per
  // second. The upper limit keeps a frame longer than 0.25 s from overshooting.
  const float weight = std::clamp(engine().time().delta * 4.0f, 0.0f, 1.0f);
  if (isModification && cameraPos) {
    const engine::Transform& anchor = cameraPos->transform();
    // The anchor is followed in world space because it need not share the camera's parent.
    const glm::vec3 p = cam.position();
    cam.set_position(p + (anchor.position() - p) * weight);
    cam.set_rotation(blend(cam.rotation(), anchor.rotation(), weight));
  } else {
    // Home is the zero pose in the parent's space, so the camera returns to its parent even while
    // that is moving.
    cam.local_position += (glm::vec3(0.0f) - cam.local_position) * weight;
    cam.local_rotation = blend(cam.local_rotation, glm::quat(1, 0, 0, 0), weight);
  }
}

}  // namespace game
