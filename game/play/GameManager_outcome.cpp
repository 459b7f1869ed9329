// The level's result: the complete panel with its star and coin tally, the fail panel, the banners
// around them and the rewarded-video payouts. Coins and records are stored before the tally
// animation begins, so leaving the panel early never loses them.
#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/animator.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/ads/_ads_manager.h"
#include "game/play/GameManager.h"
#include "game/play/ResultCamera.h"
#include "game/play/number_text.h"
#include "game/play/tutorial.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"
#include "game/vehicle/VehicleBody.h"
#include "services/ads/video_ad_network.h"
#include "services/analytics/analytics.h"

namespace game {

namespace {

bool active(const engine::Ref<engine::SceneObject>& o) { return o && o->active_self(); }
void show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->set_active(on);
}
void set(const engine::Ref<engine::Text>& t, const std::string& value) {
  if (t) t->text = value;
}
void enable_animator(const engine::Ref<engine::SceneObject>& panel, bool on) {
  if (!panel) return;
  if (auto* animator = panel->get_component<engine::Animator>()) animator->set_enabled(on);
}

}  // namespace

// Either source is enough: the rewarded ad if it has loaded, otherwise the video network's
// placement.
bool GameManager::rewarded_video_available() const {
  _ads_manager* ads = _ads_manager::Instance();
  if (ads && ads->rewardedAd && ads->rewardedAd->is_loaded()) return true;
  auto* video = engine().get<services::VideoAdNetwork>();
  return video && video->is_ready(_ads_manager::kVideoPlacement);
}

void GameManager::place_result_banners(bool complete) {
  _ads_manager* ads = _ads_manager::Instance();
  if (!ads) return;
  // Completion frames levels not divisible by 3 with three banners; failure does so for odd levels.
  const bool three = complete ? level_ % 3 != 0 : level_ % 2 != 0;
  // Level 7 gets three banners either way, while level 6 gets the two-banner layout either way;
  // level 9 gets two on completion but three on failure. A failed tutorial, level 0, also takes
  // the two-banner layout.
  if (three) {
    ads->SmallBannerShow(services::AdPosition::top_left);
    ads->SmallBannerShow2(services::AdPosition::bottom_left);
    ads->LargeBannerShow();
  } else {
    ads->SmallBannerShow(services::AdPosition::top);
    ads->SmallBannerShow2(services::AdPosition::bottom);
  }
}

// Banners go up at once while the panel waits out the given time. The tutorial is left out here
// because MissionCompleteEnum places its banners when its panel opens.
void GameManager::MissionComplete(float time) {
  start_sequence(MissionCompleteEnum(time));
  if (!tutorial_level_) place_result_banners(true);
}

engine::Sequence GameManager::MissionCompleteEnum(float time) {
  co_await engine::wait_seconds(time);
  // The completion can be reached twice (an ad closing twice, the tutorial's own path); the result
  // opens once.
  if (complete_opened_ || fail_opened_ || leaving_) co_return;
  complete_opened_ = true;
  HideLevelText("");
  if (!tutorial_level_) {
    start_sequence(UnlockNextLevel());
    show(_level_complete_panel, true);
    show(_HUD, false);
    keep_car_in_view(true);
    if (_vehicles) _vehicles->set_active(false);
  } else {
    tutorial* overlay = tutorial::Instance.get();
    if (overlay && overlay->completePanel) overlay->completePanel->set_active(true);
    start_sequence(tutorialUnlock());
    if (_ads_manager* ads = _ads_manager::Instance()) {
      ads->SmallBannerShow(services::AdPosition::top);
      ads->SmallBannerShow2(services::AdPosition::bottom);
    }
  }
}

