// HUD commands, the back key, pause and scene changes.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/text.h"
#include "game/ads/_ads_manager.h"
#include "game/ads/interstitial_show.h"
#include "game/play/GameManager.h"
#include "game/play/gyro.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"
#include "kit/control_scheme.h"
#include "services/url/url_opener.h"

namespace game {

namespace {

void hide_banners(_ads_manager* ads) {
  if (!ads) return;
  ads->HideSmallBanner();
  ads->HideSmallBanner2();
  ads->HideLargeBanner();
}

// A missing reference counts as inactive.
bool active(const engine::Ref<engine::SceneObject>& o) { return o && o->active_self(); }
void show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

// Polled each frame from on_update. The rate prompt is tested first because the result flags below
// would otherwise end the call before back could close it; while the level is undecided, back
// toggles the pause.
void GameManager::Pause_Function() {
  const engine::Input* input = input_;
  const bool back = input && input->back_pressed();
  // The rate prompt comes after the level is decided; back closes it like its "later" button.
  if (back && active(rateUsPanel)) {
    _buttons("later");
    return;
  }
  if (SaveData::is_game_completed || SaveData::is_game_failed) return;
  if (!back) return;
  if (!active(_level_pause_panel)) {
    _buttons("Pause");
  } else {
    _buttons("resume");
  }
}

void GameManager::_buttons(std::string_view args) {
  _ads_manager* ads = _ads_manager::Instance();
  if (args == "Pause") {
    if (SaveData::is_game_completed || SaveData::is_game_failed) return;
    // A second Pause would find both overlays already hidden and record them as off, so resume
    // would bring back neither.
    if (active(_level_pause_panel)) return;
    pause_game();
  } else if (args == "resume") {
    resume_game();
  } else if (args == "restart") {
    // A pause leaves the time scale at 0, and the scale belongs to the engine rather than the
    // scene, so it is restored before leaving.
    set_time_scale(1.0f);
    show(_loading_panel, true);
    leave_level(object().scene().build_index());
  } else if (args == "home") {
    set_time_scale(1.0f);
    show(_loading_panel, true);
    leave_level(object().scene().build_index() - 1);
    hide_banners(ads);
  } else if (args == "next") {
    Next();
  } else if (args == "skip") {
    // Raised before the video is asked for, because Reward1 and Reward2 pay nothing without it.
    reward_requested_ = true;
    if (ads) ads->ShowRewardedVideo();
  } else if (args == "rate") {
    if (auto* urls = engine().get<services::UrlOpener>(); urls && !rateUrl.empty()) urls->open(rateUrl);
    SaveData::store().set_int(pref_keys::rate, 1);
    show(rateUsPanel, false);
  } else if (args == "later") {
    show(rateUsPanel, false);
  }
}

void GameManager::pause_game() {
  // Remember which overlay was up (HUD, tutorial controls, or neither during the briefing and the
  // intro flight) so resume brings back the same one.
  paused_hud_ = active(_HUD);
  paused_tutorial_ = active(_tutorial);
  show(_HUD, false);
  show(_tutorial, false);
  show(_level_pause_panel, true);
  _ads_manager* ads = _ads_manager::Instance();
  if (ads) {
    ads->SmallBannerShow(services::AdPosition::top_left);
    ads->SmallBannerShow2(services::AdPosition::bottom_left);
    ads->LargeBannerShow();
  }
  // When an interstitial is shown the clock is not stopped here; AdWatch stops it later if the
  // flag is still raised and the pause panel is still up. With no ad, time stops at once.
  if (show_interstitial(ads, &SaveData::is_pause_ad)) {
    WatchAd(&SaveData::is_pause_ad);
  } else {
    set_time_scale(0.0f);
  }
}

void GameManager::resume_game() {
  // A pause ad still waiting for its close must not stop the game after the player resumed.
  SaveData::is_pause_ad = false;
  set_time_scale(1.0f);
  // The saved overlays come back only if the pause panel is up, so this test must run before the
  // panel is hidden below. If the level was decided meanwhile, they stay off.
  if (active(_level_pause_panel) && !SaveData::is_game_completed && !SaveData::is_game_failed) {
    show(_HUD, paused_hud_);
    show(_tutorial, paused_tutorial_);
  }
  show(_level_pause_panel, false);
  // The car's sounds were left running by the pause; only the siren follows its switch.
  if (gyro* bar = SirenScript.get(); bar && bar->audio) {
    // Play is called only when the source is silent, so a siren already sounding is not started
    // over.
    if (!bar->isSiren) {
      bar->audio->stop();
    } else if (!bar->audio->is_playing()) {
      bar->audio->play();
    }
  }
  hide_banners(_ads_manager::Instance());
}

void GameManager::GamePaused() { set_time_scale(0.0f); }

void GameManager::Change_control() { kit::cycle_control_scheme(); }

void GameManager::Next() {
  set_time_scale(1.0f);
  show(_loading_panel, true);
  _ads_manager* ads = _ads_manager::Instance();
  if (ads) ads->HideLargeBanner();
  const int count = level_count();
  // The count includes the tutorial at 0: with 10 levels, level 8 leads to 9, while level 9 and
  // the tutorial lead back to the menu.
  if (!tutorial_level_ && level_ <= count - 2) {
    // The same scene is loaded again, and set_up_level reads this number to choose the level.
    SaveData::_current_level_selected = level_ + 1;
    leave_level(object().scene().build_index());
  } else {
    if (ads) ads->HideLargeBanner();
    leave_level(object().scene().build_index() - 1);
  }
}

void GameManager::ShowLevelText(std::string_view text) {
  if (!GameOver_Text) return;
  GameOver_Text->object().set_active(true);
  GameOver_Text->text = std::string(text);
}

void GameManager::HideLevelText(std::string_view text) {
  if (!GameOver_Text) return;
  GameOver_Text->object().set_active(false);
  GameOver_Text->text = std::string(text);
}

void GameManager::_change_scene() {
  invoke("LoadScene", 1.0f, [this] { LoadScene(); });
}

void GameManager::LoadScene() {
  // With 10 levels the last valid selection is 9: 10 returns to the menu, 9 reloads this scene.
  if (SaveData::_current_level_selected > level_count() - 1) {
    set_time_scale(1.0f);
    leave_level(object().scene().build_index() - 1);
  } else {
    leave_level(object().scene().build_index());
  }
  hide_banners(_ads_manager::Instance());
}

void GameManager::rateUs() { show(rateUsPanel, true); }

void GameManager::ShowPlayOverlay() {
  engine::SceneObject* overlay = (tutorial_level_ ? _tutorial : _HUD).get();
  // Showing the overlay now would put it up during the pause; noting it lets resume_game switch it
  // on.
  if (active(_level_pause_panel)) {
    (tutorial_level_ ? paused_tutorial_ : paused_hud_) = true;
    return;
  }
  show(overlay, true);
}

void GameManager::leave_level(int build_index) {
  // Set before the load so that results and rewards still waiting give up: MissionCompleteEnum,
  // MissionFailEnum, Reward1 and Reward2 test it.
  leaving_ = true;
  engine().load_scene(build_index);
}

}  // namespace game
