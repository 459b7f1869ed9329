/*
 * Simulates ads on a timer: ad objects queue their events through schedule(), and after_update()
 * runs the due ones, then moves the single full-screen presentation one step on. That presentation
 * waits after present(), takes the focus when it opens, counts real time, and gives the focus back
 * before its closed callback runs. Closing and watching only set flags or time that the next step
 * reads. Callbacks may destroy the ad that raised them, so they are copied before the call and the
 * presentation is checked again afterwards.
 */
#include "services/ads/test_ad_backend.h"

#include <algorithm>
#include <utility>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "services/ads/test_ad_sdk.h"
#include "services/ads/test_ad_view.h"
#include "services/ads/test_video_network.h"

namespace services {

// Both helpers receive a backend whose later members, such as timed_ and banners_, are not
// constructed yet; their constructors may keep the reference but not use those members.
TestAdBackend::TestAdBackend(engine::Engine& engine, TestAdSettings settings)
    : engine_(engine),
      settings_(settings),
      sdk_(std::make_unique<TestAdSdk>(*this)),
      video_(std::make_unique<TestVideoNetwork>(*this)) {}

TestAdBackend::~TestAdBackend() {
  // An ad that has not opened yet has not taken the focus, so there is none to return.
  if (presentation_ && presentation_->opened) engine_.set_focus(true);
  if (installed_) {
    engine_.remove_system(this);
    // Each slot is cleared only while it still holds this backend's object, so a replacement
    // provided later stays.
    if (engine_.get<AdSdk>() == sdk_.get()) engine_.provide<AdSdk>(nullptr);
    if (engine_.get<VideoAdNetwork>() == video_.get()) engine_.provide<VideoAdNetwork>(nullptr);
    if (engine_.get<TestAdBackend>() == this) engine_.provide<TestAdBackend>(nullptr);
  }
}

AdSdk& TestAdBackend::sdk() { return *sdk_; }
VideoAdNetwork& TestAdBackend::video_network() { return *video_; }

void TestAdBackend::install() {
  engine_.provide<AdSdk>(sdk_.get());
  engine_.provide<VideoAdNetwork>(video_.get());
  engine_.provide<TestAdBackend>(this);
  engine_.add_system(this);
  installed_ = true;
  if (engine_.get<engine::Ui>()) add_test_ad_view(engine_, *this);
}

// Loads already begun keep their outcome, which begin_load() fixed; show failures and close delays
// follow the new mode at once.
void TestAdBackend::set_mode(AdFillMode mode) {
  settings_.mode = mode;
  video_->mode_changed();
}

bool TestAdBackend::close_ad() {
  if (!presentation_) return false;
  presentation_->close_requested = true;
  return true;
}

bool TestAdBackend::watch_ad() {
  if (!presentation_) return false;
  // Moving the time to the end makes the next step pay the reward before it looks at
  // close_requested.
  if (presentation_->view.kind != FullScreenKind::interstitial) {
    presentation_->view.elapsed_s = std::max(presentation_->view.elapsed_s, presentation_->view.length_s);
  }
  presentation_->close_requested = true;
  return true;
}

bool TestAdBackend::skip_ad() { return close_ad(); }

TestAdViews TestAdBackend::views() const {
  TestAdViews v;
  for (const auto& [token, banner] : banners_) {
    if (banner->visible()) v.banners.push_back({banner->unit_id(), banner->size(), banner->position()});
  }
  if (presentation_ && presentation_->opened) v.full_screen = presentation_->view;
  return v;
}

// The frame_count + 1 keeps even a zero delay out of the current frame: scheduled in frame 100, it
// runs in 101 at the earliest.
void TestAdBackend::schedule(Token owner, float delay_s, std::function<void()> fn) {
  const engine::Time& t = engine_.time();
  timed_.push_back({owner, t.unscaled_time + delay_s, t.frame_count + 1, std::move(fn)});
}

void TestAdBackend::cancel(Token owner) {
  std::erase_if(timed_, [owner](const Timed& e) { return e.owner == owner; });
  // Entries of the running batch are blanked, not erased, because run_due_events() is iterating
  // over them.
  if (running_batch_) {
    for (Timed& e : *running_batch_) {
      if (e.owner == owner) e.fn = nullptr;
    }
  }
}

// The outcome is decided and counted here, before the latency has passed. Flaky mode fills loads
// 1, 3, 5 and fails 2, 4, 6, counting loads begun in other modes too.
float TestAdBackend::begin_load(const std::string& unit_id, const AdRequest& request, bool& fills) {
  ++stats_.loads_started;
  loads_.push_back({unit_id, request});
  ++load_counter_;
  float latency = settings_.load_latency_s;
  switch (settings_.mode) {
    case AdFillMode::fill: fills = true; break;
    case AdFillMode::nofill: fills = false; break;
    case AdFillMode::slow:
      fills = true;
      latency = settings_.slow_latency_s;
      break;
    case AdFillMode::flaky: fills = load_counter_ % 2 == 1; break;
  }
  if (unit_id.empty()) fills = false;
  if (fills) {
    ++stats_.loads_filled;
  } else {
    ++stats_.loads_failed;
  }
  return latency;
}

// Forced failures are used up first but still advance show_counter_, which makes every third show
// fail in flaky mode.
bool TestAdBackend::next_show_fails() {
  ++show_counter_;
  if (forced_show_failures_ > 0) {
    --forced_show_failures_;
    return true;
  }
  return settings_.mode == AdFillMode::flaky && show_counter_ % 3 == 0;
}

float TestAdBackend::close_event_delay() const {
  return settings_.mode == AdFillMode::slow ? settings_.late_callback_s : 0.0f;
}

bool TestAdBackend::present(Token owner, FullScreenKind kind, std::string unit_id, PresentCallbacks callbacks) {
  if (presentation_) return false;
  ++stats_.shows;
  presentation_ = std::make_unique<Presentation>();
  presentation_->owner = owner;
  presentation_->view.kind = kind;
  presentation_->view.unit_id = std::move(unit_id);
  presentation_->view.length_s =
      kind == FullScreenKind::interstitial ? settings_.interstitial_close_after_s : settings_.rewarded_video_s;
  presentation_->callbacks = std::move(callbacks);
  return true;
}

void TestAdBackend::dismiss(Token owner) {
  if (!presentation_ || presentation_->owner != owner) return;
  const bool opened = presentation_->opened;
  // Cleared before the focus returns, so code reacting to the focus finds no ad showing.
  presentation_.reset();
  if (opened) engine_.set_focus(true);
}

// Only the raw pointer is kept and views() dereferences it, so a banner must unregister before it
// dies.
void TestAdBackend::register_banner(Token owner, const BannerView* banner) { banners_.emplace_back(owner, banner); }

void TestAdBackend::unregister_banner(Token owner) {
  std::erase_if(banners_, [owner](const auto& b) { return b.first == owner; });
}

void TestAdBackend::before_frame() {
  auto* input = engine_.get<engine::Input>();
  // The key is taken only while an ad is present; a press before an interstitial offers its close
  // is swallowed.
  if (!presentation_ || !input || !input->take_back()) return;
  const FullScreenView& view = presentation_->view;
  const bool close_offered = view.kind != FullScreenKind::interstitial || view.close_visible;
  if (presentation_->opened && close_offered) close_ad();
}

// Events go first, so an ad presented by one of them opens in this same pass.
void TestAdBackend::after_update() {
  run_due_events();
  advance_presentation(engine_.time().unscaled_delta);
}

void TestAdBackend::run_due_events() {
  const engine::Time& t = engine_.time();
  // Due events move to a local batch, so a callback can schedule into timed_ without disturbing
  // the loop.
  std::vector<Timed> batch;
  std::vector<Timed> later;
  for (Timed& e : timed_) {
    const bool due = t.frame_count >= e.earliest_frame && e.due_s <= t.unscaled_time + 1e-6;
    (due ? batch : later).push_back(std::move(e));
  }
  timed_ = std::move(later);
  // Events keep the order they were scheduled in when they fall due in the same frame.
  std::stable_sort(batch.begin(), batch.end(), [](const Timed& a, const Timed& b) { return a.due_s < b.due_s; });
  running_batch_ = &batch;
  for (Timed& e : batch) {
    if (!e.fn) continue;
    // Moved out before the call, so a cancel() from inside fn() does not destroy the function that
    // is running.
    auto fn = std::move(e.fn);
    e.fn = nullptr;
    fn();
  }
  running_batch_ = nullptr;
}

void TestAdBackend::advance_presentation(float dt) {
  if (!presentation_) return;
  const Token owner = presentation_->owner;
  auto still_showing = [&] { return presentation_ && presentation_->owner == owner; };

  if (!presentation_->opened) {
    // Set before the focus changes, so a dismiss() during that change knows to give the focus
    // back.
    presentation_->opened = true;
    engine_.set_focus(false);
    if (still_showing() && presentation_->callbacks.opened) {
      auto opened = presentation_->callbacks.opened;
      opened();
    }
    return;
  }
  FullScreenView& view = presentation_->view;
  view.elapsed_s += dt;
  if (view.elapsed_s >= view.length_s) {
    view.close_visible = true;
    if (view.kind != FullScreenKind::interstitial && !presentation_->rewarded) {
      presentation_->rewarded = true;
      view.watched = true;
      if (presentation_->callbacks.rewarded) {
        auto rewarded = presentation_->callbacks.rewarded;
        rewarded();
      }
      // The callback may have dismissed the ad, leaving view dangling and presentation_ null.
      if (!still_showing()) return;
    }
  }
  if (presentation_->close_requested) finish_presentation();
}

void TestAdBackend::finish_presentation() {
  // Emptying presentation_ first lets the closed callback present another ad.
  std::unique_ptr<Presentation> done = std::move(presentation_);
  engine_.set_focus(true);
  auto closed = done->callbacks.closed;
  if (!closed) return;
  const bool watched = done->view.watched;
  const float delay = close_event_delay();
  if (delay > 0.0f) {
    // Queued under the ad's owner, so cancel() can still drop it; the lambda holds copies because
    // done ends with this call.
    schedule(done->owner, delay, [closed, watched] { closed(watched); });
  } else {
    closed(watched);
  }
}

}  // namespace services
