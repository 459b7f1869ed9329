// Frame cost of the component machinery: 10,000 objects with one component each.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

// The update is a single addition, so the measured time is mostly the cost of reaching each
// component.
struct Spinner : engine::Component {
  float angle = 0.0f;
  void on_update() override { angle += engine().time().delta; }
};

// The endless loop keeps one suspended sequence per object, which is resumed once a frame.
struct Waiter : engine::Component {
  int resumes = 0;
  engine::Sequence loop() {
    for (;;) {
      co_await engine::next_frame();
      ++resumes;
    }
  }
  void on_start() override { start_sequence(loop()); }
};

template <class T>
void frame_with(benchmark::State& state) {
  engine::Engine eng;
  const int count = static_cast<int>(state.range(0));
  auto& root = eng.active_scene().create_object("root");
  for (int i = 0; i < count; ++i) root.create_child("o").add_component<T>();
  // Kept out of the timed loop, so that creating the sequences in on_start does not count as frame
  // cost.
  eng.tick(1.0f / 60.0f);  // starts
  for (auto _ : state) eng.tick(1.0f / 60.0f);
  // Makes the rate objects per second: 100 frames of 10,000 objects count as 1,000,000 items.
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_ComponentUpdate(benchmark::State& state) { frame_with<Spinner>(state); }
void BM_SequenceResume(benchmark::State& state) { frame_with<Waiter>(state); }

}  // namespace

BENCHMARK(BM_ComponentUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SequenceResume)->Arg(10000)->Unit(benchmark::kMicrosecond);
