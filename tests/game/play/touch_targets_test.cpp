// Every control of a level a finger can hit on a small phone: at 640x360, 844x390 and 1180x820
// points (2 pixels each), on the briefing, while driving with the on-screen buttons and on the pause
// panel, each visible control takes touches in at least 44 x 44 points, and the brake sits more
// than 10 points from the throttle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_find.h"
#include "kit/control_scheme.h"
#include "kit/onscreen/onscreen_controls.h"
#include "tests/game/play/play_fixture.h"
#include "tests/support/touch_check.h"

namespace play_test {
namespace {

constexpr float kMinTouch = 44.0f;
constexpr float kPedalGap = 10.0f;

class TouchTargets : public PlayFixture {};

engine::UiBox box_pt(engine::Engine& eng, const std::string& name) {
  for (const touch_check::Target& t : touch_check::visible_controls(eng)) {
    if (t.name.size() >= name.size() && t.name.compare(t.name.size() - name.size(), name.size(), name) == 0) {
      return t.box_pt;
    }
  }
  ADD_FAILURE() << name << " is not a visible control";
  return {};
}

class TouchTargetsAt : public PlayFixture, public ::testing::WithParamInterface<glm::vec2> {};

TEST_P(TouchTargetsAt, EveryLevelControlTakesAFinger) {
  runtime_->input().set_screen_size(glm::ivec2(GetParam() * 2.0f));
  runtime_->input().set_pixels_per_point(2.0f);
  kit::set_control_scheme(kit::ControlScheme::touch_buttons);
  start_level(1);
  kit::build_onscreen_controls(eng().active_scene());
  frames(2);
  EXPECT_TRUE(shown("StartButton"));
  EXPECT_EQ(touch_check::too_small(eng(), kMinTouch), std::vector<std::string>{}) << "briefing";
  close_briefing_and_wait_intro();
  frames(2);
  for (const char* name : {"PauseButton", "LightsButton", "SirenButton", "ControlsButton", "Handbrake"}) {
    EXPECT_TRUE(shown(name)) << name;
  }
  EXPECT_EQ(touch_check::too_small(eng(), kMinTouch), std::vector<std::string>{}) << "driving";
  EXPECT_GT(box_pt(eng(), "Throttle").min.x - box_pt(eng(), "Brake").max.x, kPedalGap);
  runtime_->input().press_back();
  frames(2);
  EXPECT_TRUE(shown("PausePanel"));
  EXPECT_EQ(touch_check::too_small(eng(), kMinTouch), std::vector<std::string>{}) << "pause";
}

INSTANTIATE_TEST_SUITE_P(, TouchTargetsAt,
                         ::testing::Values(glm::vec2{640, 360}, glm::vec2{844, 390}, glm::vec2{1180, 820}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                  std::to_string(static_cast<int>(info.param.y));
                         });

// The grown touch area is where a finger lands: a tap just outside the drawn pause button, inside
// its 44-point box, pauses the level.
TEST_F(TouchTargets, ATapBesideASmallButtonStillHitsIt) {
  runtime_->input().set_screen_size({1280, 720});
  runtime_->input().set_pixels_per_point(2.0f);
  start_level(1);
  close_briefing_and_wait_intro();
  frames(2);
  const engine::UiBox drawn = engine::find_element(eng(), "HUD/PauseButton")->get_component<engine::UiRect>()->box_px();
  ASSERT_LT(drawn.size().y, kMinTouch * 2.0f) << "drawn smaller than a fingertip at this shape";
  const glm::vec2 beside{drawn.center().x, drawn.max.y + 1.5f};
  const engine::UiHit hit = eng().get<engine::Ui>()->hit_test(beside);
  ASSERT_NE(hit.rect, nullptr);
  EXPECT_EQ(hit.rect->object().name, "PauseButton");
  runtime_->input().touch_down(1, beside);
  frames(1);
  runtime_->input().touch_up(1, beside);
  frames(2);
  EXPECT_TRUE(shown("PausePanel"));
}

}  // namespace
}  // namespace play_test
