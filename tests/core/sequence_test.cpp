/*
 * Runs coroutine sequences and delayed calls on a component and checks when each step happens. The
 * fixture ticks the engine in frames of 0.1 s by default, and the scripted sequences note in
 * `seen` the waits they get past, so a test compares that list with the frames that went by. The
 * waits differ in what drives them: scaled seconds, unscaled seconds, a frame or a condition.
 * Other tests end a sequence early by switching its object off or by unloading the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::Sequence;

struct Scripted : Component {
  std::vector<std::string> seen;
  bool flag = false;
  Sequence timed() {
    seen.push_back("begin");
    co_await engine::wait_seconds(1.0f);
    seen.push_back("after 1s");
    co_await engine::next_frame();
    seen.push_back("next frame");
    co_await engine::wait_until([this] { return flag; });
    seen.push_back("flag");
  }
  Sequence unscaled() {
    co_await engine::wait_unscaled(0.5f);
    seen.push_back("unscaled");
  }
};

struct SequenceTest : ::testing::Test {
  SequenceTest() {
    eng.register_scene("S", [this](engine::Scene& s) {
      obj = &s.create_object("o");
      comp = &obj->add_component<Scripted>();
    });
    eng.load_scene(0);
  }
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) eng.tick(dt);
  }
  Engine eng;
  engine::SceneObject* obj = nullptr;
  Scripted* comp = nullptr;
};

TEST_F(SequenceTest, RunsToFirstWaitAtOnceThenFollowsScaledTime) {
  comp->start_sequence(comp->timed());
  EXPECT_EQ(comp->seen, std::vector<std::string>{"begin"});
  // 9 x 0.1 = 0.9 s, just short of the wait; the tenth frame completes it.
  frames(9);
  EXPECT_EQ(comp->seen.size(), 1u);
  frames(1);
  EXPECT_EQ(comp->seen.back(), "after 1s");
  frames(1);
  EXPECT_EQ(comp->seen.back(), "next frame");
  frames(3);
  EXPECT_EQ(comp->seen.back(), "next frame");
  comp->flag = true;
  frames(1);
  EXPECT_EQ(comp->seen.back(), "flag");
  EXPECT_EQ(comp->running_sequences(), 0u);
}

TEST_F(SequenceTest, TimeScaleZeroFreezesSecondsButNotFramesOrUnscaled) {
  eng.time().time_scale = 0.0f;
  comp->start_sequence(comp->timed());
  comp->start_sequence(comp->unscaled());
  // 20 x 0.1 = 2 s of unscaled time: enough for the 0.5 s unscaled wait, while the scaled one has
  // not moved.
  frames(20);
  EXPECT_EQ(comp->seen, (std::vector<std::string>{"begin", "unscaled"}));
  eng.time().time_scale = 1.0f;
  frames(10);
  EXPECT_EQ(comp->seen.back(), "after 1s");
}

TEST_F(SequenceTest, DeactivationEndsSequencesAndDelayedCalls) {
  int calls = 0;
  comp->start_sequence(comp->timed());
  comp->invoke("later", 0.5f, [&] { ++calls; });
  obj->set_active(false);
  EXPECT_EQ(comp->running_sequences(), 0u);
  EXPECT_FALSE(comp->is_invoking("later"));
  obj->set_active(true);
  // 2 s, longer than both delays, so anything merely paused by the deactivation would show up
  // here.
  frames(20);
  EXPECT_EQ(comp->seen, std::vector<std::string>{"begin"});
  EXPECT_EQ(calls, 0);
}

TEST_F(SequenceTest, DisablingOnlyTheComponentLetsSequencesRunOn) {
  comp->start_sequence(comp->timed());
  comp->set_enabled(false);
  frames(10);
  EXPECT_EQ(comp->seen.back(), "after 1s");
}

TEST_F(SequenceTest, DelayedCallsByNameCancelAndRepeat) {
  std::vector<std::string> calls;
  comp->invoke("a", 0.25f, [&] { calls.push_back("a"); });
  comp->invoke("b", 0.25f, [&] { calls.push_back("b"); });
  comp->invoke(
      "tick", 0.1f, [&] { calls.push_back("tick"); }, 0.1f);
  EXPECT_TRUE(comp->is_invoking("a"));
  comp->cancel_invoke("b");
  EXPECT_FALSE(comp->is_invoking("b"));
  // 0.3 s covers the 0.25 s delay. The repeating call is due about every 0.1 s, and the check
  // below accepts two, so rounding cannot fail it.
  frames(3);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "a"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "b"), 0);
  EXPECT_GE(std::count(calls.begin(), calls.end(), "tick"), 2);
  EXPECT_FALSE(comp->is_invoking("a"));
  EXPECT_TRUE(comp->is_invoking("tick"));
  eng.time().time_scale = 0.0f;
  const auto before = calls.size();
  frames(10);
  EXPECT_EQ(calls.size(), before);
}

TEST_F(SequenceTest, SequenceThatDeactivatesItsObjectStopsCleanly) {
  struct SelfStop : Component {
    int after = 0;
    Sequence run() {
      co_await engine::next_frame();
      // Called from inside the very coroutine it ends, so the coroutine's frame has to stay valid
      // until the next co_await gives control back.
      object().set_active(false);
      co_await engine::next_frame();
      ++after;
    }
  };
  auto& s = obj->add_component<SelfStop>();
  s.start_sequence(s.run());
  frames(3);
  obj->set_active(true);
  frames(3);
  EXPECT_EQ(s.after, 0);
  EXPECT_EQ(s.running_sequences(), 0u);
}

TEST_F(SequenceTest, SceneUnloadDestroysRunningSequences) {
  struct Holder : Component {
    std::shared_ptr<int> token = std::make_shared<int>(1);
    Sequence run() {
      auto keep = token;  // lives in the frame
      co_await engine::wait_seconds(100.0f);
    }
  };
  auto& h = obj->add_component<Holder>();
  h.start_sequence(h.run());
  std::weak_ptr<int> watch = h.token;
  // With the component's own copy dropped, the one held in the suspended coroutine is all that
  // keeps the int alive. It expires only if unloading destroys that frame.
  h.token.reset();
  EXPECT_FALSE(watch.expired());
  eng.load_scene(0);
  EXPECT_TRUE(watch.expired());
}

}  // namespace
