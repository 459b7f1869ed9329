#pragma once
// The second ad source: a video-ad network with named placements ("rewardedVideo"). Reached as
// engine().get<services::VideoAdNetwork>().
//
// Rules every backend keeps: readiness changes and the completion callback come on the main thread
// from the engine's frame, never inside a call; every show() calls its callback exactly once
// (failed at once-next-frame when the placement is not ready); a placement is not ready while it
// shows and becomes ready again by itself after a new fill.
#include <functional>
#include <string>
#include <string_view>

namespace services {

enum class ShowResult { finished, skipped, failed };

struct ShowOptions {
  std::function<void(ShowResult)> result_callback;
};

class VideoAdNetwork {
 public:
  virtual ~VideoAdNetwork() = default;
  virtual void initialize(const std::string& game_id, bool test_mode) = 0;
  virtual bool is_initialized() const = 0;
  virtual bool is_ready(std::string_view placement) const = 0;
  virtual void show(std::string_view placement, ShowOptions options) = 0;
};

}  // namespace services
