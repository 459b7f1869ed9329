// The game-facing half of the ad façade: what runs when an interstitial closes, the payout of a
// rewarded video, and the app's focus.
#include <exception>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/ads/_ads_manager.h"
#include "game/menu/MainMenu.h"
#include "game/play/GameManager.h"
#include "game/play/level_payout.h"
#include "game/progress/SaveData.h"

namespace game {

namespace {

// A level whose pause panel is open stays stopped whatever the focus does.
bool paused_level() {
  GameManager* gm = GameManager::_instance.get();
  return gm && gm->_level_pause_panel && gm->_level_pause_panel->active_self();
}

}  // namespace

void _ads_manager::HandleInterstitialClosed(services::AdObject&, const services::AdEventArgs&) {
  AdsClosed();
  RequestInterstitial();
}

void _ads_manager::HandleUserEarnedReward(services::AdObject&, const services::Reward&) { GetReward(); }

void _ads_manager::HandleShowResult(services::ShowResult result) {
  if (result == services::ShowResult::finished) GetReward();
}

void _ads_manager::GetReward() {
  if (engine().active_scene().name() == "MainMenu") {
    SaveData::set_Coins(add_coins(SaveData::Coins(), 250));
    return;
  }
  GameManager* gm = GameManager::_instance.get();
  if (!gm) return;
  if (SaveData::is_game_completed) {
    gm->Reward2();
  } else {
    gm->Reward1();
  }
}

void _ads_manager::AdsClosed() {
  GameManager* gm = GameManager::_instance.get();
  if (SaveData::is_loading) {
    SaveData::is_loading = false;
    invoke("loading", 0.025f, [this] { loading(); });
  } else if (SaveData::is_pause_ad) {
    SaveData::is_pause_ad = false;
    invoke("gamePause", 0.0025f, [this] { gamePause(); });
  } else if (SaveData::is_fail_ad) {
    SaveData::is_fail_ad = false;
    if (gm) gm->MissionFail(0.025f);
  } else if (SaveData::is_complete_ad) {
    SaveData::is_complete_ad = false;
    if (gm) gm->MissionComplete(0.025f);
  } else if (SaveData::is_next_scene_ad) {
    SaveData::is_next_scene_ad = false;
    invoke("next", 0.025f, [this] { next(); });
  }
}

void _ads_manager::gamePause() {
  // The player may have resumed while the ad was still closing.
  if (GameManager* gm = GameManager::_instance.get(); gm && paused_level()) gm->GamePaused();
}

void _ads_manager::loading() {
  if (MainMenu* menu = MainMenu::instance.get()) menu->_change_scene();
}

void _ads_manager::next() {
  if (GameManager* gm = GameManager::_instance.get()) gm->_change_scene();
}

void _ads_manager::focusin() {
  try {
    if (auto* sound = engine().get<engine::AudioSystem>()) sound->set_paused(!MainMenu::isMusic);
    if (paused_level()) engine().time().time_scale = 0.0f;
  } catch (const std::exception&) {}
}

engine::Sequence _ads_manager::FocusRegained() {
  // Real seconds: a paused level keeps the time scale at 0, which would hold a scaled wait forever.
  co_await engine::wait_unscaled(0.25f);
  focusin();
}

void _ads_manager::on_focus(bool has_focus) {
  try {
    if (!has_focus) {
      if (auto* sound = engine().get<engine::AudioSystem>()) sound->set_paused(true);
      engine().time().time_scale = 0.0f;
      stop_sequence(focus_sequence_);
      focus_sequence_ = 0;
    } else {
      if (!paused_level()) engine().time().time_scale = 1.0f;
      stop_sequence(focus_sequence_);
      focus_sequence_ = start_sequence(FocusRegained());
    }
  } catch (const std::exception&) {}
}

}  // namespace game
