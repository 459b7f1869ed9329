#pragma once
// What a completed level pays and records. Decided in one place before the tally animation starts,
// so the animation only displays numbers that are already stored.
namespace game {

struct LevelPayout {
  int level_bonus = 0;       // L x 50 the first time, 50 on a replay
  int star_bonus = 0;        // per star: 100 when this run beats the stored best, else 25
  bool raise_level = false;  // store L as the highest completed level
  bool new_best = false;     // store the run's stars as the level's best
  int total() const { return level_bonus + star_bonus; }
};

// level: the level played (L); stored_level: the highest completed level on record;
// level_count: levels in the city, tutorial included (C); stars: this run's stars; best: the level's
// stored best stars.
LevelPayout level_payout(int level, int stored_level, int level_count, int stars, int best);

// The star bonus as the reveal shows it after `shown` of the run's stars.
int star_bonus_after(int shown, int stars, int best);

// A balance after a payout, held at the largest int instead of wrapping (an edited save can hold
// a balance near the limit).
int add_coins(int balance, int amount);

}  // namespace game
