#include "game/ads/oneDayReward.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/DateTimeExtension.h"
#include "game/menu/coins.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"

namespace game {

namespace {
const std::string kKey{pref_keys::SavedDate};
}  // namespace

std::string countdown_text(long long seconds) {
  if (seconds < 0) seconds = 0;
  const long long hours = (seconds / 3600) % 24;
  const long long minutes = (seconds / 60) % 60;
  return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(seconds % 60);
}

engine::Button* oneDayReward::button() const {
  return RewardButton ? RewardButton->get_component<engine::Button>() : nullptr;
}

long long oneDayReward::seconds_left(const engine::DateTime& saved) const {
  return engine::seconds_between(now(), saved);
}

engine::DateTime oneDayReward::saved_moment() {
  auto& prefs = SaveData::store();
  const engine::DateTime current = now();
  engine::DateTime saved = DateTimeExtension::GetSavedDate(prefs, kKey, current);
  const engine::DateTime latest = engine::add_seconds(current, kLockMinutes * 60);
  if (saved > latest) {
    saved = latest;
    DateTimeExtension::SaveDate(prefs, saved, kKey);
  }
  return saved;
}

// Every activation restarts the countdown, so a panel shown again is never left with a stale text.
void oneDayReward::restart_countdown() {
  stop_all_sequences();
  start_sequence(CheckTimer());
}

void oneDayReward::GetReward() {
  if (seconds_left(saved_moment()) > 0) return;
  auto& prefs = SaveData::store();
  DateTimeExtension::SaveDate(prefs, engine::add_seconds(now(), kLockMinutes * 60), kKey);
  stop_all_sequences();
  start_sequence(CheckTimer());
  // The next moment is written first; the coin write commits both.
  SaveData::set_Coins(add_reward(SaveData::Coins(), kCoins));
}

engine::Sequence oneDayReward::CheckTimer() {
  const engine::DateTime saved = saved_moment();
  long long remaining = seconds_left(saved);
  if (auto* b = button()) b->interactable = remaining <= 0;
  while (true) {
    if (remaining <= 0) {
      if (RewardButton) RewardButton->set_active(true);
      if (auto* b = button()) b->interactable = true;
      if (txt_timer) txt_timer->text = "Collect Reward!!";
      engine::log_info("Daily reward ready");
      co_return;
    }
    remaining = seconds_left(saved);
    // A whole day left (just collected, or a capped clock) reads as its last second, 23:59:59,
    // rather than as a span whose hours wrap to 0.
    if (txt_timer) txt_timer->text = countdown_text(std::min(remaining, kLockMinutes * 60 - 1));
    co_await engine::wait_seconds(1.0f);
  }
}

}  // namespace game
