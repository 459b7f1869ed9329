/*
 * Draws uniform integers and floats from the seeded generator; an empty or reversed range returns
 * min without advancing it.
 */
#include "engine/core/random.h"

namespace engine {

int Random::range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  std::uniform_int_distribution<int> dist(min, max_exclusive - 1);
  return dist(gen_);
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> dist(min, max);
  return dist(gen_);
}

}  // namespace engine
