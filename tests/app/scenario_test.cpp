/*
 * Runs small scenario scripts against a headless runtime and inspects the JSON report they leave.
 * The fixture registers the steps and three scenes, and run() feeds a script through the same
 * entry point for each test. Covered are word splitting, passing and failing runs, scripts refused
 * as a whole, and expectations about the log and about objects. Scenes are only registered up
 * front; a script has to load one before it can look at its objects.
 */
#include <gtest/gtest.h>

#include "app/runtime.h"
#include "app/scenario/steps.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_rect.h"

namespace {

struct ScenarioTest : ::testing::Test {
  ScenarioTest() : runtime(options()) {
    add_all_steps(steps);
    runtime.engine().register_scene("First", [](engine::Scene& s) { s.create_object("thing"); });
    runtime.engine().register_scene("Second", [](engine::Scene&) {});
    // A panel with a card: one button shown, one hidden.
    runtime.engine().register_scene("Panels", [](engine::Scene& s) {
      // The hierarchy becomes Canvas/Panel/Card with the two buttons below Card. The paths in the
      // object test start at Panel or Card, so they also show that a path need not start at the
      // root.
      engine::SceneObject& card =
          engine::make_panel(engine::make_canvas(s, "Canvas").object(), "Panel").object().create_child("Card");
      card.add_component<engine::UiRect>().stretch();
      engine::make_button(card, "Shown", {0.5f, 0.5f}, {100.0f, 50.0f}, {0.0f, 0.0f}, "OK");
      engine::make_button(card, "Hidden", {0.5f, 0.5f}, {100.0f, 50.0f}, {0.0f, 80.0f}, "NO")
          .object()
          .set_active(false);
    });
  }
  // Static, because the constructor calls it to initialise `runtime` before the fixture is fully
  // built.
  static app::Options options() {
    app::Options o;
    o.headless = true;
    return o;
  }
  // The name "t.scn" has no file behind it here; it is the prefix expected in the error messages.
  app::ScenarioResult run(const std::string& text) { return app::run_scenario(text, "t.scn", steps, runtime); }
  app::StepRegistry steps;
  app::Runtime runtime;
};

TEST(SplitWords, QuotesAndEscapes) {
  std::string error;
  // In this raw string \n is a backslash and an n, which split_words must turn into the real
  // newline expected below. The quoted part stays one word despite its space, and the note after #
  // is dropped, leaving four words.
  auto w = app::split_words(R"(expect text Label "<size=20 >%</size> \nCOMPLETED" # note)", error);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->size(), 4u);
  EXPECT_EQ((*w)[3], "<size=20 >%</size> \nCOMPLETED");
  EXPECT_FALSE(app::split_words(R"(expect log "open)", error));
  EXPECT_NE(error.find("closing"), std::string::npos);
}

TEST_F(ScenarioTest, RunsStepsAndReportsWhatItSaw) {
  auto r = run("load Second\nexpect scene Second\nwait 0.5\nexpect timescale 1\n");
  EXPECT_TRUE(r.passed) << r.report.dump(2);
  EXPECT_EQ(r.report["steps"].size(), 4u);
  EXPECT_EQ(r.report["steps"][0]["seen"]["scene"], "Second");
  // At 60 frames a second the wait alone is 30 frames, so this asks for at least one more from the
  // rest of the script.
  EXPECT_GE(r.report["frames"].get<int>(), 31);
}

TEST_F(ScenarioTest, FailedExpectationStopsTheRunAndSaysWhy) {
  auto r = run("load First\nexpect scene Second\nwait 1\n");
  EXPECT_FALSE(r.passed);
  // Two entries for three lines: the failed step is the last one reported and "wait 1" is never
  // reached. Line numbers count from one.
  ASSERT_EQ(r.report["steps"].size(), 2u);
  EXPECT_EQ(r.report["steps"][1]["line"], 2);
  EXPECT_NE(r.report["steps"][1]["error"].get<std::string>().find("'First'"), std::string::npos);
}

TEST_F(ScenarioTest, MalformedScriptIsRefusedBeforeRunningWithLineNumbers) {
  auto r = run("load Second\nwait\nteleport home\nexpect log \"unterminated\nexpect text Title \"\xff\xfe\"\n");
  EXPECT_FALSE(r.passed);
  ASSERT_TRUE(r.report.contains("errors"));
  auto errors = r.report["errors"];
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[3], "t.scn:5: expected UTF-8 text");
  EXPECT_NO_THROW(r.report.dump());  // the report is written in full
  EXPECT_EQ(errors[0], "t.scn:2: expected 'wait SECONDS'");
  EXPECT_NE(errors[1].get<std::string>().find("t.scn:3: unknown step 'teleport'"), std::string::npos);
  EXPECT_NE(errors[2].get<std::string>().find("t.scn:4:"), std::string::npos);
  EXPECT_EQ(runtime.engine().active_scene().name(), "");  // nothing ran
}

TEST_F(ScenarioTest, LogExpectation) {
  // Logged before the scenario starts, so the step has to see earlier lines too.
  engine::log_info("a distinctive line 4711");
  EXPECT_TRUE(run("expect log \"distinctive line 4711\"\n").passed);
  EXPECT_FALSE(run("expect log \"never said\"\n").passed);
}

TEST_F(ScenarioTest, ObjectExpectationsTakePathsAndFailOnANameThatMatchesNothing) {
  struct Case {
    const char* step;
    bool passes;
  };
  // "inactive" fails for a name that does not exist, otherwise a misspelt path would pass
  // unnoticed. "buttons" compares the whole set of visible buttons: naming none fails while Shown
  // is there, and naming Hidden fails because it is inactive.
  const Case cases[] = {
      {"expect active Panel/Card/Shown", true}, {"expect active Card/Shown", true},
      {"expect inactive Card/Hidden", true},    {"expect inactive Card/Shown", false},
      {"expect active Card/Hidden", false},     {"expect inactive Card/Nothing", false},
      {"expect active Nothing", false},         {"expect inactive Nothing", false},
      {"expect buttons Panel Shown", true},     {"expect buttons Card Shown", true},
      {"expect buttons Panel", false},          {"expect buttons Panel Shown Hidden", false},
      {"expect buttons Nothing", false},
  };
  for (const Case& c : cases) {
    // The scene is loaded anew for each case and given one frame before the check.
    EXPECT_EQ(run(std::string("load Panels\nframes 1\n") + c.step + "\n").passed, c.passes) << c.step;
  }
}

}  // namespace
