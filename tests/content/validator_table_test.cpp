// The validator's error table: one broken copy of the data per rule, and the line it must print
// (the file, the JSON path inside it and what was expected).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "content/data/level_loader.h"
#include "content/data/validate.h"
#include "engine/core/file_read.h"
#include "tests/content/data_dir.h"
#include "tests/support/scratch_dir.h"

namespace {

using nlohmann::json;

// One row of the table. The pointers refer to string literals, so copying a row into the test
// parameters leaves them valid.
struct Case {
  const char* rule;
  const char* file;
  // Edits the parsed document in place. Null selects the other route, where the file is
  // overwritten with text that does not parse.
  std::function<void(json&)> breakit;
  const char* expected;  // a fragment of the one line the break must produce
};

// A missing or malformed file makes json::parse throw, so a broken starting copy fails the test
// here instead of passing as the intended break.
json read(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}
// The temporary stream closes at the end of the statement, so the text is on disk before the
// validator opens the file.
void write(const std::string& path, const json& j) { std::ofstream(path) << j.dump(1); }

// Each break aims at one rule, and its expected text may stop short of the full line because it is
// searched for as a substring. Messages that quote a count or a value depend on the shipped data,
// so changing that data can mean changing a row here.
const Case kCases[] = {
    {"missing field", "levels/level_03.json", [](json& j) { j.erase("missions"); },
     "levels/level_03.json: /missions: missing; expected a string"},
    {"wrong type", "levels/level_05.json", [](json& j) { j["isAI"] = "no"; },
     "levels/level_05.json: /isAI: expected true or false, got a string"},
    {"wrong vector", "levels/level_02.json",
     [](json& j) {
       // The braces build a JSON array of two numbers, one short of the three a position needs.
       j["spawn"]["position_m"] = {1, 2};
     },
     "levels/level_02.json: /spawn/position_m: expected an array of 3 numbers"},
    {"unknown chain kind", "levels/level_01.json", [](json& j) { j["chain"][0]["kind"] = "parking"; },
     "levels/level_01.json: /chain/0/kind: unknown \"parking\"; expected one of \"checkpoint\", \"park_spot\", \"race_finish\""},
    {"unknown volume tag", "levels/level_11.json", [](json& j) { j["volumes"][0]["tag"] = "Water"; },
     "levels/level_11.json: /volumes/0/tag: unknown \"Water\"; expected one of \"Fail\""},
    {"unknown key (typo)", "levels/level_04.json", [](json& j) { j["ParkSpot"] = 0; },
     "levels/level_04.json: /ParkSpot: unknown key"},
    {"chain ends on a checkpoint", "levels/level_08.json", [](json& j) { j["chain"].erase(j["chain"].size() - 1); },
     "levels/level_08.json: /chain/1/kind: the chain ends with a checkpoint; expected a park spot or a race finish last"},
    {"empty chain", "levels/level_06.json", [](json& j) { j["chain"] = json::array(); },
     "levels/level_06.json: /chain: expected an array of at least 1 entries, got 0"},
    {"park-spot count disagrees", "levels/level_16.json", [](json& j) { j["ParkSpots"] = 0; },
     "levels/level_16.json: /ParkSpots: expected 2: the chain holds 3 park spot(s)"},
    {"bay too small for a car", "levels/level_01.json",
     [](json& j) {
       j["chain"][0]["size_m"] = {2.6, 5.0};
     },
     "levels/level_01.json: /chain/0/size_m: bay 2.60 x 5.00 m cannot hold"},
    {"corners no car can cover", "levels/level_01.json",
     [](json& j) {
       // Only the corner span changes, yet the problem is reported at size_m, the path the
       // expected line has to carry.
       j["chain"][0]["corner_span_m"] = {2.3, 3.6};
     },
     "levels/level_01.json: /chain/0/size_m: corners 2.30 x 3.60 m apart cannot all be covered"},
    {"race without a finish", "levels/level_12.json",
     [](json& j) {
       // Turns the first chain entry into a park spot and gives it the fields of one. The bay is
       // longer than the 5.0 m one refused above and the corners are closer together than the
       // refused 2.3 m, so the line looked for is the one about how the race ends.
       j["chain"][0]["kind"] = "park_spot";
       j["chain"][0]["corner_span_m"] = {1.5, 3.6};
       j["chain"][0]["entry"] = "forward";
       j["chain"][0]["size_m"] = {2.6, 6.0};
     },
     "levels/level_12.json: /chain/0/kind: an AI race must end with a race finish"},
    {"finish outside a race", "levels/level_01.json",
     [](json& j) {
       // A braced list whose items are all pairs starting with a string becomes a JSON object,
       // while {0, 0, 0} and {8, 2} become arrays. The whole entry is replaced, so nothing of the
       // old chain entry remains.
       j["chain"][0] = {{"kind", "race_finish"}, {"position_m", {0, 0, 0}}, {"yaw_deg", 0}, {"size_m", {8, 2}}};
     },
     "levels/level_01.json: /chain/0/kind: a race finish needs isAI true"},
    {"index disagrees with the file", "levels/level_09.json", [](json& j) { j["index"] = 10; },
     "levels/level_09.json: /index: expected 9 (the number in the file name)"},
    {"target inside a building", "levels/level_01.json",
     [](json& j) {
       j["spawn"]["position_m"] = {0, 0, 15};
     },
     "levels/level_01.json: /spawn/position_m: inside the building at (0, 15)"},
    {"AI car that does not exist", "levels/level_12.json", [](json& j) { j["ai"]["vehicle"] = 15; },
     "levels/level_12.json: /ai/vehicle: expected a whole number in 0 .. 14, got 15"},
    {"vehicle price out of order", "vehicles.json", [](json& j) { j["vehicles"][4]["price_coins"] = 100; },
     "vehicles.json: /vehicles/4/price_coins: expected a price no lower than the vehicle before it"},
    {"too few rims", "vehicles.json",
     [](json& j) {
       // The higher index goes first so that removing it does not shift entry 6. The expected "got
       // 7" means the shipped list holds 9 rims: 9 - 2 = 7, one below the minimum of 8.
       j["rims"].erase(7);
       j["rims"].erase(6);
     },
     "vehicles.json: /rims: expected an array of at least 8 entries, got 7"},
    {"unknown body style", "vehicles.json", [](json& j) { j["vehicles"][0]["style"] = "tank"; },
     "vehicles.json: /vehicles/0/style: unknown \"tank\""},
    {"a price per vehicle", "settings.json", [](json& j) { j["customisation"]["sensorPrice"].erase(14); },
     "settings.json: /customisation/sensorPrice: expected 15 prices (one per vehicle), got 14"},
    {"link that is not a link", "settings.json", [](json& j) { j["links"]["this_game"] = "store page"; },
     "settings.json: /links/this_game: expected a link starting with https://"},
    {"link without a host", "settings.json", [](json& j) { j["links"]["maker_page"] = "https://"; },
     "settings.json: /links/maker_page: expected a host after ://"},
    {"store link without a page", "settings.json", [](json& j) { j["cross_promo"][0]["url"] = "market://"; },
     "settings.json: /cross_promo/0/url: expected a page after market://"},
    {"feel pair out of order", "settings.json",
     [](json& j) {
       j["feel"]["sound"]["engine_pitch"] = {2.0, 1.0};
     },
     "settings.json: /feel/sound/engine_pitch: expected [low, high] with low <= high"},
    {"feel impact speeds out of order", "settings.json",
     [](json& j) {
       // The middle speed, 1, lies below the first, 5, while the last, 14, is still the highest,
       // so a check of only the two ends would miss this.
       j["feel"]["sound"]["impact_ms"] = {5, 1, 14};
     },
     "settings.json: /feel/sound/impact_ms: expected [silent below, crash from, full at] in rising order"},
    {"feel ramp out of range", "settings.json", [](json& j) { j["feel"]["driving"]["reverse_ramp_s"] = -1; },
     "settings.json: /feel/driving/reverse_ramp_s"},
    {"block outside the grid", "city.json",
     [](json& j) {
       j["blocks"][0]["cell"] = {7, 0};
     },
     "city.json: /blocks/0/cell: expected a cell inside the 5 x 5 grid"},
    {"not JSON at all", "levels/level_20.json", nullptr, "levels/level_20.json: /: not valid JSON"},
};

class ValidatorTable : public ::testing::TestWithParam<Case> {};

// Breaks one file in a fresh copy of the data, validates the whole folder, then requires the
// expected fragment in at least one line and the broken file's name at the start of every line.
// Further lines about the same file are allowed.
TEST_P(ValidatorTable, OneBrokenFileGivesItsLine) {
  const Case& c = GetParam();
  content_test::DataCopy data(std::to_string(&c - kCases));
  if (c.breakit) {
    json j = read(data.path(c.file));
    c.breakit(j);
    write(data.path(c.file), j);
  } else {
    // The object is cut off after a comma and never closed, so parsing fails before any rule about
    // the fields can apply.
    std::ofstream(data.path(c.file)) << "{ \"index\": 20, ";
  }
  const std::vector<std::string> lines = content::validate(data.dir());
  std::string all;
  bool found = false;
  for (const auto& l : lines) {
    all += l + "\n";
    found = found || l.find(c.expected) != std::string::npos;
    // rfind with position 0 can only match at the start, so this is a prefix test. It fails when a
    // break in one file also yields a line about another.
    EXPECT_EQ(l.rfind(c.file, 0), 0u) << "a line about another file: " << l;
  }
  EXPECT_TRUE(found) << c.rule << ": expected a line with\n  " << c.expected << "\ngot\n" << all;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so other characters
// become '_': "unknown key (typo)" gives "unknown_key__typo_". Names must also be unique, so two
// rules may not differ in punctuation alone. The cast keeps a negative char from reaching isalnum,
// where it is undefined.
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string out;
  for (const char* p = info.param.rule; *p; ++p) out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return out;
}

INSTANTIATE_TEST_SUITE_P(Rules, ValidatorTable, ::testing::ValuesIn(kCases), case_name);

TEST(Validator, MissingLevelFileAndMissingFolderAreReported) {
  content_test::DataCopy data("missing");
  std::filesystem::remove(data.path("levels/level_30.json"));
  const auto lines = content::validate(data.dir());
  // Exactly one line is allowed, so the missing level must not set off problems elsewhere. The
  // assertion also stops the test before lines[0] is read from an empty list.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "levels/level_30.json: /: cannot open the file; expected a JSON file here");
  const auto none = content::validate("/nonexistent/parvello");
  ASSERT_EQ(none.size(), 1u);
  EXPECT_NE(none[0].find("not a folder"), std::string::npos);
}

TEST(Validator, FilesThatAreNotFilesAreReportedWithoutWaitingOrExhaustingMemory) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*replace)(const std::filesystem::path& file);
    const char* reason;
  };
  const Case cases[] = {
      {"fifo", [](const std::filesystem::path& f) { mkfifo(f.c_str(), 0600); }, "is not a regular file"},
      {"endless device", [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); },
       "is not a regular file"},
      {"folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }, "is a folder"},
      {"folder linked into itself", [](const std::filesystem::path& f) { std::filesystem::create_symlink(f, f); },
       "cannot read"},
      {"too large",
       [](const std::filesystem::path& f) { std::filesystem::resize_file(f, engine::kMaxTextFileBytes + 1); },
       "larger than 16 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    content_test::DataCopy data("special");
    const std::filesystem::path file = data.path("vehicles.json");
    // Creating a FIFO, link or folder fails if the name is taken, so the shipped file goes first.
    // The "too large" case keeps it, because resize_file needs an existing file to grow to one
    // byte over the limit.
    if (std::string(c.name) != "too large") std::filesystem::remove(file);
    c.replace(file);
    alarm(20);  // a read that waits on the FIFO ends the test here
    const auto lines = content::validate(data.dir());
    // Cancels the pending alarm; left running, its signal would end the program during a later
    // case or test.
    alarm(0);
    ASSERT_FALSE(lines.empty());
    // The vehicles problem has to be the first line. Others may follow, which is why the list is
    // only checked for being non-empty.
    EXPECT_NE(lines[0].find("vehicles.json: /: cannot"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
  }
  const test_support::ScratchDir scratch("parvello-loop");
  const std::filesystem::path loop = scratch.path / "loop";
  // A link to itself never resolves, so the data folder fails with a different message from the
  // path that does not exist.
  std::filesystem::create_symlink(loop, loop);
  const auto lines = content::validate(loop.string());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cannot be read"), std::string::npos) << lines[0];
}

TEST(Validator, ServiceLinksMustBeWebLinksAndTheStorePrefixHttps) {
  // Each text is the whole of services.json. The store prefix must be https, while a share link
  // may also be http. The last row uses a named raw-string delimiter because its text contains )"
  // and would otherwise end early.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"store_web_prefix": "file:///etc/"})", "services.json: /store_web_prefix: expected an https:// link"},
      {R"({"store_web_prefix": "http://store.example/"})",
       "services.json: /store_web_prefix: expected an https:// link"},
      {R"({"store_web_prefix": "https://store.example/ -x"})",
       "services.json: /store_web_prefix: expected a link without spaces or control characters"},
      {R"({"store_web_prefix": 5})", "services.json: /store_web_prefix: expected a string"},
      {R"json({"share_links": {"app": "javascript:alert(1)"}})json",
       "services.json: /share_links/app: expected an http:// or https:// link"},
  };
  for (const auto& [text, line] : cases) {
    SCOPED_TRACE(text);
    content_test::DataCopy data("services");
    std::ofstream(data.path("services.json")) << text;
    const auto lines = content::validate(data.dir());
    // One line per text also shows that the keys left out of services.json are not reported as
    // missing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], line);
  }
}

// The game plays data/audio/<name>.wav in place of its own sound; one it cannot read is a problem.
TEST(Validator, AudioClipsTheGameCannotPlayAreReported) {
  content_test::DataCopy data("audio");
  std::filesystem::create_directories(data.path("audio"));
  // A sound 16-bit mono clip of four samples, then the same cut short, then one in 24-bit.
  std::string good("RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0data\x08\0\0\0",
                   44);
  // Adds the 8 data bytes the header announces: four samples of two bytes. The file is then 52
  // bytes, matching the RIFF size of 44 plus the 8 bytes before it is counted.
  good += std::string(8, '\x10');
  std::string wide = good;
  // Byte 34 is the low byte of the bits-per-sample field, so 16 becomes 24 while the rest of the
  // header stays as it was.
  wide[34] = 24;
  std::ofstream(data.path("audio/horn.wav"), std::ios::binary) << good;
  // 30 bytes end inside the format chunk, before the data chunk begins.
  std::ofstream(data.path("audio/beep.wav"), std::ios::binary) << good.substr(0, 30);
  std::ofstream(data.path("audio/siren.wav"), std::ios::binary) << wide;
  std::ofstream(data.path("audio/notes.txt")) << "not a clip, not looked at";
  const auto lines = content::validate(data.dir());
  // Two lines for four files: the good clip and the text file must add none. The checks below also
  // fix the order, beep before siren.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "audio/beep.wav: /: expected a PCM WAVE file, 8 or 16-bit, mono or stereo");
  EXPECT_EQ(lines[1], "audio/siren.wav: /: expected a PCM WAVE file, 8 or 16-bit, mono or stereo");
}

// One field of the wrong type must leave no value at all, not a partly filled level. Level 4 in
// the same folder still loads, so the refusal stays with the damaged file.
TEST(Validator, ALevelWithProblemsIsRefusedAsAWhole) {
  content_test::DataCopy data("refuse");
  json j = read(data.path("levels/level_03.json"));
  j["chain"][0]["size_m"] = "wide";
  write(data.path("levels/level_03.json"), j);
  auto level = content::load_level(data.dir(), 3, nullptr);
  EXPECT_FALSE(level.ok());
  EXPECT_FALSE(level.value.has_value());
  EXPECT_TRUE(content::load_level(data.dir(), 4, nullptr).ok());
}

}  // namespace