engine::Sequence GameManager::UnlockNextLevel() {
  set_time_scale(1.0f);
  const int balance_before = SaveData::Coins();
  engine::PrefsStore& prefs = SaveData::store();
  // Read the old record before it is overwritten below; the payout and the star tally both need
  // the previous best to work out what is new.
  const int best = prefs.get_int(pref_keys::levelStar(level_), 0);
  const LevelPayout payout = level_payout(level_, SaveData::level(), level_count(), totalStars, best);
  // Set before the animation starts, so Reward2 can already pay the doubling while the coins are
  // still counting up.
  _level_complete_bonus = payout.level_bonus;
  // One commit for all three (set_Coins commits), so a kill never keeps the record without the
  // first-time bonus it paid.
  if (payout.raise_level) prefs.set_int(pref_keys::LevelsUnlocked, level_);
  if (payout.new_best) prefs.set_int(pref_keys::levelStar(level_), totalStars);
  SaveData::set_Coins(add_coins(balance_before, payout.total()));

  set(TotalCointText, grouped(balance_before));
  co_await engine::wait_seconds(1.0f);

  stars_bonus = 0;
  temp = 0.0f;
  // One star per pass, with temp running from 1 to totalStars. Each pass waits 0.4 seconds in all,
  // and holds first while the rate prompt is open.
  while (temp < static_cast<float>(totalStars)) {
    while (active(rateUsPanel)) co_await engine::wait_seconds(0.15f);
    temp += 1.0f;
    const int shown = static_cast<int>(temp);
    // The scene may supply fewer star objects than totalStars; the extra stars still count in the
    // text but have nothing to show.
    if (shown - 1 < static_cast<int>(StarsOnComplete.size())) show(StarsOnComplete[shown - 1], true);
    // The pitch rises by an eighth per star: 1.0, 1.125, then 1.25 for three stars.
    if (audio_ && starClip) audio_->play_one_shot(starClip, 1.0f, 1.0f + 0.125f * static_cast<float>(shown - 1));
    co_await engine::wait_seconds(0.25f);
    set(starLabelText, std::to_string(shown));
    stars_bonus = star_bonus_after(shown, totalStars, best);
    set(starCoinsText, std::to_string(stars_bonus));
    co_await engine::wait_seconds(0.15f);
  }
  co_await engine::wait_seconds(1.0f);

  // This only prepares the sound; playback starts inside the count-up, so a zero bonus never
  // starts the fast loop.
  if (audio_) {
    audio_->clip = cashClip;
    audio_->loop = true;
    audio_->pitch = 2.0f;
  }
  temp = 0.0f;
  set(LevelLabelText, std::to_string(level_));
  const float target = static_cast<float>(_level_complete_bonus);
  while (temp < target) {
    if (active(rateUsPanel)) {
      co_await engine::wait_seconds(0.25f);
      continue;
    }
    if (audio_ && !audio_->is_playing()) audio_->play();
    // Adds half the target per second, so the count lasts about 2 seconds whatever the amount: for
    // 300 coins a 0.02 s frame adds 3. The min() stops at the target exactly, which ends the loop.
    temp = std::min(target, temp + engine().time().delta * target * 0.5f);
    set(LevelCoinsText, grouped(static_cast<int>(temp)));
    co_await engine::next_frame();
  }

  // Drops the loop and the doubled pitch, then plays the clip once more so the sound ends by
  // itself.
  if (audio_) {
    audio_->pitch = 1.0f;
    audio_->loop = false;
    audio_->play();
  }
  enable_animator(_level_complete_panel, true);
  set(TotalText, std::to_string(payout.total()));
  // A doubling watched while the count-up ran is already in the balance; show the doubled bonus.
  set(LevelCoinsText, grouped(reward2_paid_ ? 2 * _level_complete_bonus : _level_complete_bonus));
  set(TotalCointText, grouped(SaveData::Coins()));
  // The doubling is offered only if it has not been paid already and a video is ready at this
  // moment.
  show(skip_btn_complete, !reward2_paid_ && rewarded_video_available());
  if (auto* analytics = engine().get<services::Analytics>()) {
    analytics->custom_event("level_complete", {{"level_index", level_}});
  }
}

engine::Sequence GameManager::tutorialUnlock() {
  set_time_scale(1.0f);
  tutorial* overlay = tutorial::Instance.get();
  engine::SceneObject* panel = overlay ? overlay->completePanel.get() : nullptr;
  enable_animator(panel, false);
  co_await engine::wait_seconds(3.0f);
  _level_complete_bonus = 200;
  temp = 0.0f;
  if (audio_) {
    audio_->clip = cashClip;
    audio_->loop = true;
    audio_->pitch = 2.0f;
  }
  engine::Text* coins = overlay ? overlay->coins.get() : nullptr;
  while (temp < 200.0f) {
    if (active(rateUsPanel)) {
      co_await engine::wait_seconds(0.25f);
      continue;
    }
    temp = std::min(200.0f, temp + engine().time().delta * 200.0f * 0.5f);
    if (audio_ && !audio_->is_playing()) audio_->play();
    set(coins, grouped(static_cast<int>(temp)));
    co_await engine::next_frame();
  }
  if (audio_) {
    audio_->pitch = 1.0f;
    audio_->loop = false;
    audio_->play();
  }
  enable_animator(panel, true);
  set(coins, grouped(200));
  if (overlay) set(overlay->totalCoins, grouped(SaveData::Coins()));
  if (auto* analytics = engine().get<services::Analytics>()) {
    analytics->custom_event("level_complete", {{"level_index", 0}});
  }
}

// Unlike MissionComplete, this places banners on the tutorial as well.
void GameManager::MissionFail(float time) {
  start_sequence(MissionFailEnum(time));
  place_result_banners(false);
}

