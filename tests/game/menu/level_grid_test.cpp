/*
 * Checks the level select: which levels are open, the stars and completion text shown, where the
 * list stands when it opens, and how a tap starts a level. Most tests write progress to the store
 * first and then open the menu, because the grid is filled from that progress on opening. The
 * fixture reads the grid by child position and measures the scroll bar from its boxes on screen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/culture.h"
#include "engine/input/input.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_rect.h"
#include "game/menu/level_grid_text.h"
#include "game/progress/pref_keys.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

// The last digit of 33.33334 is what single precision gives when 1 is divided by 3 before
// multiplying by 100.
TEST(CompletionText, PercentBeforeTheNumberAndUpToSevenDigits) {
  engine::set_current_culture(engine::Culture::en_us());
  struct Case {
    int completed, total;
    const char* number;
  } cases[] = {{0, 30, "0"}, {3, 30, "10"}, {1, 8, "12.5"}, {1, 3, "33.33334"}, {30, 30, "100"}};
  for (const Case& c : cases) {
    EXPECT_EQ(game::completion_text(c.completed, c.total),
              std::string("<size=20 >%") + c.number + "</size> \nCOMPLETED")
        << c.completed << "/" << c.total;
  }
  // The decimal mark follows the current culture, while the percent sign stays in front of the
  // number.
  engine::set_current_culture(engine::Culture::de_de());
  EXPECT_EQ(game::completion_text(1, 8), "<size=20 >%12,5</size> \nCOMPLETED");
  engine::set_current_culture(engine::Culture::invariant());
}

// Reads a level button by the position of its children: child 2 is the lock and child 3 holds the
// three stars. A change in that order in the menu scene has to be followed here.
class LevelGrid : public MenuFixture {
 protected:
  // Levels count from 1 and children from 0, so level 7 is child 6.
  engine::SceneObject& button(int level) { return *menu().level_panel->child(static_cast<std::size_t>(level - 1)); }
  bool open(int level) { return button(level).get_component<engine::Button>()->interactable; }
  bool locked(int level) { return button(level).child(2)->active_self(); }
  int stars(int level) {
    int shown = 0;
    // The first child of a star is its lit part. active_self ignores hidden parents, so stars can
    // be counted while the level select is still closed.
    for (std::size_t k = 0; k < 3; ++k) shown += button(level).child(3)->child(k)->child(0)->active_self() ? 1 : 0;
    return shown;
  }
  // 1 is the top of the list and 0 the bottom, the reverse of thumb_at.
  float scroll() {
    return menu().level_panel->parent()->get_component<engine::ScrollView>()->vertical_normalized_position();
  }
  const engine::UiBox& box(const std::string& name) {
    return engine::find_element(eng(), name)->get_component<engine::UiRect>()->box_px();
  }
  // Where the thumb stands on its track: 0 at the top, 1 at the bottom.
  float thumb_at() {
    const engine::UiBox& track = box("LevelScrollBar");
    const engine::UiBox& thumb = box("LevelScrollBar/Thumb");
    // The thumb can travel the track's height less its own. With a track of 100 and a thumb of 60,
    // a thumb 20 below the top stands at 20 / 40 = 0.5. The lower bound of 1 avoids dividing by
    // zero when the thumb fills the track.
    return (thumb.min.y - track.min.y) / std::max(1.0f, track.size().y - thumb.size().y);
  }
  // A finger drags the grid upwards, bringing the lower rows in.
  void drag_grid_up(float px) {
    engine::Input& input = runtime_->input();
    glm::vec2 p = box("LevelScroll").center();
    input.touch_down(0, p);
    frames(1);
    // The distance is split into ten moves with a frame after each, so the scroll view sees a drag
    // and not one jump: 120 px becomes 12 px a frame.
    for (int i = 0; i < 10; ++i) {
      p.y -= px / 10.0f;
      input.touch_move(0, p);
      frames(1);
    }
    input.touch_up(0, p);
    // Lets the list come to rest before its position is read.
    frames(40);
  }
};

TEST_F(LevelGrid, FadesAndTheScrollBarShowTheRowsBeyondTheView) {
  returning_player();
  open_menu();
  tap_ok("PlayButton");
  frames(2);
  EXPECT_TRUE(visible("LevelScrollBar"));
  EXPECT_FALSE(visible("LevelScrollCues/FadeTop")) << "at the top nothing lies above";
  EXPECT_TRUE(visible("LevelScrollCues/FadeBottom"));
  EXPECT_NEAR(thumb_at(), 0.0f, 1e-3f);
  const float track = box("LevelScrollBar").size().y;
  const float thumb = box("LevelScrollBar/Thumb").size().y;
  // Three of five rows would make the thumb about 0.6 of the track; the bounds leave room for
  // spacing.
  EXPECT_GT(thumb, 0.3f * track) << "three of five rows shown";
  EXPECT_LT(thumb, 0.8f * track);

  drag_grid_up(120.0f);
  // Both ends must be ruled out first, since a fade is hidden when the list stands at its end.
  ASSERT_LT(scroll(), 0.99f);
  ASSERT_GT(scroll(), 0.01f);
  EXPECT_NEAR(thumb_at(), 1.0f - scroll(), 0.02f) << "the thumb follows the scroll";
  EXPECT_TRUE(visible("LevelScrollCues/FadeTop"));
  EXPECT_TRUE(visible("LevelScrollCues/FadeBottom"));
}

TEST_F(LevelGrid, AtTheBottomOnlyTheTopFadeShows) {
  returning_player();
  // With all 30 levels done the list opens at its end, so no drag is needed.
  game::SaveData::set_level(30);
  open_menu();
  tap_ok("PlayButton");
  frames(2);
  EXPECT_FLOAT_EQ(scroll(), 0.0f);
  EXPECT_NEAR(thumb_at(), 1.0f, 1e-3f);
  EXPECT_TRUE(visible("LevelScrollCues/FadeTop"));
  EXPECT_FALSE(visible("LevelScrollCues/FadeBottom"));
}

// No finished level still leaves level 1 open, and the other 29 are locked.
TEST_F(LevelGrid, NewPlayerSeesOnlyLevelOneOpenAndTheListAtTheTop) {
  returning_player();
  open_menu();
  tap_ok("PlayButton");
  EXPECT_TRUE(visible("LevelSelect"));
  EXPECT_TRUE(open(1));
  EXPECT_FALSE(locked(1));
  for (int level = 2; level <= 30; ++level) {
    EXPECT_FALSE(open(level)) << level;
    EXPECT_TRUE(locked(level)) << level;
  }
  EXPECT_FLOAT_EQ(scroll(), 1.0f);
  EXPECT_EQ(menu().completionText->text, "<size=20 >%0</size> \nCOMPLETED");
  EXPECT_EQ(button(7).name, "7");
  EXPECT_EQ(text("LevelGrid/7/Holder/Number"), "7");
}

TEST_F(LevelGrid, ThreeLevelsDoneOpenFourWithTheirBestStars) {
  returning_player();
  // Three finished levels open the first four: the next one after the last finished is playable
  // too.
  game::SaveData::set_level(3);
  prefs().set_int(game::pref_keys::levelStar(1), 3);
  prefs().set_int(game::pref_keys::levelStar(2), 2);
  prefs().set_int(game::pref_keys::levelStar(3), 1);
  prefs().set_int(game::pref_keys::levelStar(5), 3);  // not open: its stars stay hidden
  open_menu();
  for (int level = 1; level <= 4; ++level) EXPECT_TRUE(open(level) && !locked(level)) << level;
  EXPECT_FALSE(open(5));
  EXPECT_EQ(stars(1), 3);
  EXPECT_EQ(stars(2), 2);
  // Two stars light the first two in child order, not just any two.
  EXPECT_TRUE(button(2).child(3)->child(1)->child(0)->active_self());
  EXPECT_FALSE(button(2).child(3)->child(2)->child(0)->active_self());
  EXPECT_EQ(stars(3), 1);
  EXPECT_EQ(stars(4), 0);
  EXPECT_EQ(stars(5), 0);
  // The list starts at 1 - 3/30 = 0.9, moving down by the share of levels done.
  EXPECT_NEAR(scroll(), 0.9f, 1e-6f);
  EXPECT_EQ(menu().completionText->text, "<size=20 >%10</size> \nCOMPLETED");
}

// There is no level 31 to open, and 1 - 30/30 puts the list at 0.
TEST_F(LevelGrid, EveryLevelDoneOpensAllThirtyAndScrollsToTheBottom) {
  returning_player();
  game::SaveData::set_level(30);
  open_menu();
  for (int level = 1; level <= 30; ++level) EXPECT_TRUE(open(level)) << level;
  EXPECT_FLOAT_EQ(scroll(), 0.0f);
  EXPECT_EQ(menu().completionText->text, "<size=20 >%100</size> \nCOMPLETED");
}

TEST_F(LevelGrid, TappingALevelLoadsThatLevelAfterTwoSeconds) {
  returning_player();
  game::SaveData::set_level(5);
  open_menu();
  tap_ok("PlayButton");
  // Something else holds the UI selection; the level tapped is the one started.
  eng().get<engine::Ui>()->set_selected(&button(1));
  tap_ok("LevelGrid/4");
  // Uses tap, not tap_ok, because the level select is closed by now and the outcome does not
  // matter.
  tap("LevelGrid/2");  // a second tap during the wait changes nothing
  EXPECT_EQ(game::SaveData::_current_level_selected, 4);
  EXPECT_TRUE(visible("LoadingPanel"));
  EXPECT_FALSE(active("LevelSelect"));
  // 90 frames stay short of the two-second wait; the 42 that follow pass it.
  seconds(1.5f);
  EXPECT_EQ(scene(), "MainMenu");
  seconds(0.7f);
  EXPECT_EQ(scene(), "GamePlay");
}

TEST_F(LevelGrid, LockedLevelCannotBeStarted) {
  returning_player();
  open_menu();
  tap_ok("PlayButton");
  EXPECT_EQ(tap("LevelGrid/2"), engine::TapOutcome::not_interactable);
  // Longer than the two-second wait, so a load started by mistake would have happened by now.
  seconds(2.5f);
  EXPECT_EQ(scene(), "MainMenu");
}

}  // namespace
}  // namespace menu_test
