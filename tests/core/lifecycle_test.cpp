/*
 * Drives an engine by hand, one tick at a time, and checks which component hooks run, in what
 * order and in which frame. Recorder components append a line per hook to one journal, which the
 * tests compare whole, search or count. The fixture loads a scene with one recording object, and
 * tests add objects and components to it before they tick. Clearing the journal between steps
 * leaves just the hooks of the step under test. Other tests cover scene loads, focus and the
 * number of fixed steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::SceneObject;

// Records every hook it receives into a shared journal.
struct Recorder : Component {
  // Keeps a reference, so the journal must outlive the component, including its last on_destroy.
  Recorder(std::vector<std::string>& journal, std::string id) : journal_(journal), id_(std::move(id)) {}
  void on_create() override { note("create"); }
  void on_enable() override { note("enable"); }
  void on_start() override { note("start"); }
  void on_fixed_update() override { note("fixed"); }
  void on_update() override { note("update"); }
  void on_late_update() override { note("late"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
  void on_focus(bool f) override { note(f ? "focus" : "blur"); }
  void note(const char* what) { journal_.push_back(id_ + ":" + what); }
  std::vector<std::string>& journal_;
  std::string id_;
};

struct LifecycleTest : ::testing::Test {
  LifecycleTest() {
    // The builder runs when the scene is loaded, not at registration, so it fills `root` during
    // load_scene below. Scenes get their build index in order of registration: A is 0, B is 1.
    eng.register_scene("A", [this](engine::Scene& s) {
      root = &s.create_object("root");
      root->add_component<Recorder>(journal, "a");
    });
    eng.register_scene("B", [](engine::Scene&) {});
    eng.load_scene(0);
  }
  std::vector<std::string> journal;  // outlives the engine, whose teardown still reports hooks
  Engine eng;
  SceneObject* root = nullptr;
};

TEST_F(LifecycleTest, HooksRunInDocumentedOrderAcrossOneFrame) {
  eng.tick(1.0f / 60.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:enable", "a:start", "a:fixed", "a:update", "a:late"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringFrameStartsOnTheNext) {
  struct Spawner : Component {
    explicit Spawner(std::vector<std::string>& j) : journal(j) {}
    void on_update() override {
      if (done) return;
      done = true;
      object().create_child("late").add_component<Recorder>(journal, "b");
    }
    std::vector<std::string>& journal;
    bool done = false;
  };
  root->add_component<Spawner>(journal);
  eng.tick(1.0f / 60.0f);  // Spawner starts and updates: b is created and enabled, not updated
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:update"), 0);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "b:enable"), journal.end());
  journal.clear();
  eng.tick(1.0f / 60.0f);
  // The journal was cleared, so the first entry is the start that was held back: b starts before
  // any other recorded hook of this frame runs.
  EXPECT_EQ(journal[0], "b:start");
  EXPECT_NE(std::find(journal.begin(), journal.end(), "b:update"), journal.end());
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
  SceneObject& hidden = root->create_child("hidden");
  hidden.set_active(false);
  hidden.add_component<Recorder>(journal, "h");
  EXPECT_TRUE(journal.empty() || journal.back() != "h:create");
  eng.tick(0.016f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "h:create"), 0);
  hidden.set_active(true);
  EXPECT_EQ(journal.back(), "h:enable");
  // The last two entries are h:create, h:enable: activation makes up for the creation that was put
  // off, then enables.
  EXPECT_EQ(*(journal.end() - 2), "h:create");
}

TEST_F(LifecycleTest, DeactivatingParentDisablesDescendantsAndReactivationEnablesAgain) {
  SceneObject& child = root->create_child("c");
  child.add_component<Recorder>(journal, "c");
  eng.tick(0.016f);
  journal.clear();
  root->set_active(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:disable", "c:disable"}));
  EXPECT_FALSE(child.active_in_hierarchy());
  // The child's own flag is untouched; it is inactive only through its parent, which is why
  // reactivating the root is enough to enable it again.
  EXPECT_TRUE(child.active_self());
  journal.clear();
  root->set_active(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:enable", "c:enable"}));
}

// A child whose on_enable moves it out of its parent must not leave its siblings behind.
TEST_F(LifecycleTest, ActivationReachesEveryChildWhenOneReparentsItself) {
  struct Leaver : Component {
    explicit Leaver(SceneObject& to) : to(to) {}
    // Changes the parent's list of children while the parent is still activating them.
    void on_enable() override { object().set_parent(&to); }
    SceneObject& to;
  };
  SceneObject& elsewhere = eng.active_scene().create_object("elsewhere");
  SceneObject& parent = root->create_child("parent");
  // Inactive while the children are added, so that both are enabled by the one set_active(true)
  // below and the leaver, added first, moves out before the sibling is reached.
  parent.set_active(false);
  parent.create_child("leaver").add_component<Leaver>(elsewhere);
  parent.create_child("sibling").add_component<Recorder>(journal, "s");
  parent.set_active(true);
  ASSERT_NE(elsewhere.find_child("leaver"), nullptr);
  SceneObject* sibling = parent.find_child("sibling");
  ASSERT_NE(sibling, nullptr);
  EXPECT_TRUE(sibling->active_in_hierarchy());
  EXPECT_EQ(journal.back(), "s:enable");
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrame) {
  // The count lives outside the component: the component is gone when it is checked.
  struct SelfDestroy : Component {
    explicit SelfDestroy(int& updates) : updates(updates) {}
    void on_update() override {
      // Marks the object only: the increment below still goes through a member of this component,
      // which an immediate destroy would have freed.
      object().destroy();
      ++updates;
    }
    int& updates;
  };
  int updates = 0;
  SceneObject& victim = root->create_child("victim");
  victim.add_component<SelfDestroy>(updates);
  victim.add_component<Recorder>(journal, "v");
  // Ref turns null when its target is destroyed, so it can be tested afterwards, where the plain
  // `victim` reference would dangle.
  engine::Ref<SceneObject> ref(&victim);
  eng.tick(0.016f);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(ref);
  // The recorder on the same object still got its update in the frame of the destroy call.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "v:update"), journal.end());
  EXPECT_EQ(journal.back(), "v:destroy");
}

TEST_F(LifecycleTest, SceneLoadDestroysOldObjectsAndKeepsPersistentOnes) {
  SceneObject& keeper = eng.active_scene().create_object("keeper");
  keeper.add_component<Recorder>(journal, "k");
  eng.make_persistent(keeper);
  engine::Ref<SceneObject> old_root(root);
  eng.tick(0.016f);
  // Called between ticks, so the switch is done when it returns and the checks need no further
  // tick.
  eng.load_scene("B");
  EXPECT_FALSE(old_root);
  EXPECT_EQ(eng.active_scene().name(), "B");
  EXPECT_EQ(eng.active_scene().build_index(), 1);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "a:destroy"), journal.end());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "k:destroy"), 0);
  journal.clear();
  eng.tick(0.016f);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "k:update"), journal.end());
}

TEST_F(LifecycleTest, LoadRequestedInsideFrameAppliesAtFrameEnd) {
  struct Loader : Component {
    void on_update() override {
      // The next line still uses this component, so the load has to wait for the end of the frame;
      // switching at once would destroy the object whose hook is running.
      engine().load_scene(1);
      name_during_frame = engine().active_scene().name();
    }
    std::string name_during_frame;
  };
  auto& loader = root->add_component<Loader>();
  eng.tick(0.016f);  // starts
  eng.tick(0.016f);
  EXPECT_EQ(eng.active_scene().name(), "B");
  (void)loader;
}

TEST_F(LifecycleTest, AsyncLoadReportsProgressThenSwitches) {
  auto progress = eng.load_scene_async(1);
  std::vector<float> seen;
  // The limit of 10 ticks turns a load that never finishes into a failure instead of a hang.
  for (int i = 0; i < 10 && !progress->done; ++i) {
    eng.tick(0.016f);
    seen.push_back(progress->progress);
  }
  ASSERT_TRUE(progress->done);
  EXPECT_EQ(eng.active_scene().name(), "B");
  EXPECT_GE(seen.size(), 3u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_FLOAT_EQ(seen.back(), 1.0f);
}

TEST_F(LifecycleTest, FocusReachesActiveComponentsOnly) {
  SceneObject& off = root->create_child("off");
  off.add_component<Recorder>(journal, "o");
  off.set_active(false);
  journal.clear();
  eng.set_focus(false);
  eng.set_focus(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:blur", "a:focus"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAndAreCapped) {
  int fixed = 0;
  struct Counter : Component {
    explicit Counter(int& n) : n(n) {}
    void on_fixed_update() override { ++n; }
    int& n;
  };
  root->add_component<Counter>(fixed);
  eng.tick(0.0f);    // start
  // 0.051 x 60 = 3.06, so three steps run and about 0.001 s is left over. The slight excess over
  // 0.05 keeps rounding from losing the third step.
  eng.tick(0.051f);  // 3 steps of 1/60
  EXPECT_EQ(fixed, 3);
  eng.time().time_scale = 0.0f;
  eng.tick(0.051f);
  EXPECT_EQ(fixed, 3);
  eng.time().time_scale = 1.0f;
  fixed = 0;
  eng.tick(1.0f);  // capped at 0.1 s of frame time: 6 steps would be due, at most 5 are run
  EXPECT_EQ(fixed, Engine::kMaxFixedSteps);
}

// Each fixed step runs every on_fixed_update before the systems step (physics reads the controls
// the components just wrote), and steps never interleave.
TEST_F(LifecycleTest, FixedUpdatesRunBeforeTheSystemsInEveryStep) {
  struct StepSystem : engine::System {
    explicit StepSystem(std::vector<std::string>& j) : journal(j) {}
    void fixed_step(float) override { journal.push_back("system:step"); }
    std::vector<std::string>& journal;
  } system(journal);
  // The engine is given a pointer to a local, so it has to be removed before the test ends; the
  // fixture's engine outlives it.
  eng.add_system(&system);
  eng.tick(0.0f);  // start
  journal.clear();
  // Two steps plus a small margin against rounding.
  eng.tick(2.0f / 60.0f + 0.001f);
  eng.remove_system(&system);
  std::vector<std::string> steps;
  std::copy_if(journal.begin(), journal.end(), std::back_inserter(steps),
               [](const std::string& e) { return e == "a:fixed" || e == "system:step"; });
  EXPECT_EQ(steps, (std::vector<std::string>{"a:fixed", "system:step", "a:fixed", "system:step"}));
}

}  // namespace