engine::Sequence GameManager::MissionFailEnum(float time) {
  co_await engine::wait_seconds(time);
  if (complete_opened_ || fail_opened_ || leaving_) co_return;
  fail_opened_ = true;
  HideLevelText("");
  show(_level_fail_panel, true);
  show(_HUD, false);
  keep_car_in_view(false);
  if (_vehicles) _vehicles->set_active(false);
  // Without a video to offer, the sentence about one goes and the card closes up round the rest.
  const bool video = rewarded_video_available();
  show(skip_btn_fail, video);
  show(fail_video_hint, video);
  engine::SceneObject* card = skip_btn_fail ? skip_btn_fail->parent() : nullptr;
  if (engine::UiRect* rect = card ? card->get_component<engine::UiRect>() : nullptr) {
    if (full_fail_card_height_ <= 0.0f) full_fail_card_height_ = rect->size().y;
    const float h = video || fail_card_height_no_video <= 0.0f ? full_fail_card_height_ : fail_card_height_no_video;
    rect->set_size({rect->size().x, h});
  }
}

// The car goes off with the result card, so a still stand-in keeps it in view behind the card and
// carries on the outcome camera.
void GameManager::keep_car_in_view(bool won) {
  if (!_vehicles || !_vehicles->active_in_hierarchy()) return;
  const VehicleBody* body = _vehicles->get_component<VehicleBody>();
  engine::SceneObject& stand_in = stand_in_car(object().scene(), *_vehicles, arrow ? &arrow->owner() : nullptr);
  auto& view = stand_in.add_component<ResultCamera>();
  if (body) {
    view.framing = body->result_view;
    view.orbit_deg = body->orbit_deg();
  }
  view.orbit = won;
  view.target = won || !body ? _vehicles->transform().position() : body->vec;
}

void GameManager::WatchAd(bool* flag) {
  if (flag) start_sequence(AdWatch(flag));
}

// The flag is read again after long waits, so the pointer must outlive them; the SaveData flags
// compared below are static and do.
engine::Sequence GameManager::AdWatch(bool* flag) {
  // Real seconds throughout: the time scale is 0 while the ad covers the game.
  co_await engine::wait_unscaled(0.5f);
  co_await engine::wait_until([this] { return engine().has_focus(); });
  co_await engine::wait_unscaled(kAdCloseGrace_s);
  // A lowered flag means the waiting step was already dealt with, for example by resume_game
  // clearing the pause flag, so nothing is left to do.
  if (!*flag) co_return;
  *flag = false;
  // The flag's address tells which step was waiting. A pause freezes time only if its panel is
  // still open; the result steps go through the usual entry points, whose guards stop a panel
  // opening twice.
  if (flag == &SaveData::is_pause_ad) {
    if (active(_level_pause_panel)) GamePaused();
  } else if (flag == &SaveData::is_fail_ad) {
    MissionFail(0.025f);
  } else if (flag == &SaveData::is_complete_ad) {
    MissionComplete(0.025f);
  }
  // As after a close: the next interstitial starts loading.
  if (_ads_manager* ads = _ads_manager::Instance()) ads->RequestInterstitial();
}

void GameManager::Reward1() {
  // Pays once, for the failure of this attempt, and only when this attempt asked for the video.
  if (reward1_paid_ || !reward_requested_ || leaving_ || SaveData::is_game_completed) return;
  reward1_paid_ = true;
  // Unlocks the failed level only if that raises the stored progress: with 4 stored, failing level
  // 5 stores 5, while failing level 3 on a replay changes nothing.
  if (level_ > SaveData::level() && level_ < level_count()) SaveData::set_level(level_);
  // Uses the ordinary next command, so skipping the last level leads back to the menu.
  _buttons("next");
}

void GameManager::Reward2() {
  if (reward2_paid_ || !reward_requested_ || leaving_ || !complete_opened_ || _level_complete_bonus <= 0) return;
  // Set before paying so a second call returns at the guard. UnlockNextLevel reads it too, to show
  // the doubled figure and keep the button hidden when its count-up ends.
  reward2_paid_ = true;
  show(adButton, false);
  show(skip_btn_complete, false);
  set(LevelCoinsText, grouped(2 * _level_complete_bonus));
  // The tally has already stored the bonus once, so adding it once more doubles it: a bonus of 300
  // comes to 600 in total.
  SaveData::set_Coins(add_coins(SaveData::Coins(), _level_complete_bonus));
  set(TotalCointText, grouped(SaveData::Coins()));
}

void GameManager::ShowFailReason(FailReason reason) {
  // Labels are matched by position, so failReasons must be filled in the order of FailReason:
  // crash, fail_volume, lost_race. The others are hidden on each call, so an earlier reason does
  // not stay visible.
  for (std::size_t i = 0; i < failReasons.size(); ++i)
    show(failReasons[i].get(), i == static_cast<std::size_t>(reason));
}

}  // namespace game
