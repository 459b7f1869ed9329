// The preferences store given damaged files: a store file (and its write-ahead log) torn or
// overwritten the way a crash or a bad disk leaves it, and damaged export files for import. The
// store opens every one without crashing, reads every key as a value or the caller's default, and
// saves again afterwards; an import either takes the whole file or changes nothing and says why.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/prefs/prefs_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A store as a player's looks after a while: progress, purchases, camera angles, the daily date.
void fill_like_a_player(engine::PrefsStore& store) {
  store.set_int("LevelsUnlocked", 7);
  store.set_int("tutorial", 1);
  store.set_int("coins", 12345);
  store.set_int("default_vehicle", 3);
  for (int v = 1; v < 6; ++v) store.set_int("vehicle" + std::to_string(v), v % 2);
  for (int n = 1; n <= 7; ++n) store.set_int("levelStar" + std::to_string(n), n % 4);
  for (int v = 0; v < 4; ++v) {
    const std::string p = "Vehicle" + std::to_string(v);
    store.set_int(p + "rim", v);
    store.set_int(p + "rim0", 1);
    store.set_int(p + "spoiler0", 1);
    store.set_float(p + "dropLevel", -0.025f * static_cast<float>(v));
    store.set_float(p + "isDropLevel", 1.0f);
  }
  store.set_float("XAIX", 12.5f);
  store.set_float("YAIX", -140.0f);
  store.set_string("SavedDate", "12/22/2026 11:53:08 PM");
}

struct StoreFiles {
  std::string main;       // prefs.db after a clean close
  std::string torn_main;  // prefs.db and its log copied while the game was still running
  std::string torn_wal;
};

const StoreFiles& store_files() {
  static const StoreFiles files = [] {
    StoreFiles f;
    fuzz::ScratchDir dir("prefs-seed");
    {
      engine::PrefsStore store(dir.path / "prefs.db");
      fill_like_a_player(store);
      store.flush();
      store.set_int("coins", 11000);
      store.flush();
      f.torn_main = fuzz::read_file(dir / "prefs.db");
      f.torn_wal = fuzz::read_file(dir / "prefs.db-wal");
    }
    f.main = fuzz::read_file(dir / "prefs.db");
    return f;
  }();
  return files;
}

// Damage aimed at a database file: whole pages zeroed or filled, the header hit, as well as the
// generic byte edits.
std::string damage_database(const std::string& bytes, fuzz::Rng& rng) {
  std::string out = bytes;
  constexpr std::size_t kPage = 4096;
  const std::size_t pages = std::max<std::size_t>(1, out.size() / kPage);
  switch (rng() % 4) {
    case 0: {
      const std::size_t page = rng() % pages;
      std::fill_n(out.begin() + static_cast<long>(std::min(page * kPage, out.size())),
                  std::min(kPage, out.size() - std::min(page * kPage, out.size())),
                  static_cast<char>(rng() % 2 ? 0 : 0xff));
      break;
    }
    case 1:
      if (!out.empty()) out[rng() % std::min<std::size_t>(100, out.size())] = static_cast<char>(rng());
      break;
    case 2: out.resize((rng() % pages) * kPage + (rng() % 2 ? 0 : rng() % kPage)); break;
    default: out = fuzz::mutate_bytes(out, rng); break;
  }
  return out;
}

// Every read a game would make: each key, in every type, with a fallback.
void read_everything(const engine::PrefsStore& store) {
  for (const engine::PrefEntry& e : store.entries()) {
    (void)store.get_int(e.key, -1);
    (void)store.get_float(e.key, -1.0f);
    (void)store.get_string(e.key, "fallback");
    ASSERT_TRUE(store.find(e.key).has_value()) << e.key;
  }
  (void)store.get_int("coins", 200);
}

