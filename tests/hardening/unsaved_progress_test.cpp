// Runs of the whole game where progress cannot be saved (another running copy, a full disk, a FIFO
// in place of the store) keep the player's progress readable, show the notice on every screen and
// say so in the autopilot's report; a run that saves shows nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/runtime.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/ui_find.h"
#include "game/progress/SaveData.h"
#include "game/progress/save_notice.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_check.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsSaving;

struct Case {
  const char* name;
  PrefsSaving expected;
  int coins_read;  // what the run starts with (the store's 1234 unless it cannot be read)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Buttons and texts of the screen that the notice's strip overlaps.
std::vector<std::string> covered_by_the_notice(engine::Engine& eng) {
  engine::SceneObject* notice = engine::find_element(eng, "SaveNotice");
  const engine::UiBox box = notice->get_component<engine::UiRect>()->box_px();
  std::vector<std::string> covered;
  screen_check::each_visible(eng, [&](engine::SceneObject& o, engine::UiRect& rect) {
    const auto* text = o.get_component<engine::Text>();
    const bool readable = text && !text->plain_text().empty();
    if (o.is_descendant_of(*notice)) return;
    if ((o.get_component<engine::Button>() || readable) && screen_check::overlap(rect.box_px(), box)) {
      covered.push_back(screen_check::where(o));
    }
  });
  return covered;
}

class UnsavedProgress : public ::testing::TestWithParam<Case> {};

TEST_P(UnsavedProgress, TheNoticeShowsAndTheReportSaysSo) {
  const Case& c = GetParam();
  test_support::ScratchDir dir{"parvello-unsaved"};
  const fs::path file = engine::prefs_file(dir.path);
  {
    engine::PrefsStore store(file);
    store.set_int("coins", 1234);
    store.set_int("tutorial", 1);
  }
  fault_vfs::State& vfs = fault_vfs::install();
  std::optional<engine::PrefsStore> other_copy;
  if (c.expected == PrefsSaving::second_copy) other_copy.emplace(file);
  if (c.expected == PrefsSaving::disk_full) vfs.disk_full = true;
  if (c.expected == PrefsSaving::cannot_write) {
    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  }

  std::ostringstream report;
  {
    app::Options options;
    options.headless = true;
    options.data_dir = dir.path.string();
    app::Runtime runtime(options);
    runtime.register_game_scenes();
    EXPECT_EQ(runtime.prefs().save_status(), c.expected);
    EXPECT_EQ(game::SaveData::Coins(), c.coins_read);
    const app::AutopilotResult r = app::run_autopilot(runtime, 1, report);
    EXPECT_TRUE(r.won()) << report.str();
    const std::string_view notice = game::save_notice_text(c.expected);
    EXPECT_EQ(engine::is_visible(runtime.engine(), "SaveNotice"), !notice.empty());
    if (notice.empty()) {
      EXPECT_EQ(report.str().find("not saved"), std::string::npos) << report.str();
    } else {
      EXPECT_EQ(engine::text_of(runtime.engine(), "SaveNotice"), std::string(notice));
      EXPECT_NE(report.str().find("progress not saved: " + std::string(notice)), std::string::npos) << report.str();
      // On the tally, the menu and a level's HUD it stays on screen and covers no button or text.
      EXPECT_EQ(covered_by_the_notice(runtime.engine()), std::vector<std::string>{});
      for (const char* scene : {"MainMenu", "GamePlay"}) {
        SCOPED_TRACE(scene);
        runtime.engine().load_scene(scene);
        for (int i = 0; i < 30; ++i) runtime.step(runtime.fixed_frame_seconds());
        if (std::string(scene) == "GamePlay") {
          EXPECT_EQ(engine::tap(runtime.engine(), "StartButton"), engine::TapOutcome::done);  // the HUD shows
          for (int i = 0; i < 60 * 12; ++i) runtime.step(runtime.fixed_frame_seconds());
        }
        EXPECT_TRUE(engine::is_visible(runtime.engine(), "SaveNotice"));
        EXPECT_EQ(covered_by_the_notice(runtime.engine()), std::vector<std::string>{});
      }
    }
  }
  vfs.disk_full = false;
  other_copy.reset();
  if (c.expected == PrefsSaving::to_disk) {
    EXPECT_GT(engine::PrefsStore(file).get_int("coins"), 1234);
  } else if (c.expected != PrefsSaving::cannot_write) {
    EXPECT_EQ(engine::PrefsStore(file).get_int("coins"), 1234);  // nothing was written
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, UnsavedProgress,
                         ::testing::Values(Case{"Saving", PrefsSaving::to_disk, 1234},
                                           Case{"SecondCopy", PrefsSaving::second_copy, 1234},
                                           Case{"DiskFull", PrefsSaving::disk_full, 1234},
                                           Case{"FifoInPlaceOfTheStore", PrefsSaving::cannot_write, 200}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The store deleted or replaced under a running game: the level's coins land in the file now at the
// path, and the notice stays away because the progress is still being saved.
TEST(FollowedStore, ALevelWonAfterTheStoreWasDeletedOrReplacedKeepsItsCoins) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "deleted");
    test_support::ScratchDir dir{"parvello-unsaved"};
    const fs::path file = engine::prefs_file(dir.path);
    {
      engine::PrefsStore store(file);
      store.set_int("coins", 1234);
      store.set_int("tutorial", 1);
    }
    std::ostringstream report;
    {
      app::Options options;
      options.headless = true;
      options.data_dir = dir.path.string();
      app::Runtime runtime(options);
      runtime.register_game_scenes();
      if (replaced) {
        {
          engine::PrefsStore copy(dir / "copy.db");
          copy.set_int("coins", 5);
        }
        fs::rename(dir / "copy.db", file);
      } else {
        fs::remove(file);
      }
      const app::AutopilotResult r = app::run_autopilot(runtime, 1, report);
      EXPECT_TRUE(r.won()) << report.str();
      EXPECT_EQ(runtime.prefs().save_status(), PrefsSaving::to_disk);
      EXPECT_FALSE(engine::is_visible(runtime.engine(), "SaveNotice"));
      EXPECT_EQ(report.str().find("not saved"), std::string::npos) << report.str();
    }
    EXPECT_GT(engine::PrefsStore(file).get_int("coins"), 1234);
  }
}

}  // namespace
