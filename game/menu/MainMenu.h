#pragma once
// The menu scene's controller: the panel stack with back navigation, the level grid, the start of a
// level, the coin label and the garage camera framing, the app-wide sound switch, the rating and
// store links, the free-coins video and the information box. The garage's vehicle browsing and
// buying live here too (MainMenu_garage.cpp); the customisation shop `Customs` sits on the same
// object and reaches the menu through `instance`.
//
// Ownership: every reference below is set by the scene builder and points into the menu scene; the
// component owns nothing but the panel stack. `instance` is a weak reference, so other scenes can
// test whether the menu is loaded.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class Input;
class Text;
class AudioSource;
struct AudioClip;
}  // namespace engine

namespace game {

class garageOrbit;
class Customs;

// The four store pages the menu's buttons open (settings).
struct MenuLinks {
  std::string rate;  // this game's store page
  std::string more;  // the maker's page
  std::string promoA;
  std::string promoB;
};

class MainMenu : public engine::Component {
 public:
  using ObjectRef = engine::Ref<engine::SceneObject>;

  static engine::Ref<MainMenu> instance;
  static bool isTutorial;
  static bool isMusic;

  int TotalLevels = 30;
  std::vector<ObjectRef> Panels;
  engine::Ref<game::garageOrbit> garageOrbit;
  ObjectRef soundOn, SoundOff;
  ObjectRef next, prev;
  ObjectRef level_panel_parent;
  ObjectRef level_panel;
  ObjectRef lock_Panel;
  ObjectRef MenuPanel;
  ObjectRef garage_panel;
  ObjectRef modificationPanel;
  ObjectRef specifications;
  ObjectRef freeCoinsPanel;
  ObjectRef loading_panel;
  ObjectRef quitPanel;  // "quit the game?", on the desktop only
  ObjectRef _vehicles;
  ObjectRef camera;
  ObjectRef buy_button, select_button;
  ObjectRef _text_message_object;
  engine::Ref<engine::Text> _text_message;
  ObjectRef rateRewardCoin, shareRewardCoin;
  std::vector<int> VehicleCurrency;
  engine::Ref<engine::Text> CoinsText;
  engine::Ref<engine::Text> completionText;
  engine::Ref<engine::AudioSource> _audio;
  const engine::AudioClip* _click_Clip = nullptr;
  std::vector<ObjectRef> buy_tutorial, customize_tutorial, subCustom_Tutorial, itemSelect_Tutorial, itemBuy_Tutorial;
  MenuLinks links;
  // A screen over the menu that takes the back key first (the settings screen); returns true when
  // it used the key.
  std::function<bool()> back_handler;

  void on_create() override;
  void on_start() override;
  void on_update() override;

  // Panels.
  void NextPanel(engine::SceneObject* value);
  void Back();
  void back_key();
  // The desktop's way out: Quit ends the run; AskQuit shows the question (the back key on the main
  // panel). Where the platform does not let the app quit, neither does anything.
  void Quit();
  void AskQuit();
  engine::SceneObject* current_panel() const { return currentPanel.get(); }

  // Level grid and scene flow.
  void UnlockLevels();
  void _load_level(int level);
  void _change_scene();

  // Buttons.
  void music();
  void ShowBanner2(bool value);
  void RewardedAd();
  void rateReward();
  void rateUs();
  void More();
  void promoGameA();
  void promoGameB();
  void ShowInfo(const std::string& value);

  // Garage (MainMenu_garage.cpp).
  void _load_vehicle(const std::string& name);
  void BUY();
  void CustomTutorial();
  void SubCustomTutorial();
  void ItemSelectTutorial();

  // The click, over whatever already plays.
  void play_click();
  void play_once(const engine::AudioClip* clip);

 private:
  // Input is a system of the run: it outlives every scene, so it is looked up once.
  const engine::Input* input_ = nullptr;
  void LoadScene();
  void open_url(const std::string& url);
  // Shows model, card, arrows and the buy or select button for Vehicle_index and reruns the shop.
  void show_vehicle();
  void hide_vehicle();
  int vehicle_count() const;
  void start_customs_init();

  ObjectRef currentPanel;
  bool level_chosen_ = false;
};

}  // namespace game
