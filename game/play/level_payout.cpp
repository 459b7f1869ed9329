#include "game/play/level_payout.h"

#include <climits>

namespace game {

int add_coins(int balance, int amount) {
  const long long sum = static_cast<long long>(balance) + amount;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

int star_bonus_after(int shown, int stars, int best) { return (stars > best ? 100 : 25) * shown; }

LevelPayout level_payout(int level, int stored_level, int level_count, int stars, int best) {
  LevelPayout out;
  const bool first_time = level > stored_level || stored_level > level_count;
  out.level_bonus = first_time ? level * 50 : 50;
  // The last level is recorded too (bound C), so a replay of it pays the replay bonus and the level
  // grid can show every level as done.
  out.raise_level = level > stored_level && level < level_count;
  out.star_bonus = stars > 0 ? star_bonus_after(stars, stars, best) : 0;
  out.new_best = stars > best;
  return out;
}

}  // namespace game
