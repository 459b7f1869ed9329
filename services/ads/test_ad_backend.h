#pragma once
// Desktop backend of both ad sources: honest test ads. Loads fill (or fail, by the fill mode) after
// a latency, on a later frame; events and callbacks are raised from after_update(), on the main
// thread. One full-screen ad shows at a time; it takes the app's focus (engine.set_focus(false))
// when it opens and gives it back when it closes. The banner strips and the full-screen screens are
// described by views() for the drawing code (TestAdView) and for tests.
//
// Ownership: the app owns the backend and provides sdk() and video_network() to the engine; the
// ad objects it creates are owned by their callers and unregister themselves when destroyed.
// The backend must outlive every ad object it created.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "services/ads/ad_sdk.h"
#include "services/ads/test_ad_settings.h"
#include "services/ads/video_ad_network.h"

namespace services {

class TestAdSdk;
class TestVideoNetwork;

enum class FullScreenKind { none, interstitial, rewarded_ad, rewarded_video };

// What the test ads put on screen this frame.
struct FullScreenView {
  FullScreenKind kind = FullScreenKind::none;
  std::string unit_id;     // ad unit id, or the placement of the video network
  float elapsed_s = 0.0f;  // real seconds since it opened
  float length_s = 0.0f;   // video length (rewarded) or the wait before the close button
  bool close_visible = false;
  bool watched = false;  // a rewarded video ran to its end
};
struct BannerStripView {
  std::string unit_id;
  AdSize size;
  AdPosition position = AdPosition::top;
};
struct TestAdViews {
  std::vector<BannerStripView> banners;  // loaded, not hidden, in creation order
  FullScreenView full_screen;
};

// Counters for tests and the scenario report.
struct TestAdStats {
  int loads_started = 0;
  int loads_filled = 0;
  int loads_failed = 0;
  int shows = 0;
  int show_failures = 0;
  int rewards_paid = 0;
};

struct TestAdLoad {
  std::string unit_id;  // or the video network's game id
  AdRequest request;
};

class TestAdBackend : public engine::System {
 public:
  TestAdBackend(engine::Engine& engine, TestAdSettings settings = {});
  ~TestAdBackend() override;
  TestAdBackend(const TestAdBackend&) = delete;
  TestAdBackend& operator=(const TestAdBackend&) = delete;

  AdSdk& sdk();
  VideoAdNetwork& video_network();
  // Provides sdk(), video_network() and itself (for the scenario runner) to the engine, ticks
  // from it, and adds the TestAdView when the engine has a Ui.
  void install();

  // Fault injection.
  void set_mode(AdFillMode mode);
  AdFillMode mode() const { return settings_.mode; }
  void fail_next_shows(int count) { forced_show_failures_ = count; }
  const TestAdSettings& settings() const { return settings_; }

  // The player's part, for the drawing code's buttons and the scenario runner. Each acts on the
  // full-screen ad showing now and returns false when there is none; the events follow in the
  // next after_update().
  bool close_ad();  // the close button (for a rewarded video: closing early, no reward)
  bool watch_ad();  // a rewarded video runs to its end, pays, and closes; other ads just close
  bool skip_ad();   // closes at once without a reward
  bool showing_full_screen() const { return presentation_ != nullptr; }

  TestAdViews views() const;
  const TestAdStats& stats() const { return stats_; }
  const std::vector<TestAdLoad>& loads() const { return loads_; }  // every load begun, in order

  // The back key belongs to a full-screen ad while it shows: it presses the ad's close once the
  // close is offered and never reaches the game under it.
  void before_frame() override;
  void after_update() override;

  // For the test ad objects (test_ad_sdk.cpp, test_video_network.cpp). They may outlive the backend (the engine
  // destroys the persistent façade after the app dropped the backend): they check life() first.
  std::weak_ptr<char> life() const { return alive_; }
  using Token = std::uint64_t;
  Token new_token() { return ++last_token_; }
  void schedule(Token owner, float delay_s, std::function<void()> fn);
  void cancel(Token owner);
  // Decides one load: returns the latency and sets fills (an empty unit id never fills).
  float begin_load(const std::string& unit_id, const AdRequest& request, bool& fills);
  bool next_show_fails();
  void count_reward() { ++stats_.rewards_paid; }
  void count_show_failure() { ++stats_.show_failures; }
  float close_event_delay() const;

  struct PresentCallbacks {
    std::function<void()> opened;
    std::function<void()> rewarded;  // rewarded kinds only; at most once
    std::function<void(bool watched)> closed;
  };
  // Starts showing a full-screen ad on the next frame; false when one is already showing.
  bool present(Token owner, FullScreenKind kind, std::string unit_id, PresentCallbacks callbacks);
  // Drops the owner's screen without a close event (its ad was destroyed); focus is given back.
  void dismiss(Token owner);

  void register_banner(Token owner, const BannerView* banner);
  void unregister_banner(Token owner);

 private:
  struct Timed {
    Token owner;
    double due_s;
    long long earliest_frame;
    std::function<void()> fn;
  };
  struct Presentation {
    Token owner;
    FullScreenView view;
    PresentCallbacks callbacks;
    bool opened = false;
    bool rewarded = false;
    bool close_requested = false;
  };

  void run_due_events();
  void advance_presentation(float dt);
  void finish_presentation();

  engine::Engine& engine_;
  TestAdSettings settings_;
  std::unique_ptr<TestAdSdk> sdk_;
  std::unique_ptr<TestVideoNetwork> video_;
  std::vector<Timed> timed_;
  std::vector<Timed>* running_batch_ = nullptr;  // events being run now, so cancel() reaches them
  std::unique_ptr<Presentation> presentation_;
  std::vector<std::pair<Token, const BannerView*>> banners_;
  TestAdStats stats_;
  std::vector<TestAdLoad> loads_;
  Token last_token_ = 0;
  int load_counter_ = 0;
  int show_counter_ = 0;
  int forced_show_failures_ = 0;
  bool installed_ = false;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace services
