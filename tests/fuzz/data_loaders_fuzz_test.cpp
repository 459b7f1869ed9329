// The data loaders given damaged copies of the shipped files: every input either loads or is refused
// with problems that name the file, never an exception, a crash or a hang, and never a value
// together with problems.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/data/city_loader.h"
#include "content/data/level_loader.h"
#include "content/data/settings_loader.h"
#include "content/data/validate.h"
#include "content/data/vehicle_loader.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace content;

struct Outcome {
  bool has_value = false;
  Problems problems;
};

template <class T>
Outcome outcome_of(const Loaded<T>& loaded) {
  return {loaded.value.has_value(), loaded.problems};
}

// One reader under test: the file it reads (relative to the data folder) and how it is called on a
// data folder holding that file.
struct Reader {
  std::string name;
  std::string file;
  std::function<Outcome(const std::string& dir)> load;
};

void PrintTo(const Reader& reader, std::ostream* out) { *out << reader.file; }

const VehicleCatalogue& shipped_catalogue() {
  static const VehicleCatalogue catalogue = *load_vehicles(default_data_dir()).value;
  return catalogue;
}

std::vector<Reader> readers() {
  std::vector<Reader> list = {
      {"city", kCityFile, [](const std::string& d) { return outcome_of(load_city(d)); }},
      {"vehicles", kVehiclesFile, [](const std::string& d) { return outcome_of(load_vehicles(d)); }},
      {"settings", kSettingsFile, [](const std::string& d) { return outcome_of(load_settings(d)); }},
  };
  // The tutorial, a plain level, a race, the last level: each kind of chain the loader checks.
  for (int level : {0, 1, 12, 23, kLevelCount - 1}) {
    list.push_back({"level" + std::to_string(level), level_file(level),
                    [level](const std::string& d) { return outcome_of(load_level(d, level, &shipped_catalogue())); }});
  }
  return list;
}

std::string describe(const Outcome& o) {
  std::string out = o.has_value ? "value and " : "no value and ";
  out += std::to_string(o.problems.size()) + " problems";
  for (const std::string& line : problem_lines(o.problems)) out += "\n  " + line;
  return out;
}

class DamagedDataFile : public ::testing::TestWithParam<Reader> {};

TEST_P(DamagedDataFile, IsLoadedOrRefusedWithProblemsNamingIt) {
  const Reader& reader = GetParam();
  const std::string original = fuzz::read_file(join_path(default_data_dir(), reader.file));
  ASSERT_FALSE(original.empty()) << reader.file;
  const nlohmann::json doc = nlohmann::json::parse(original);
  fuzz::ScratchDir dir(reader.name);
  std::filesystem::create_directories(dir.path / "levels");
  const std::string target = dir / reader.file;

  fuzz::Watchdog watchdog(reader.name);
  int loaded = 0;
  const int count = fuzz::cases(reader.name.starts_with("level") ? 600 : 400);
  for (int n = 0; n < count; ++n) {
    watchdog.at_case(n);
    fuzz::Rng rng = fuzz::case_rng(reader.name, n);
    const std::string input = fuzz::mutate_document(original, doc, rng);
    fuzz::write_file(target, input);
    Outcome o;
    try {
      o = reader.load(dir.path.string());
    } catch (const std::exception& e) {
      FAIL() << "threw " << e.what() << ": " << fuzz::keep_failing_input(reader.name, n, input);
    }
    if (o.has_value == !o.problems.empty()) {
      ADD_FAILURE() << describe(o) << ": " << fuzz::keep_failing_input(reader.name, n, input);
      continue;
    }
    for (const Problem& p : o.problems) {
      if (p.file != reader.file || p.message.empty()) {
        ADD_FAILURE() << "problem \"" << p.line() << "\" does not name " << reader.file << ": "
                      << fuzz::keep_failing_input(reader.name, n, input);
        break;
      }
    }
    loaded += o.has_value;
  }
  // Most damage must be caught; a loader that accepts nearly everything checks nothing.
  EXPECT_LT(loaded, count / 2) << reader.name;
}

TEST_P(DamagedDataFile, TruncatedAtEveryLengthIsRefusedUntilWhole) {
  const Reader& reader = GetParam();
  const std::string original = fuzz::read_file(join_path(default_data_dir(), reader.file));
  fuzz::ScratchDir dir(reader.name + "-cut");
  std::filesystem::create_directories(dir.path / "levels");
  const std::string target = dir / reader.file;
  // Every length of a small file; a spread of lengths of a big one.
  const std::size_t stride = std::max<std::size_t>(1, original.size() / 400);
  for (std::size_t len = 0; len < original.size(); len += stride) {
    // Cutting off only trailing white space leaves a whole document.
    if (original.find_first_not_of(" \t\r\n", len) == std::string::npos) break;
    fuzz::write_file(target, original.substr(0, len));
    Outcome o;
    ASSERT_NO_THROW(o = reader.load(dir.path.string())) << reader.file << " cut at " << len;
    EXPECT_FALSE(o.has_value) << reader.file << " cut at " << len << " loaded";
    ASSERT_FALSE(o.problems.empty()) << reader.file << " cut at " << len;
    EXPECT_EQ(o.problems.front().file, reader.file);
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, DamagedDataFile, ::testing::ValuesIn(readers()),
                         [](const auto& info) { return info.param.name; });

// The validator reads every file and the rules between them: one damaged file anywhere gives lines,
// never an exception.
TEST(DamagedDataFolder, ValidatorReportsEveryDamagedFileWithoutThrowing) {
  fuzz::ScratchDir dir("validate");
  std::filesystem::copy(default_data_dir(), dir.path, std::filesystem::copy_options::recursive);
  std::vector<std::string> files = {kCityFile, kVehiclesFile, kSettingsFile};
  for (int i = 0; i < kLevelCount; ++i) files.push_back(level_file(i));

  fuzz::Watchdog watchdog("validate");
  const int count = fuzz::cases(60);
  for (int n = 0; n < count; ++n) {
    watchdog.at_case(n);
    fuzz::Rng rng = fuzz::case_rng("validate", n);
    const std::string& file = files[rng() % files.size()];
    const std::string original = fuzz::read_file(join_path(default_data_dir(), file));
    const std::string input = fuzz::mutate_document(original, nlohmann::json::parse(original), rng);
    fuzz::write_file(dir / file, input);
    std::vector<std::string> lines;
    try {
      lines = validate(dir.path.string());
    } catch (const std::exception& e) {
      FAIL() << "validate threw " << e.what() << " on " << file << ": "
             << fuzz::keep_failing_input("validate-" + std::to_string(n), n, input);
    }
    for (const std::string& line : lines) EXPECT_FALSE(line.empty());
    fuzz::write_file(dir / file, original);
  }
  EXPECT_TRUE(validate(dir.path.string()).empty()) << "the restored folder is sound again";
}

}  // namespace
