/*
 * Plays a video-ad network with one placement, which moves from unfilled to filled to showing and
 * back. initialize() schedules the first fill, a failed fill schedules a retry, and closing a
 * video starts the next fill. Results reach the game through scheduled or closing callbacks, so
 * show() itself does not call result_callback.
 */
#include "services/ads/test_video_network.h"

#include "services/ads/test_ad_backend.h"

namespace services {

// Two tokens keep the work apart: cancelling a fill cannot drop a show's pending result.
TestVideoNetwork::TestVideoNetwork(TestAdBackend& backend)
    : backend_(backend), token_(backend.new_token()), fill_token_(backend.new_token()) {}

void TestVideoNetwork::initialize(const std::string& game_id, bool test_mode) {
  // A second call is ignored, both during the wait and afterwards, so the first game id stays.
  if (initialized_ || initializing_) return;
  initializing_ = true;
  game_id_ = game_id;
  test_mode_ = test_mode;
  backend_.schedule(fill_token_, backend_.settings().load_latency_s, [this] {
    initializing_ = false;
    initialized_ = true;
    refill();
  });
}

bool TestVideoNetwork::is_ready(std::string_view placement) const {
  return initialized_ && filled_ && !showing_ && placement == kPlacement;
}

void TestVideoNetwork::refill() {
  if (filling_ || filled_) return;
  filling_ = true;
  bool fills = false;
  const float latency = backend_.begin_load(game_id_, AdRequest{}, fills);
  backend_.schedule(fill_token_, latency, [this, fills] {
    filling_ = false;
    if (fills) {
      filled_ = true;
      return;
    }
    backend_.schedule(fill_token_, backend_.settings().video_refill_retry_s, [this] { refill(); });
  });
}

void TestVideoNetwork::mode_changed() {
  // Past this test the only fill work left is a waiting retry; it is cancelled so that the new
  // request replaces it.
  if (!initialized_ || filled_ || filling_ || showing_) return;
  backend_.cancel(fill_token_);
  filling_ = false;
  refill();
}

void TestVideoNetwork::fail(const ShowOptions& options) {
  backend_.count_show_failure();
  // The callback is copied because options is a reference that does not last until the scheduled
  // call.
  auto callback = options.result_callback;
  backend_.schedule(token_, 0.0f, [callback] {
    if (callback) callback(ShowResult::failed);
  });
}

void TestVideoNetwork::show(std::string_view placement, ShowOptions options) {
  if (!is_ready(placement) || backend_.showing_full_screen()) {
    fail(options);
    return;
  }
  if (backend_.next_show_fails()) {
    fail(options);
    return;
  }
  TestAdBackend::PresentCallbacks callbacks;
  callbacks.rewarded = [this] { backend_.count_reward(); };
  callbacks.closed = [this, callback = options.result_callback](bool watched) {
    // State is reset and the refill started before the game's callback runs, so the callback sees
    // the video as closed.
    showing_ = false;
    refill();
    if (callback) callback(watched ? ShowResult::finished : ShowResult::skipped);
  };
  // A refused show leaves filled_ set, so the same fill can be tried again.
  if (!backend_.present(token_, FullScreenKind::rewarded_video, std::string(placement), std::move(callbacks))) {
    fail(options);
    return;
  }
  showing_ = true;
  filled_ = false;
}

}  // namespace services
