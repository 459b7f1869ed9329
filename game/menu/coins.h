#pragma once
// Paying a reward into a balance that may hold anything (a save edited by hand): the sum stops at
// the largest balance instead of wrapping round to a negative one.
#include <climits>

namespace game {

inline int add_reward(int balance, int reward) { return balance > INT_MAX - reward ? INT_MAX : balance + reward; }

}  // namespace game
