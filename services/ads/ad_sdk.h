#pragma once
// The ad SDK as the game sees it: banner views, an interstitial and a rewarded ad, each a separate
// object the caller owns (unique_ptr) and loads with an AdRequest.
//
// Rules every backend keeps:
// - Events are raised on the main thread, from the engine's frame, never from inside the call that
//   caused them (load, show, destroy).
// - A banner view is displayed as soon as it has loaded; hide() keeps it, show() displays it again.
// - show() of an interstitial or rewarded ad that is not loaded raises on_failed_to_show.
// - A full-screen ad takes the app's focus while it shows: on_opening follows the focus loss, and
//   on_closed follows the focus gain. Every on_opening is followed by exactly one on_closed.
// - A rewarded ad raises on_reward_earned at most once per load, and only when watched to the end.
// - After a show the object is spent (is_loaded() false); load it again or replace it.
// - destroy() (also done by the destructor) drops pending events; a showing ad is dismissed and the
//   focus given back, without on_closed.
#include <memory>
#include <string>

#include "services/ads/ad_types.h"
#include "services/signal.h"

namespace services {

class AdObject {
 public:
  virtual ~AdObject() = default;
  virtual const std::string& unit_id() const = 0;
  virtual void load(const AdRequest& request) = 0;
  virtual bool is_loaded() const = 0;
  virtual void destroy() = 0;
};

class BannerView : public AdObject {
 public:
  virtual AdSize size() const = 0;
  virtual AdPosition position() const = 0;
  virtual bool visible() const = 0;  // loaded and not hidden
  virtual void show() = 0;
  virtual void hide() = 0;

  Signal<AdObject&, const AdEventArgs&> on_loaded;
  Signal<AdObject&, const AdErrorEventArgs&> on_failed_to_load;
  Signal<AdObject&, const AdEventArgs&> on_opening;  // the player tapped the banner
  Signal<AdObject&, const AdEventArgs&> on_closed;   // back from where the tap led
};

class InterstitialAd : public AdObject {
 public:
  virtual void show() = 0;

  Signal<AdObject&, const AdEventArgs&> on_loaded;
  Signal<AdObject&, const AdErrorEventArgs&> on_failed_to_load;
  Signal<AdObject&, const AdEventArgs&> on_opening;
  Signal<AdObject&, const AdEventArgs&> on_closed;
  Signal<AdObject&, const AdErrorEventArgs&> on_failed_to_show;
};

class RewardedAd : public AdObject {
 public:
  virtual void show() = 0;

  Signal<AdObject&, const AdEventArgs&> on_loaded;
  Signal<AdObject&, const AdErrorEventArgs&> on_failed_to_load;
  Signal<AdObject&, const AdEventArgs&> on_opening;
  Signal<AdObject&, const AdEventArgs&> on_closed;
  Signal<AdObject&, const AdErrorEventArgs&> on_failed_to_show;
  Signal<AdObject&, const Reward&> on_reward_earned;
};

// Reached as engine().get<services::AdSdk>().
class AdSdk {
 public:
  virtual ~AdSdk() = default;
  virtual std::unique_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size, AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) = 0;
  virtual std::unique_ptr<RewardedAd> create_rewarded(const std::string& unit_id) = 0;
};

}  // namespace services
