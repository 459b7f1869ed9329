/*
 * Creates banners, interstitials and rewarded ads that act out loading and showing through one
 * shared TestAdBackend. Each ad owns a core with its backend token, unit id and loaded flag;
 * start_load() and start_show() work on that core, and the backend later runs their callbacks,
 * which raise the ad's events. Those callbacks hold plain references to the ad, so each destructor
 * calls destroy(), which cancels the token's pending work first. A full-screen ad must be loaded
 * before it is shown, and loaded again after a successful show.
 */
#include "services/ads/test_ad_sdk.h"

#include <memory>
#include <string>

#include "services/ads/test_ad_backend.h"

namespace services {
namespace {

// The state every test ad object shares: its backend (checked for life), its token, its unit id.
struct TestAdCore {
  // In the initialisers, backend.life() and backend.new_token() use the reference parameter, which
  // hides the pointer member of the same name.
  TestAdCore(TestAdBackend& backend, std::string unit)
      : backend(&backend), life(backend.life()), token(backend.new_token()), unit_id(std::move(unit)) {}

  // Null once the backend's life token has expired, so an ad may outlive the backend; callers test
  // the result and skip their backend calls.
  TestAdBackend* live_backend() const { return life.expired() ? nullptr : backend; }
  // Drops pending events and a showing screen; the object stays usable (load() again).
  void stop() {
    if (TestAdBackend* b = live_backend()) {
      b->cancel(token);
      b->dismiss(token);
    }
    loaded = false;
  }
  // Stops for good; false when it was already destroyed.
  bool destroy() {
    // An explicit destroy() is followed by another from the ad's destructor; the flag makes the
    // second one do nothing.
    if (destroyed) return false;
    stop();
    destroyed = true;
    return true;
  }

  TestAdBackend* backend;
  std::weak_ptr<char> life;
  TestAdBackend::Token token;
  std::string unit_id;
  bool loaded = false;
  bool destroyed = false;
};

// Loads one ad: after the backend's latency, `filled` or `failed` runs on a later frame. The
// callbacks raise the object's events as their last act, since a handler may destroy the object.
template <class Ad>
void start_load(TestAdCore& core, Ad& ad, const AdRequest& request) {
  TestAdBackend* b = core.live_backend();
  // After destroy(), or once the backend has gone, a load is dropped silently and neither event is
  // raised.
  if (!b || core.destroyed) return;
  // A repeated load replaces the one still waiting, so only the latest raises an event, and the ad
  // loaded before stops counting at once.
  b->cancel(core.token);
  core.loaded = false;
  bool fills = false;
  const float latency = b->begin_load(core.unit_id, request, fills);
  if (fills) {
    b->schedule(core.token, latency, [&core, &ad] {
      core.loaded = true;
      ad.on_loaded.emit(ad, AdEventArgs{});
    });
  } else {
    // begin_load() has already decided the outcome; this only picks the text, telling an empty
    // unit id from an ordinary no-fill.
    const std::string why = core.unit_id.empty() ? "Invalid ad unit id" : "No fill";
    b->schedule(core.token, latency, [&ad, why] { ad.on_failed_to_load.emit(ad, AdErrorEventArgs{why}); });
  }
}

// Shows a full-screen ad, or raises on_failed_to_show on the next frame. A failed show leaves the
// ad loaded; a successful one spends it.
template <class Ad>
void start_show(TestAdCore& core, Ad& ad, FullScreenKind kind, TestAdBackend::PresentCallbacks callbacks) {
  TestAdBackend* b = core.live_backend();
  if (!b || core.destroyed) return;
  std::string why;
  // The order matters: next_show_fails() is asked only for a loaded ad with no other on screen, so
  // a show refused earlier never reaches it.
  if (!core.loaded) {
    why = "Ad is not ready";
  } else if (b->showing_full_screen()) {
    why = "Another ad is showing";
  } else if (b->next_show_fails()) {
    why = "Test ad failed to show";
  } else if (b->present(core.token, kind, core.unit_id, std::move(callbacks))) {
    core.loaded = false;
    return;
  } else {
    why = "Another ad is showing";
  }
  b->count_show_failure();
  // Even a zero delay goes through the scheduler, so the handler does not run inside show(). The
  // text is captured by value because the local is gone by then.
  b->schedule(core.token, 0.0f, [&ad, why] { ad.on_failed_to_show.emit(ad, AdErrorEventArgs{why}); });
}

class TestBannerView : public BannerView {
 public:
  TestBannerView(TestAdBackend& backend, const std::string& unit_id, AdSize size, AdPosition position)
      : core_(backend, unit_id), size_(size), position_(position) {
    // The backend gets a bare pointer to this banner, so destroy() has to unregister the token
    // before the object goes.
    backend.register_banner(core_.token, this);
  }
  ~TestBannerView() override { destroy(); }

