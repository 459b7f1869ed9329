/*
 * Checks lookups, reparenting and object references on a small tree: city, levels, then three
 * levels that each hold a spawn. The levels start inactive, and the lookup and reparenting tests
 * depend on that, because searches by tag and type skip inactive objects unless told otherwise.
 * Each test gets its own engine and tree.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

struct Marker : engine::Component {
  int value = 0;
};

struct SceneTest : ::testing::Test {
  SceneTest() {
    eng.register_scene("Tree", [](engine::Scene&) {});
    eng.load_scene(0);
    root = &eng.active_scene().create_object("city");
    auto& levels = root->create_child("levels");
    for (int i = 0; i < 3; ++i) {
      auto& level = levels.create_child("level" + std::to_string(i));
      level.set_active(false);
      level.add_component<Marker>().value = i;
      level.create_child("spawn").tag = "Respawn";
    }
  }
  engine::Engine eng;
  engine::SceneObject* root = nullptr;
};

TEST_F(SceneTest, FindsByPathNameTagAndType) {
  EXPECT_EQ(root->find("levels/level2/spawn")->name, "spawn");
  EXPECT_EQ(root->find("levels/nope"), nullptr);
  EXPECT_EQ(root->find_descendant("level1")->sibling_index(), 1);
  // Scene-wide lookups see active objects only.
  EXPECT_EQ(eng.active_scene().find_with_tag("Respawn"), nullptr);
  // child(0) is levels and child(1) is level1; switching that one on is enough to make its spawn
  // findable.
  root->child(0)->child(1)->set_active(true);
  EXPECT_EQ(eng.active_scene().find_with_tag("Respawn")->parent()->name, "level1");
  // Only level1 is active here, hence the value 1; passing true on the next line counts the
  // inactive two as well.
  EXPECT_EQ(root->get_component_in_children<Marker>()->value, 1);
  EXPECT_EQ(root->get_components_in_children<Marker>(true).size(), 3u);
  auto* spawn = root->find("levels/level1/spawn");
  EXPECT_EQ(spawn->get_component_in_parent<Marker>()->value, 1);
}

TEST_F(SceneTest, ReparentingKeepsWorldPoseAndRefusesCycles) {
  auto& a = eng.active_scene().create_object("a");
  a.transform().local_position = {10, 0, 0};
  auto& b = eng.active_scene().create_object("b");
  b.transform().local_position = {3, 2, 1};
  b.set_parent(&a);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_NEAR(b.transform().position().x, 3.0f, 1e-5f);
  // The world x stays 3, so the local x becomes 3 - 10 = -7 under a parent at 10.
  EXPECT_NEAR(b.transform().local_position.x, -7.0f, 1e-5f);
  a.set_parent(&b);  // would be a cycle
  EXPECT_EQ(a.parent(), nullptr);
}

TEST_F(SceneTest, ReparentingUnderInactiveParentDeactivates) {
  auto& mover = eng.active_scene().create_object("mover");
  auto& m = mover.add_component<Marker>();
  EXPECT_TRUE(m.active_and_enabled());
  mover.set_parent(root->find("levels/level0"));
  EXPECT_FALSE(m.active_and_enabled());
}

TEST_F(SceneTest, RefsTurnNullWhenTargetIsDestroyed) {
  engine::Ref<Marker> marker(root->find("levels/level0")->get_component<Marker>());
  EXPECT_TRUE(marker);
  root->find("levels/level0")->destroy();
  EXPECT_TRUE(marker);  // deferred
  eng.tick(0.016f);
  EXPECT_FALSE(marker);
  // The destroyed level has also left its parent's list: 3 - 1 = 2.
  EXPECT_EQ(root->find("levels")->child_count(), 2u);
}

}  // namespace
