// Loading the busiest level (the most chain elements and obstacles) from disk, with the vehicle
// catalogue its spot-fit check needs. Goal: well under 100 ms.
#include <benchmark/benchmark.h>

#include "content/data/level_loader.h"
#include "content/data/validate.h"
#include "content/data/vehicle_loader.h"

namespace {

// Ranks levels by chain elements, obstacles and volumes added together. A level that fails to load
// is skipped, and the result is 0 when no level has anything to count.
int busiest_level(const std::string& dir, const content::VehicleCatalogue& cat) {
  int best = 0;
  std::size_t most = 0;
  for (int i = 0; i < content::kLevelCount; ++i) {
    auto l = content::load_level(dir, i, &cat);
    if (!l.ok()) continue;
    std::size_t n = l.value->chain.size() + l.value->obstacles.size() + l.value->volumes.size();
    // The strict comparison keeps the earliest of equal levels: counts 5, 9, 9 pick index 1. The
    // comma puts both assignments under the if.
    if (n > most) most = n, best = i;
  }
  return best;
}

void BM_LoadBusiestLevel(benchmark::State& state) {
  const std::string dir = content::default_data_dir();
  auto cat = content::load_vehicles(dir);
  const int level = busiest_level(dir, *cat.value);
  for (auto _ : state) {
    // The catalogue is loaded again in each pass, so its cost is part of the measured time; the
    // search for the level above is not.
    auto vehicles = content::load_vehicles(dir);
    auto l = content::load_level(dir, level, &*vehicles.value);
    benchmark::DoNotOptimize(l.value);
  }
  state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_LoadBusiestLevel)->Unit(benchmark::kMillisecond);

void BM_ValidateAllData(benchmark::State& state) {
  const std::string dir = content::default_data_dir();
  for (auto _ : state) benchmark::DoNotOptimize(content::validate(dir));
}
BENCHMARK(BM_ValidateAllData)->Unit(benchmark::kMillisecond);

}  // namespace
