// Every menu control a finger can hit on a small phone: at 640x360, 844x390 and 1180x820 points (2
// pixels each), on each panel and dialog a player walks through, every visible control takes
// touches in at least 44 x 44 points (the bottom row, BACK, the tabs, the dialogs' buttons).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/menu/menu_fixture.h"
#include "tests/support/touch_check.h"
#include "tests/game/menu/menu_walk.h"

namespace menu_test {
namespace {

class TouchTargets : public MenuFixture {};

TEST_F(TouchTargets, EveryMenuControlTakesAFingerAtPhoneAndTabletShapes) {
  add_ads();
  for (const glm::vec2 points : {glm::vec2{640, 360}, {844, 390}, {1180, 820}}) {
    SCOPED_TRACE(testing::Message() << points.x << "x" << points.y);
    runtime_->input().set_screen_size(glm::ivec2(points * 2.0f));
    runtime_->input().set_pixels_per_point(2.0f);
    returning_player(100);
    open_menu();
    seconds(3.0f);  // the test banners load
    EXPECT_EQ(touch_check::too_small(eng(), 44.0f), std::vector<std::string>{}) << "main menu";
    for (const char* step : menu_walk::kEveryPanel) {
      tap_ok(step);
      seconds(0.5f);
      EXPECT_EQ(touch_check::too_small(eng(), 44.0f), std::vector<std::string>{}) << "after " << step;
    }
  }
}

}  // namespace
}  // namespace menu_test
