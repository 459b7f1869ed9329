/*
 * Drives the menu as a stack of panels whose last entry is the one shown. on_start puts MenuPanel
 * at the bottom, with the garage on top while the tutorial is not done; NextPanel pushes, Back
 * pops, and both keep currentPanel equal to the top. on_update refreshes the coin label, eases the
 * garage camera and passes the back key to back_key, which closes dialogs before it touches the
 * stack. The vehicle on show is shared through SaveData::Vehicle_index, so the old one must be
 * hidden before the index changes.
 */
#include "game/menu/MainMenu.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/text.h"
#include "game/ads/_ads_manager.h"
#include "game/cameras/garageOrbit.h"
#include "game/garage/Customs.h"
#include "game/menu/coins.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"
#include "services/url/url_opener.h"

namespace game {

engine::Ref<MainMenu> MainMenu::instance;
bool MainMenu::isTutorial = false;
bool MainMenu::isMusic = true;

namespace {
void show(const engine::Ref<engine::SceneObject>& o, bool active) {
  if (o) o->set_active(active);
}
void show_all(const std::vector<engine::Ref<engine::SceneObject>>& list, std::size_t count, bool active) {
  // Stops at the shorter of count and the list, so a hint list with fewer entries than asked for
  // is fine.
  for (std::size_t i = 0; i < count && i < list.size(); ++i) show(list[i], active);
}
}  // namespace

void MainMenu::on_create() {
  // Time settings belong to the engine and not to the scene, so a scale left by another scene is
  // put back to normal here.
  engine().time().time_scale = 1.0f;
  engine().time().target_frame_rate = 60;
  instance = this;
}

void MainMenu::on_start() {
  input_ = engine().get<engine::Input>();
  SaveData::RESET();
  // isTutorial is static, so this branch is taken once per run of the program. The first menu load
  // goes on to the next scene, and the setup below still runs during the wait. A later load with
  // the tutorial still at 0 skips it and opens the garage.
  if (SaveData::tutorial() == 0 && !isTutorial) {
    isTutorial = true;
    show(loading_panel, true);
    _change_scene();
  }
  if (_vehicles) {
    // Hides the model of the old index before owned_selection replaces it; otherwise two vehicles
    // could be shown at once.
    if (auto* model = _vehicles->child(static_cast<std::size_t>(SaveData::Vehicle_index))) model->set_active(false);
  }
  show(soundOn, isMusic);
  show(SoundOff, !isMusic);
  SaveData::Vehicle_index = SaveData::owned_selection(vehicle_count());
  if (!_audio) _audio = object().get_component<engine::AudioSource>();
  // An empty name moves neither way: the call just shows the vehicle at the current index and
  // reruns the shop's setup. It also plays the click, so _audio is looked up first.
  _load_vehicle("");
  // Adds a click handler to each level button, so calling it again would stack a second one.
  UnlockLevels();
  auto* prefs = &SaveData::store();
  if (prefs->get_int(pref_keys::rewardRate) == 1) show(rateRewardCoin, false);
  if (prefs->get_int(pref_keys::share) == 1) show(shareRewardCoin, false);
  currentPanel = MenuPanel;
  Panels.push_back(MenuPanel);
  if (SaveData::tutorial() == 0) {
    // Has to follow _load_vehicle, which sets these same two buttons and may write a price into
    // the label changed below.
    show(select_button, false);
    show_all(buy_tutorial, 2, true);
    show(buy_button, true);
    // The first-run "buy" takes nothing; its label says so.
    if (buy_button && buy_button->child(0) && buy_button->child(0)->child(0)) {
      if (auto* label = buy_button->child(0)->child(0)->get_component<engine::Text>()) label->text = "FREE";
    }
    NextPanel(garage_panel.get());
  }
  if (auto* ads = _ads_manager::Instance(engine())) ads->SmallBannerShow(services::AdPosition::top);
}

void MainMenu::on_update() {
  if (CoinsText) {
    const std::string coins = engine::current_culture().format_grouped(SaveData::Coins());
    if (CoinsText->text != coins) CoinsText->text = coins;
  }
  if (garageOrbit) {
    // Moves the camera offset by a share of the remaining gap, about 7% a frame at 60 frames a
    // second. The clamp makes a frame of 0.25 seconds or more land on the target instead of
    // overshooting.
    const float t = std::clamp(engine().time().delta * 4.0f, 0.0f, 1.0f);
    const bool garage_open = garage_panel && garage_panel->active_self();
    const glm::vec3 target = garage_open ? glm::vec3(-0.75f, 0.25f, -1.0f) : glm::vec3(0.0f, 0.0f, -1.0f);
    garageOrbit->offset += (target - garageOrbit->offset) * t;
  }
  if (input_ && input_->back_pressed()) back_key();
}

// The device back key (Escape, the gamepad's B) closes an open dialog first, and otherwise does what
// the shown panel's back button does.
void MainMenu::back_key() {
  if (back_handler && back_handler()) return;
  // While a level or scene is loading, the key is swallowed, so the panels under the loading
  // screen stay as they are.
  if (loading_panel && loading_panel->active_self()) return;
  auto* customs = object().get_component<Customs>();
  if (lock_Panel && lock_Panel->active_self()) {
    lock_Panel->set_active(false);
  } else if (_text_message_object && _text_message_object->active_self()) {
    _text_message_object->set_active(false);
  } else if (quitPanel && quitPanel->active_self()) {
    quitPanel->set_active(false);
  } else if (customs && customs->ConfirmBuypanel && customs->ConfirmBuypanel->active_self()) {
    customs->CancelBuy();
  } else {
    if (customs && currentPanel == modificationPanel) {
      // Leaving the shop by the key first resets it and its camera, then goes on to Back like any
      // other panel.
      customs->Reset(true);
      customs->SetCamPos(nullptr);
    }
    if (Panels.size() < 2 && currentPanel == MenuPanel) {
      AskQuit();
    } else {
      Back();
    }
  }
}

void MainMenu::AskQuit() {
  if (!quitPanel || !engine().quit_allowed()) return;
  quitPanel->set_active(true);
  play_click();
}

void MainMenu::Quit() {
  if (!engine().quit_allowed()) return;
  play_click();
  engine().request_quit();
}

void MainMenu::NextPanel(engine::SceneObject* value) {
  // Asking for the panel already shown does nothing, so a double tap does not push it twice and
  // Back never needs two presses for it.
  if (!value || value == currentPanel.get()) return;
  if (currentPanel) currentPanel->set_active(false);
  value->set_active(true);
  currentPanel = value;
  Panels.emplace_back(value);
  if (value == modificationPanel.get()) {
    if (auto* customs = object().get_component<Customs>()) customs->dismiss_slider_hints();
  }
  play_click();
}

void MainMenu::Back() {
  // With only the main panel on the stack there is nowhere to go back to; it stays up.
  if (Panels.size() < 2) return;
  if (currentPanel) currentPanel->set_active(false);
  // The stack menu, garage, shop becomes menu, garage, and the garage is shown again.
  Panels.pop_back();
  currentPanel = Panels.back();
  show(currentPanel, true);
  auto* ads = _ads_manager::Instance(engine());
  if (currentPanel == MenuPanel) {
    // The main panel's bottom row sits where the second banner would: it goes whichever way back.
    if (ads) ads->HideSmallBanner2();
    // The player may have left the garage while looking at a vehicle not owned. With vehicle 3 on
    // show and 1 selected, 3 is hidden, the index becomes 1 and 1 is shown; hide_vehicle reads the
    // index, so it must run before the change.
    const int selected = SaveData::owned_selection(vehicle_count());
    if (selected == SaveData::Vehicle_index) return;
    hide_vehicle();
    SaveData::Vehicle_index = selected;
    show_vehicle();
    show(lock_Panel, false);
  } else if (currentPanel == modificationPanel) {
    if (ads) ads->HideSmallBanner2();
  } else {
    if (ads) ads->SmallBannerShow2(services::AdPosition::bottom);
  }
  play_click();
}

void MainMenu::_change_scene() {
  // Both the first-run path and _load_level come here; while one load is pending, another request
  // is dropped, so the scene is loaded once.
  if (is_invoking("LoadScene")) return;
  invoke("LoadScene", 2.0f, [this] { LoadScene(); });
}

void MainMenu::LoadScene() { engine().load_scene(engine().active_scene().build_index() + 1); }

void MainMenu::music() {
  isMusic = !isMusic;
  if (auto* audio = engine().get<engine::AudioSystem>()) audio->set_paused(!isMusic);
  show(soundOn, isMusic);
  show(SoundOff, !isMusic);
}

void MainMenu::ShowBanner2(bool value) {
  auto* ads = _ads_manager::Instance(engine());
  if (!ads) return;
  // These panels keep the bottom banner hidden even when value is true.
  const bool quiet_panel = (MenuPanel && MenuPanel->active_self()) ||
                           (modificationPanel && modificationPanel->active_self()) ||
                           (freeCoinsPanel && freeCoinsPanel->active_self());
  if (quiet_panel || !value) {
    ads->HideSmallBanner2();
  } else {
    ads->SmallBannerShow2(services::AdPosition::bottom);
  }
}

void MainMenu::RewardedAd() {
  if (auto* ads = _ads_manager::Instance(engine())) ads->ShowRewardedVideo();
}

void MainMenu::rateReward() {
  // The store page opens on each tap; only the reward below is limited to the first.
  rateUs();
  auto* prefs = &SaveData::store();
  if (prefs->get_int(pref_keys::rewardRate) != 0) return;
  // The once-only key goes first; the coin write commits both, so a kill never pays twice.
  prefs->set_int(pref_keys::rewardRate, 1);
  show(rateRewardCoin, false);
  SaveData::set_Coins(add_reward(SaveData::Coins(), 500));
}

void MainMenu::rateUs() { open_url(links.rate); }
void MainMenu::More() { open_url(links.more); }
void MainMenu::promoGameA() { open_url(links.promoA); }
void MainMenu::promoGameB() { open_url(links.promoB); }

void MainMenu::open_url(const std::string& url) {
  if (auto* opener = engine().get<services::UrlOpener>()) opener->open(url);
}

void MainMenu::ShowInfo(const std::string& value) {
  // The box stays up until something hides it; back_key is one way to close it.
  show(_text_message_object, true);
  if (_text_message) _text_message->text = value;
}

void MainMenu::play_click() { play_once(_click_Clip); }

void MainMenu::play_once(const engine::AudioClip* clip) {
  if (_audio && clip) _audio->play_one_shot(clip);
}

}  // namespace game
