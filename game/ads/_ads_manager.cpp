/*
 * Keeps ads loaded and shows them on request, for banners, an interstitial and a rewarded ad, with
 * a video network as the second source for rewards. on_create settles which object is the single
 * instance and then Init starts the first loads. SDK events come back to the Handle methods: a
 * failed interstitial or rewarded load goes through ScheduleRetry and RetryAfter into another
 * load, and a successful one resets the failure count. Closing a rewarded ad requests the next
 * one. The retry ids and failure counts are kept separately for the two ad kinds.
 */
#include "game/ads/_ads_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/progress/SaveData.h"

namespace game {

engine::Ref<_ads_manager> _ads_manager::_instance;
// Static, so the count belongs to the class and not to one instance.
int _ads_manager::InterstitalRequested = 0;

_ads_manager::_ads_manager(AdIds ids)
    : _ads_app_id(std::move(ids._ads_app_id)),
      _small_banner(std::move(ids._small_banner)),
      _small_banner2(std::move(ids._small_banner2)),
      _large_banner(std::move(ids._large_banner)),
      _interstitial_id(std::move(ids._interstitial_id)),
      _rewardVideo_id(std::move(ids._rewardVideo_id)),
      _video_network_id(std::move(ids._video_network_id)) {}

_ads_manager::~_ads_manager() = default;

_ads_manager* _ads_manager::Instance() { return _instance.get(); }

// Lets callers get the façade before its own on_create has set _instance. The persistent scene is
// searched before the active one.
_ads_manager* _ads_manager::Instance(engine::Engine& engine) {
  if (_instance) return _instance.get();
  for (engine::Scene* scene : {&engine.persistent_scene(), &engine.active_scene()}) {
    for (_ads_manager* found : scene->find_components<_ads_manager>(true)) {
      // A later copy can still be found in the scene until its destruction completes; adopting it
      // would leave the game with a façade about to vanish.
      if (found->duplicate_ || found->object().destroy_pending()) continue;
      _instance = found;
      // Adoption does not call Init; that remains the job of on_create.
      engine.make_persistent(found->object());
      return found;
    }
  }
  return nullptr;
}

void _ads_manager::on_create() {
  // The second test lets an instance already adopted by Instance(engine) carry on to Init instead
  // of destroying itself.
  if (_instance && _instance.get() != this) {
    duplicate_ = true;
    set_enabled(false);
    object().destroy();
    // Leaving before Init keeps a duplicate from requesting ads or touching the shared request
    // count.
    return;
  }
  _instance = this;
  engine().make_persistent(object());
  Init();
}

services::AdSdk* _ads_manager::sdk() const { return engine().get<services::AdSdk>(); }
services::VideoAdNetwork* _ads_manager::video() const { return engine().get<services::VideoAdNetwork>(); }

void _ads_manager::Init() {
  RequestInterstitial();
  RequestRewardBasedVideo();
  services::VideoAdNetwork* network = video();
  // The network is set up only if it is not initialized yet, so calling Init again does not repeat
  // that step.
  if (network && !network->is_initialized()) network->initialize(_video_network_id, false);
}

// Used for banners and the interstitial; the rewarded ad loads with a plain request.
services::AdRequest _ads_manager::CreateAdRequest() const {
  services::AdRequest request;
  request.add_keyword("game").add_extra("color_bg", "9B30FF");
  return request;
}

// Shared by the three banner slots. A banner already in the slot is destroyed first, so showing
// again makes a new view and a new load. Without an SDK the slot is left empty.
void _ads_manager::ShowBanner(std::unique_ptr<services::BannerView>& slot, const std::string& unit_id,
                              services::AdSize size, services::AdPosition pos) {
  if (slot) {
    slot->destroy();
    slot.reset();
  }
  services::AdSdk* ads = sdk();
  if (!ads) return;
  slot = ads->create_banner(unit_id, size, pos);
  // Handlers are connected before load, so an event raised during the load call still reaches
  // them.
  slot->on_loaded.connect([this](auto& s, const auto& a) { HandleAdLoaded(s, a); });
  slot->on_failed_to_load.connect([this](auto& s, const auto& a) { HandleAdFailedToLoad(s, a); });
  slot->on_opening.connect([this](auto& s, const auto& a) { HandleAdOpened(s, a); });
  slot->on_closed.connect([this](auto& s, const auto& a) { HandleAdClosed(s, a); });
  slot->load(CreateAdRequest());
}

void _ads_manager::SmallBannerShow(services::AdPosition pos) {
  ShowBanner(SmallBannerView, _small_banner, services::kBannerSize, pos);
}

// Has its own slot and unit id, so it does not replace the banner from SmallBannerShow.
void _ads_manager::SmallBannerShow2(services::AdPosition pos) {
  ShowBanner(SmallBannerView2, _small_banner2, services::kBannerSize, pos);
}

void _ads_manager::LargeBannerShow() {
  ShowBanner(LargeBannerView, _large_banner, services::kMediumRectangleSize, services::AdPosition::bottom_right);
}

// Hiding keeps the view in its slot; showing it again goes through ShowBanner, which builds a new
// one.
void _ads_manager::HideSmallBanner() {
  if (SmallBannerView) SmallBannerView->hide();
}

void _ads_manager::HideSmallBanner2() {
  if (SmallBannerView2) SmallBannerView2->hide();
}

void _ads_manager::HideLargeBanner() {
  if (LargeBannerView) LargeBannerView->hide();
}

// Tells whether a view exists, not whether it is visible: a hidden banner still counts. Any other
// slot number gives false.
bool _ads_manager::banner_in_slot(int slot) const {
  switch (slot) {
    case 0: return SmallBannerView != nullptr;
    case 1: return SmallBannerView2 != nullptr;
    case 2: return LargeBannerView != nullptr;
    default: return false;
  }
}

void _ads_manager::RequestInterstitial() {
  ++InterstitalRequested;
  // Only the request that raises the count from 0 to 1 loads. Requests 2 and 3 are just counted,
  // until a caller sets the count back to 0 on a show and the next request loads again.
  if (InterstitalRequested != 1) return;
  // A pending retry is dropped, since it would later discard the ad this request is about to load.
  if (interstitial_retry_) {
    stop_sequence(interstitial_retry_);
    interstitial_retry_ = 0;
  }
  LoadInterstitial();
}

// Does the load without touching the request count, which is why retries call it directly. Any
// interstitial held so far is discarded, loaded or not.
void _ads_manager::LoadInterstitial() {
  if (interstitial) {
    interstitial->destroy();
    interstitial.reset();
  }
  services::AdSdk* ads = sdk();
  if (!ads) return;
  interstitial = ads->create_interstitial(_interstitial_id);
  interstitial->on_loaded.connect([this](auto& s, const auto& a) { HandleInterstitialLoaded(s, a); });
  interstitial->on_failed_to_load.connect([this](auto& s, const auto& a) { HandleInterstitialFailedToLoad(s, a); });
  interstitial->on_opening.connect([this](auto& s, const auto& a) { HandleInterstitialOpened(s, a); });
  interstitial->on_closed.connect([this](auto& s, const auto& a) { HandleInterstitialClosed(s, a); });
  interstitial->on_failed_to_show.connect([this](auto& s, const auto& a) { HandleInterstitialFailedToShow(s, a); });
  interstitial->load(CreateAdRequest());
}

// Each call starts a new load, with no request count as the interstitial has. Without an SDK the
// current ad is kept.
void _ads_manager::RequestRewardBasedVideo() {
  if (rewarded_retry_) {
    stop_sequence(rewarded_retry_);
    rewarded_retry_ = 0;
  }
  services::AdSdk* ads = sdk();
  if (!ads) return;
  // Built in a local and wired up completely before it takes the place of rewardedAd.
  std::unique_ptr<services::RewardedAd> ad = ads->create_rewarded(_rewardVideo_id);
  ad->on_loaded.connect([this](auto& s, const auto& a) { HandleRewardedAdLoaded(s, a); });
  ad->on_failed_to_load.connect([this](auto& s, const auto& a) { HandleRewardedAdFailedToLoad(s, a); });
  ad->on_opening.connect([this](auto& s, const auto& a) { HandleRewardedAdOpening(s, a); });
  ad->on_failed_to_show.connect([this](auto& s, const auto& a) { HandleRewardedAdFailedToShow(s, a); });
  ad->on_reward_earned.connect([this](auto& s, const auto& r) { HandleUserEarnedReward(s, r); });
  ad->on_closed.connect([this](auto& s, const auto& a) { HandleRewardedAdClosed(s, a); });
  // The old ad goes only now: this may run from inside its own "closed" event.
  rewardedAd = std::move(ad);
  rewardedAd->load(services::AdRequest{});
}

// Prefers the SDK's rewarded ad and turns to the video network only when that one is not loaded.
// If neither is ready, nothing is shown and the caller gets no signal.
void _ads_manager::ShowRewardedVideo() {
  if (rewardedAd && rewardedAd->is_loaded()) {
    rewardedAd->show();
    return;
  }
  services::VideoAdNetwork* network = video();
  if (network && network->is_ready(kVideoPlacement)) {
    services::ShowOptions options;
    // The result can arrive after this object is gone; the Ref is tested so that a late one is
    // dropped.
    options.result_callback = [self = engine::Ref<_ads_manager>(this)](services::ShowResult result) {
      if (self) self->HandleShowResult(result);
    };
    SaveData::is_skip_ad = true;
    network->show(kVideoPlacement, std::move(options));
  }
}

// Clamping covers both ends: 0 failures gives 5 seconds, 3 gives 40, and 4 or more gives 60.
float _ads_manager::next_retry_delay(int failures) const {
  const int last = static_cast<int>(kRetryDelays.size()) - 1;
  return kRetryDelays[static_cast<std::size_t>(std::clamp(failures, 0, last))];
}

// failures and sequence_id refer to the members of one ad kind, and load is the method to run
// after the wait.
void _ads_manager::ScheduleRetry(int& failures, int& sequence_id, void (_ads_manager::*load)()) {
  // The delay is read before the count goes up, so the first failure waits 5 seconds and the
  // second 10.
  const float delay = next_retry_delay(failures);
  ++failures;
  // At most one retry per ad kind is pending; a newer failure replaces the older wait.
  if (sequence_id) stop_sequence(sequence_id);
  sequence_id = 0;
  sequence_id = start_sequence(RetryAfter(delay, &sequence_id, load));
}

// Real seconds: an ad should be ready again when a paused game (time scale 0) asks for it.
engine::Sequence _ads_manager::RetryAfter(float delay_s, int* sequence_id, void (_ads_manager::*load)()) {
  // After the wait, the id is cleared before load runs. RequestRewardBasedVideo stops whatever
  // sequence a non-zero id names, and here that would be the one calling it.
  co_await engine::wait_unscaled(delay_s);
  *sequence_id = 0;
  (this->*load)();
}

void _ads_manager::HandleAdLoaded(services::AdObject&, const services::AdEventArgs&) {}
void _ads_manager::HandleAdFailedToLoad(services::AdObject&, const services::AdErrorEventArgs&) {}
void _ads_manager::HandleAdOpened(services::AdObject&, const services::AdEventArgs&) {}
void _ads_manager::HandleAdClosed(services::AdObject&, const services::AdEventArgs&) {}

void _ads_manager::HandleInterstitialLoaded(services::AdObject&, const services::AdEventArgs&) {
  // A success restarts the schedule, so the next failure waits 5 seconds again.
  interstitial_failures_ = 0;
}

void _ads_manager::HandleInterstitialFailedToLoad(services::AdObject&, const services::AdErrorEventArgs&) {
  // Retrying through RequestInterstitial would not work: the count is already at least 1, so it
  // would only be raised and no load would follow.
  ScheduleRetry(interstitial_failures_, interstitial_retry_, &_ads_manager::LoadInterstitial);
}

void _ads_manager::HandleInterstitialOpened(services::AdObject&, const services::AdEventArgs&) {}

void _ads_manager::HandleInterstitialFailedToShow(services::AdObject& sender, const services::AdErrorEventArgs& args) {
  engine::log_info("HandleInterstitialFailedToShow event received with message: " + args.message);
  // The close handler reads neither argument, so empty event data is enough.
  HandleInterstitialClosed(sender, services::AdEventArgs{});
}

void _ads_manager::HandleRewardedAdLoaded(services::AdObject&, const services::AdEventArgs&) {
  rewarded_failures_ = 0;
  engine::log_info("HandleRewardedAdLoaded event received");
}

void _ads_manager::HandleRewardedAdFailedToLoad(services::AdObject&, const services::AdErrorEventArgs&) {
  // The full request method can serve as the retry here, because no count holds it back.
  ScheduleRetry(rewarded_failures_, rewarded_retry_, &_ads_manager::RequestRewardBasedVideo);
}

void _ads_manager::HandleRewardedAdOpening(services::AdObject&, const services::AdEventArgs&) {
  engine::log_info("HandleRewardedAdOpening event received");
}

void _ads_manager::HandleRewardedAdFailedToShow(services::AdObject&, const services::AdErrorEventArgs& args) {
  engine::log_info("HandleRewardedAdFailedToShow event received with message: " + args.message);
}

void _ads_manager::HandleRewardedAdClosed(services::AdObject&, const services::AdEventArgs&) {
  // This replaces rewardedAd, so the ad that closed may be gone afterwards; the log line below
  // uses none of its data.
  RequestRewardBasedVideo();
  engine::log_info("HandleRewardedAdClosed event received");
}

}  // namespace game
