#pragma once
// Seeded random source. A headless run uses a fixed seed so it is reproducible.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  void reseed(std::uint64_t seed) { gen_.seed(seed); }
  // Integer in [min, max_exclusive); returns min when the range is empty.
  int range(int min, int max_exclusive);
  // Float in [min, max].
  float range(float min, float max);

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
