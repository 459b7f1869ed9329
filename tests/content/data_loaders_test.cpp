// The shipped data: every file loads, and what it holds is what the game relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "content/data/city_loader.h"
#include "content/data/level_loader.h"
#include "content/data/settings_loader.h"
#include "content/data/validate.h"
#include "content/data/vehicle_loader.h"
#include "tests/content/data_dir.h"

namespace {

using namespace content;

// The tests run the shipped data folder through the validator and the loaders, then check the
// loaded values against what the game needs. A load result carries a value beside its lists of
// problems, so a test asserts ok() before it reads through the value. The settings tests that need
// bad input edit settings.json inside a DataCopy and load from there, which leaves the shipped
// folder untouched. The joined helper turns a problem list into text with a newline after each
// line, and into an empty string when there are none, for failure messages, searches and whole
// comparisons.
std::string joined(const Problems& p) {
  std::string out;
  for (const auto& line : problem_lines(p)) out += line + "\n";
  return out;
}

TEST(ShippedData, ValidatesWithoutProblems) {
  const std::vector<std::string> lines = validate(content_test::shipped_data());
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  EXPECT_TRUE(lines.empty()) << all;
}

TEST(ShippedData, FifteenVehiclesInGarageOrderWithTheirPrices) {
  auto cat = load_vehicles(content_test::shipped_data());
  ASSERT_TRUE(cat.ok()) << joined(cat.problems);
  // Vector equality checks count and position, so adding, removing or swapping a vehicle fails
  // here. Other tests pick vehicles by these same positions.
  const std::vector<int> expected = {0,     5000,  7500,  10000, 12500, 15000, 20000, 25000,
                                     30000, 32000, 35000, 42000, 50000, 75000, 115000};
  EXPECT_EQ(vehicle_prices(*cat.value), expected);
  EXPECT_EQ(cat.value->showcase_vehicle, 3);
  EXPECT_GE(cat.value->rims.size(), 8u);      // the tutorial shows rim 7
  EXPECT_GE(cat.value->spoilers.size(), 5u);  // and spoiler 4
  // Sets drop duplicates, so fifteen names means that no two vehicles share one.
  std::set<std::string> names;
  std::set<BodyStyle> styles;
  for (const VehicleData& v : cat.value->vehicles) {
    names.insert(v.name);
    styles.insert(v.style);
  }
  EXPECT_EQ(names.size(), 15u);
  EXPECT_GE(styles.size(), 7u);
}

TEST(ShippedData, SpecCardsAreBarsWithTheBestAtFull) {
  auto cat = load_vehicles(content_test::shipped_data());
  ASSERT_TRUE(cat.ok());
  float best_speed = 0;
  for (int i = 0; i < 15; ++i) {
    SpecCard c = spec_card(*cat.value, i);
    for (float bar : {c.speed, c.acceleration, c.handling, c.brakes}) {
      EXPECT_GT(bar, 0.0f);
      EXPECT_LE(bar, 1.0f);
    }
    // The cards are scaled against the fastest car, so one speed bar must come out at exactly
    // full. The other three bars are only held to the range above 0 and up to 1.
    best_speed = std::max(best_speed, c.speed);
  }
  EXPECT_FLOAT_EQ(best_speed, 1.0f);
  EXPECT_LT(spec_card(*cat.value, 0).speed, spec_card(*cat.value, 14).speed);
}

TEST(ShippedData, LevelsGrowFromTheTutorialToRacesAndMultiSpotChains) {
  auto cat = load_vehicles(content_test::shipped_data());
  ASSERT_TRUE(cat.ok());
  // Tallies over the whole set of levels, checked after the loop. Most count levels, but reverse
  // counts single parking spots and hurdles counts single obstacles.
  int races = 0, traffic = 0, multi = 0, reverse = 0, with_fail = 0, hurdles = 0;
  for (int i = 0; i < kLevelCount; ++i) {
    auto level = load_level(content_test::shipped_data(), i, &*cat.value);
    ASSERT_TRUE(level.ok()) << joined(level.problems);
    const LevelData& l = *level.value;
    EXPECT_EQ(l.index, i);
    EXPECT_FALSE(l.missions.empty());
    // Every level starts by day or by night at random, so no briefing may promise one of them.
    for (const char* time_of_day : {"night", "Night", "dark", "Dark", "midnight", "Midnight"}) {
      // The search is case-sensitive, hence both spellings, and it also matches inside longer
      // words, so "tonight" would fail too.
      EXPECT_EQ(l.missions.find(time_of_day), std::string::npos) << "level " << i << ": " << l.missions;
      EXPECT_EQ(l.title.find(time_of_day), std::string::npos) << "level " << i << ": " << l.title;
    }
    EXPECT_GE(l.par_time_s, 60.0f);
    EXPECT_LE(l.par_time_s, 240.0f);
    const ElementKind last = l.last().kind;
    EXPECT_TRUE(last == ElementKind::park_spot || last == ElementKind::race_finish);
    for (const ChainElement& e : l.chain) {
      // Name and kind must agree in both directions, because the built city's chain elements are
      // told apart by name.
      const bool named_checkpoint = e.name.find("CheckPoint") != std::string::npos;
      EXPECT_EQ(named_checkpoint, e.kind == ElementKind::checkpoint) << e.name;
      reverse += e.kind == ElementKind::park_spot && e.entry == ParkEntry::reverse;
    }
    races += l.isAI;
    traffic += l.isTraffic;
    multi += l.park_spot_count() > 1;
    with_fail += !l.volumes.empty();
    for (const Obstacle& o : l.obstacles) hurdles += o.hurdle;
  }
  // The loop above has already asserted that level 0 loads, so its value is read here without
  // another check.
  auto tutorial = load_level(content_test::shipped_data(), 0, &*cat.value);
  EXPECT_FALSE(tutorial.value->isAI);
  EXPECT_EQ(tutorial.value->chain.size(), 2u);
  EXPECT_GE(races, 4);
  EXPECT_GE(traffic, 3);
  EXPECT_GE(multi, 4);
  EXPECT_GE(reverse, 5);
  EXPECT_GE(with_fail, 3);
  EXPECT_GT(hurdles, 0);
}

TEST(ShippedData, CityAndSettingsLoad) {
  auto city = load_city(content_test::shipped_data());
  ASSERT_TRUE(city.ok()) << joined(city.problems);
  std::set<BlockKind> kinds;
  for (const Block& b : city.value->blocks) kinds.insert(b.kind);
  for (BlockKind k : {BlockKind::police_station, BlockKind::parking_lot, BlockKind::garages, BlockKind::harbour}) {
    EXPECT_TRUE(kinds.count(k)) << block_kind_name(k);
  }
  EXPECT_FALSE(city.value->traffic.empty());
  auto settings = load_settings(content_test::shipped_data());
  ASSERT_TRUE(settings.ok()) << joined(settings.problems);
  EXPECT_EQ(settings.value->customs.FrontCamberPrice.size(), 15u);
  EXPECT_EQ(settings.value->links.share_package, "com.whatsapp");
}

// A link the opener would refuse costs only that link: the prices, waits and colours still load.
TEST(Settings, ABadLinkIsLeftOutAndTheRestOfTheFileLoads) {
  content_test::DataCopy data("bad-link");
  std::ifstream in(data.path("settings.json"));
  nlohmann::json j = nlohmann::json::parse(in);
  // The two links fail for different reasons: this one has an accepted scheme but no host, the
  // next has a scheme that is not accepted.
  j["links"]["this_game"] = "https://";
  j["cross_promo"][0]["url"] = "javascript:alert(1)";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before load_settings reads it.
  std::ofstream(data.path("settings.json")) << j.dump(1);
  auto settings = load_settings(data.dir());
  // Refused links are listed in dropped and not in problems, so the load as a whole still counts
  // as ok.
  ASSERT_TRUE(settings.ok()) << joined(settings.problems);
  EXPECT_EQ(settings.value->links.this_game, "");
  EXPECT_EQ(settings.value->links.maker_page, j["links"]["maker_page"].get<std::string>());
  // The promo entry keeps its place with an empty url, so later entries do not shift.
  EXPECT_EQ(settings.value->cross_promo[0].url, "");
  EXPECT_EQ(settings.value->customs.FrontCamberPrice.size(), 15u);
  // The whole text is compared, so a third dropped link or a change of order fails as well.
  EXPECT_EQ(joined(settings.dropped),
            "settings.json: /links/this_game: expected a host after ://\n"
            "settings.json: /cross_promo/0/url: expected a link starting with https:// or market://\n");
}

// The mix as shipped (the engine and siren under the hits, the siren and music ducked), and a
// level out of its range or an unknown bus named at its place.
TEST(Settings, TheAudioMixLoadsAndABadBusIsNamed) {
  auto shipped = load_settings(content_test::shipped_data());
  ASSERT_TRUE(shipped.ok()) << joined(shipped.problems);
  const engine::AudioMix& mix = shipped.value->audio.mix;
  const auto db = [&](engine::AudioBus b) { return mix.level_db[static_cast<std::size_t>(b)]; };
  const auto duck = [&](engine::AudioBus b) { return mix.duck_db[static_cast<std::size_t>(b)]; };
  // Lower decibels are quieter: siren below engine, engine below effects. A duck under -6 dB cuts
  // the amplitude to less than about half.
  EXPECT_LT(db(engine::AudioBus::engine), db(engine::AudioBus::effects));
  EXPECT_LT(db(engine::AudioBus::siren), db(engine::AudioBus::engine));
  EXPECT_LT(duck(engine::AudioBus::siren), -6.0f);
  EXPECT_LT(duck(engine::AudioBus::music), -6.0f);
  EXPECT_EQ(duck(engine::AudioBus::effects), 0.0f) << "the hits themselves are not ducked";

  content_test::DataCopy data("bad-bus");
  std::ifstream in(data.path("settings.json"));
  nlohmann::json j = nlohmann::json::parse(in);
  j["audio"]["bus_db"]["horn"] = -3;
  j["audio"]["duck_db"]["siren"] = 6;
  std::ofstream(data.path("settings.json")) << j.dump(1);
  // Both mistakes must be reported by this one load, so the loader has to carry on after the first
  // problem it meets.
  auto settings = load_settings(data.dir());
  const std::string problems = joined(settings.problems);
  EXPECT_NE(problems.find("/audio/bus_db/horn: unknown key"), std::string::npos) << problems;
  EXPECT_NE(problems.find("/audio/duck_db/siren"), std::string::npos) << problems;
}

TEST(SpotFit, EveryVehicleFitsAStandardBayAndATooSmallBayNamesTheCar) {
  auto cat = load_vehicles(content_test::shipped_data());
  ASSERT_TRUE(cat.ok());
  ChainElement spot;
  spot.kind = ElementKind::park_spot;
  spot.size_m = {2.6f, 6.0f};
  spot.corner_span_m = {1.5f, 3.6f};
  // An empty string means the vehicle fits.
  for (const VehicleData& v : cat.value->vehicles) EXPECT_EQ(spot_fit_problem(spot, v), "") << v.name;
  // Only the length shrinks, from 6.0 to 5.0 m, so the refusal comes from the van's length.
  spot.size_m = {2.6f, 5.0f};
  const VehicleData& van = cat.value->vehicles[7];
  EXPECT_NE(spot_fit_problem(spot, van).find(van.name), std::string::npos);
  // The full bay comes back first, so that the corner span alone can cause the next refusal.
  spot.size_m = {2.6f, 6.0f};
  spot.corner_span_m = {2.3f, 3.6f};  // wider than the hatchback can cover
  const VehicleData& hatchback = cat.value->vehicles[1];
  EXPECT_NE(spot_fit_problem(spot, hatchback).find("cannot all be covered"), std::string::npos);
}

}  // namespace
