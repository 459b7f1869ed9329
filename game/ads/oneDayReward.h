#pragma once
// The daily reward button: pays 500 coins, then locks itself for 1440 minutes with a live h:m:s
// countdown, and unlocks with "Collect Reward!!" when the time is up. The moment of the next reward
// is kept in "SavedDate" (see DateTimeExtension).
//
// Guards: a moment more than 1440 minutes ahead (the device clock was set back) counts as now plus
// 1440 minutes and is rewritten; the countdown restarts every time the object is activated; a tap
// while the reward is not due pays nothing, so a double tap pays once.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/culture.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class Text;
class Button;
class SceneObject;
}  // namespace engine

namespace game {

// A span in seconds as hours:minutes:seconds, no leading zeros, whole days left out (23:5:9).
std::string countdown_text(long long seconds);

class oneDayReward : public engine::Component {
 public:
  static constexpr int kCoins = 500;
  static constexpr long long kLockMinutes = 1440;

  engine::Ref<engine::Text> txt_timer;
  engine::Ref<engine::SceneObject> RewardButton;
  // The device's local clock (replaced by tests and the scenario runner to move the clock).
  std::function<engine::DateTime()> now = engine::local_now;

  void GetReward();
  engine::Sequence CheckTimer();

  // Stops the running countdown and begins it anew (every activation does this).
  void restart_countdown();
  void on_enable() override { restart_countdown(); }

 private:
  engine::Button* button() const;
  long long seconds_left(const engine::DateTime& saved) const;
  engine::DateTime saved_moment();
};

}  // namespace game