  const std::string& unit_id() const override { return core_.unit_id; }
  void load(const AdRequest& request) override { start_load(core_, *this, request); }
  bool is_loaded() const override { return core_.loaded; }
  void destroy() override {
    // Only the first call gets past this line, so the banner is unregistered once.
    if (!core_.destroy()) return;
    if (TestAdBackend* b = core_.live_backend()) b->unregister_banner(core_.token);
  }
  AdSize size() const override { return size_; }
  AdPosition position() const override { return position_; }
  // load() clears the loaded flag, so a reload takes the banner off screen until the new fill
  // arrives. hidden_ survives loading: a banner hidden first stays hidden once filled.
  bool visible() const override { return core_.loaded && !hidden_ && !core_.destroyed; }
  void show() override { hidden_ = false; }
  void hide() override { hidden_ = true; }

 private:
  TestAdCore core_;
  AdSize size_;
  AdPosition position_;
  bool hidden_ = false;
};

class TestInterstitialAd : public InterstitialAd {
 public:
  TestInterstitialAd(TestAdBackend& backend, const std::string& unit_id) : core_(backend, unit_id) {}
  ~TestInterstitialAd() override { destroy(); }

  const std::string& unit_id() const override { return core_.unit_id; }
  void load(const AdRequest& request) override { start_load(core_, *this, request); }
  bool is_loaded() const override { return core_.loaded; }
  void destroy() override { core_.destroy(); }
  void show() override {
    TestAdBackend::PresentCallbacks callbacks;
    callbacks.opened = [this] { on_opening.emit(*this, AdEventArgs{}); };
    callbacks.closed = [this](bool) { on_closed.emit(*this, AdEventArgs{}); };
    start_show(core_, *this, FullScreenKind::interstitial, std::move(callbacks));
  }

 private:
  TestAdCore core_;
};

class TestRewardedAd : public RewardedAd {
 public:
  TestRewardedAd(TestAdBackend& backend, const std::string& unit_id) : core_(backend, unit_id) {}
  ~TestRewardedAd() override { destroy(); }

  const std::string& unit_id() const override { return core_.unit_id; }
  void load(const AdRequest& request) override { start_load(core_, *this, request); }
  bool is_loaded() const override { return core_.loaded; }
  void destroy() override { core_.destroy(); }
  void show() override {
    TestAdBackend::PresentCallbacks callbacks;
    callbacks.opened = [this] { on_opening.emit(*this, AdEventArgs{}); };
    callbacks.rewarded = [this] {
      // Counted before the event, because the handler may destroy this object and core_ with it.
      if (TestAdBackend* b = core_.live_backend()) b->count_reward();
      on_reward_earned.emit(*this, Reward{"coins", 1.0});
    };
    // Closing early and closing after the end raise the same event; only on_reward_earned tells
    // the game that the reward was paid.
    callbacks.closed = [this](bool) { on_closed.emit(*this, AdEventArgs{}); };
    start_show(core_, *this, FullScreenKind::rewarded_ad, std::move(callbacks));
  }

 private:
  TestAdCore core_;
};

}  // namespace

std::unique_ptr<BannerView> TestAdSdk::create_banner(const std::string& unit_id, AdSize size, AdPosition position) {
  return std::make_unique<TestBannerView>(backend_, unit_id, size, position);
}

std::unique_ptr<InterstitialAd> TestAdSdk::create_interstitial(const std::string& unit_id) {
  return std::make_unique<TestInterstitialAd>(backend_, unit_id);
}

std::unique_ptr<RewardedAd> TestAdSdk::create_rewarded(const std::string& unit_id) {
  return std::make_unique<TestRewardedAd>(backend_, unit_id);
}

}  // namespace services