TEST(DamagedPrefsFile, OpensReadsAndSavesAgain) {
  const StoreFiles& seed = store_files();
  ASSERT_FALSE(seed.main.empty());
  fuzz::Watchdog watchdog("prefs-open");
  const int count = fuzz::cases(250);
  int kept_values = 0;
  for (int n = 0; n < count; ++n) {
    watchdog.at_case(n);
    fuzz::Rng rng = fuzz::case_rng("prefs-open", n);
    fuzz::ScratchDir dir("prefs-open");
    const auto file = dir.path / "prefs.db";
    const bool torn = rng() % 2 == 0;
    std::string main = torn ? seed.torn_main : seed.main;
    std::string wal = torn ? seed.torn_wal : std::string();
    if (wal.empty() || rng() % 2 == 0) {
      main = damage_database(main, rng);
    } else {
      wal = damage_database(wal, rng);
    }
    fuzz::write_file(file.string(), main);
    if (!wal.empty()) fuzz::write_file(file.string() + "-wal", wal);
    if (rng() % 3 == 0) fuzz::write_file(file.string() + ".backup1", seed.main);

    bool saved = false;
    try {
      engine::PrefsStore store(file);
      read_everything(store);
      kept_values += store.get_int("LevelsUnlocked", 0) == 7;
      store.set_int("coins", 777);
      store.set_string("probe", "after the damage");
      store.flush();
      saved = store.saves_to_disk();
    } catch (const std::exception& e) {
      FAIL() << "threw " << e.what() << ": " << fuzz::keep_failing_input("prefs-open", n, main);
    }
    EXPECT_TRUE(saved) << "the store gave up on its folder: " << fuzz::keep_failing_input("prefs-open", n, main);
    engine::PrefsStore again(file);
    EXPECT_EQ(again.get_int("coins", 0), 777) << fuzz::keep_failing_input("prefs-open", n, main);
    EXPECT_EQ(again.get_string("probe"), "after the damage");
  }
  // Damage is often in a part of the file that holds nothing; the player keeps their progress then.
  EXPECT_GT(kept_values, 0);
}

TEST(DamagedPrefsFile, NotADatabaseAtAllStartsFreshAndKeepsTheFileAside) {
  const StoreFiles& seed = store_files();
  const std::vector<std::string> inputs = {
      "",
      std::string(1, '\0'),
      "SQLite format 3",
      "{\"format\": \"parvello-prefs\"}",
      std::string(8192, 'x'),
      seed.main.substr(0, 100),
      seed.main.substr(0, 4096),
  };
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    fuzz::ScratchDir dir("prefs-foreign");
    const auto file = dir.path / "prefs.db";
    fuzz::write_file(file.string(), inputs[i]);
    {
      engine::PrefsStore store(file);
      EXPECT_EQ(store.get_int("coins", 200), 200) << "input " << i;
      store.set_int("coins", 5);
    }
    engine::PrefsStore again(file);
    EXPECT_EQ(again.get_int("coins", 200), 5) << "input " << i;
    // Shorter than a database header, a file holds nothing worth keeping and may be reused.
    if (inputs[i].size() >= 100) {
      int kept = 0;
      for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
        kept += entry.path().filename().string().starts_with("prefs.db.") &&
                fuzz::read_file(entry.path().string()) == inputs[i];
      }
      EXPECT_EQ(kept, 1) << "input " << i << " was not kept aside";
    }
  }
}

std::string export_text(const engine::PrefsStore& store, const fuzz::ScratchDir& dir, const std::string& name) {
  std::string error;
  EXPECT_TRUE(store.export_file(dir / name, &error)) << error;
  return fuzz::read_file(dir / name);
}

TEST(DamagedPrefsExport, ImportTakesAllOrNothing) {
  fuzz::ScratchDir dir("prefs-import");
  engine::PrefsStore source;
  fill_like_a_player(source);
  const std::string original = export_text(source, dir, "export.json");
  const nlohmann::json doc = nlohmann::json::parse(original);

  fuzz::Watchdog watchdog("prefs-import");
  const int count = fuzz::cases(1500);
  int accepted = 0;
  for (int n = 0; n < count; ++n) {
    watchdog.at_case(n);
    fuzz::Rng rng = fuzz::case_rng("prefs-import", n);
    const std::string input = fuzz::mutate_document(original, doc, rng);
    fuzz::write_file(dir / "damaged.json", input);

    engine::PrefsStore store;
    store.set_int("coins", 42);
    store.set_string("marker", "before");
    const std::string before = export_text(store, dir, "before.json");
    std::string error;
    bool ok = false;
    try {
      ok = store.import_file(dir / "damaged.json", &error);
    } catch (const std::exception& e) {
      FAIL() << "import threw " << e.what() << ": " << fuzz::keep_failing_input("prefs-import", n, input);
    }
    if (!ok) {
      EXPECT_FALSE(error.empty()) << fuzz::keep_failing_input("prefs-import", n, input);
      EXPECT_EQ(export_text(store, dir, "after.json"), before)
          << "a refused import changed the store: " << fuzz::keep_failing_input("prefs-import", n, input);
      continue;
    }
    ++accepted;
    // What was taken exports and imports again unchanged.
    const std::string first = export_text(store, dir, "first.json");
    engine::PrefsStore copy;
    ASSERT_TRUE(copy.import_file(dir / "first.json", &error)) << error;
    EXPECT_EQ(export_text(copy, dir, "second.json"), first) << fuzz::keep_failing_input("prefs-import", n, input);
  }
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, count);
}

}  // namespace
