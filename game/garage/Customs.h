#pragma once
// The garage's customisation shop: front and rear camber, ride height, spoilers, rims and the parking
// sensor, previewed live on the garage model and bought per vehicle through a confirm dialog. Owned
// parts and their values are stored per vehicle ("Vehicle" n ...); CustomsAppliedToCar fits them in
// levels. The shop also flies the garage camera between the orbit view and each page's anchor.
//
// Sits on the menu's controller object next to MainMenu and works on the model MainMenu shows
// (child Vehicle_index of MainMenu::instance->_vehicles). Every reference is set by the scene builder.
//
// A sale is requested (dialog shown, confirm button bound to that part) and then confirmed. The
// ownership and value keys are written before the coins, and the coin write flushes the store, so a
// kill leaves coins and parts consistent. A part already owned is never charged again.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace engine {
class Slider;
class Button;
struct AudioClip;
}  // namespace engine

namespace kit {
class VehicleController;
}

namespace game {

class Customs : public engine::Component {
 public:
  using ObjectRef = engine::Ref<engine::SceneObject>;
  enum class Part { front_camber, rear_camber, height, spoiler, rim, sensor };

  ObjectRef current_panel;
  ObjectRef cameraPos;
  engine::Ref<engine::Slider> FrontCambers, RearCambers;
  ObjectRef FrontCamberBuyButton, RearCamberBuyButton;
  std::vector<int> FrontCamberPrice, RearCamberPrice;
  ObjectRef FC_Tutorial, RC_Tutorial;
  engine::Ref<engine::Slider> heightLevel;
  ObjectRef HeightBuyButton;
  std::vector<int> heightPrice;
  ObjectRef Height_Tutorial;
  ObjectRef SpoilerPanel;
  ObjectRef spoilerBuyButton;
  std::vector<int> spoilerPrice;
  ObjectRef Spoiler;
  ObjectRef rimPanel;
  ObjectRef rimBuyButton;
  std::vector<int> rimPrice;
  ObjectRef sensorPanel;
  ObjectRef sensorBuyButton;
  std::vector<int> sensorPrice;
  ObjectRef ConfirmBuypanel;
  engine::Ref<engine::Button> ConfirmBuyButton;
  const engine::AudioClip* purchaseClip = nullptr;
  const engine::AudioClip* CantPurchaseClip = nullptr;
  bool isModification = false;

  // The opening sequence: reloads the stored parts of the shown vehicle (undoing unbought previews).
  engine::Sequence init();

  // Slider value-changed handlers; a player's first slider change also dismisses the slider hints.
  void SetCamberForFrontWheels() { set_front_camber(true); }
  void SetCamberForRearWheels() { set_rear_camber(true); }
  void SetDropLevel() { set_drop_level(true); }
  void SetSpoiler(int value);
  void SetRim(int value);
  void SetSensor();

  void BuyFrontCamber() { buy(Part::front_camber); }
  void BuyRearCamber() { buy(Part::rear_camber); }
  void BuyHeight() { buy(Part::height); }
  void BuySpoiler();
  void BuyRim() { buy(Part::rim); }
  void BuySensor() { buy(Part::sensor); }

  void SetCamPos(engine::SceneObject* value);
  void SetNextPanel(engine::SceneObject* value);
  void Reset(bool isDefault);
  // The scene's cancel control of the confirm dialog.
  void CancelBuy();

  void on_update() override;  // camera step

  int currentItem() const { return currentItem_; }

  // Hides the three slider hints and records "CustomsTutorial" 1, once: on the first opening of
  // the shop, or on the first camber or ride-height change.
  void dismiss_slider_hints();

 private:
  void set_front_camber(bool by_player);
  void set_rear_camber(bool by_player);
  void set_drop_level(bool by_player);

  bool owned(Part part) const;
  int price(Part part) const;
  void buy(Part part);
  void confirm(Part part, int price);
  void mark_item_owned(const ObjectRef& list, int item);
  using ItemKey = std::string (*)(int vehicle, int item);
  using ChoiceKey = std::string (*)(int vehicle);
  void refresh_list(const ObjectRef& list, ItemKey owned_key, ChoiceKey choice_key, const std::vector<int>& prices,
                    int value, const ObjectRef& buy_button);

  engine::SceneObject* shown_model() const;
  kit::VehicleController* shown_controller() const;
  void play(const engine::AudioClip* clip) const;

  int currentItem_ = 0;
  // The part the open confirm dialog is for; a tap on another part's buy button re-asks.
  Part pending_ = Part::front_camber;
  int pending_item_ = 0;
  bool dialog_for_pending_ = false;
};

}  // namespace game
