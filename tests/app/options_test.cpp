/*
 * Pins down the command line parser from both sides: what accepted arguments become, and what
 * reason is given for refused ones. The result carries either the options or an error text, so the
 * tests look at `options` first and read the error when it is empty. The usage text is checked
 * against a list of words it has to mention.
 */
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

TEST(Options, GoodCommandLines) {
  auto r = app::parse_options(
      {"--headless", "--level", "4", "--vehicle", "2", "--ads", "flaky", "--data-dir", "/d", "--run-for", "3"});
  // An assertion that ends the test, because the lines below dereference the optional.
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_TRUE(r.options->headless);
  EXPECT_EQ(r.options->level, 4);
  EXPECT_EQ(r.options->vehicle, 2);
  EXPECT_EQ(r.options->ads, "flaky");
  EXPECT_EQ(r.options->data_dir, "/d");

  // An option may come before the command. The words after "prefs" are kept in order in `rest` and
  // not read as options.
  auto p = app::parse_options({"--data-dir", "x", "prefs", "set", "coins", "int", "5"});
  ASSERT_TRUE(p.options);
  EXPECT_EQ(p.options->command, app::Command::prefs);
  EXPECT_EQ(p.options->rest, (std::vector<std::string>{"set", "coins", "int", "5"}));
}

TEST(Options, ValuesAfterAnEqualsSignAndShortForms) {
  // "--data-dir=/d=x" must split at the first equals sign only, leaving "/d=x" as the value.
  auto r = app::parse_options({"--level=3", "--vehicle=1", "--data-dir=/d=x", "--log-level=warning", "--after=2.5"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->level, 3);
  EXPECT_EQ(r.options->vehicle, 1);
  EXPECT_EQ(r.options->data_dir, "/d=x");
  EXPECT_EQ(r.options->log_level, app::LogLevelOption::warning);
  EXPECT_FLOAT_EQ(r.options->screenshot_after_s, 2.5f);
  EXPECT_EQ(app::parse_options({"-V"}).options->command, app::Command::version);
  EXPECT_EQ(app::parse_options({"-h"}).options->command, app::Command::help);
  // Either option is enough to go with --headless, which on its own is refused in the table of bad
  // command lines.
  for (const char* ends : {"--demo", "--autopilot"}) {
    EXPECT_TRUE(app::parse_options({"--headless", ends}).options) << ends;
  }
}

TEST(Options, UsageNamesEveryCommandAndOption) {
  const std::string usage = app::usage_text();
  for (const char* word : {"prefs", "validate", "list", "get KEY", "set KEY", "delete KEY", "export FILE",
                           "import FILE", "--log-level", "-V, --version", "-h, --help", "--level=3"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
}

TEST(Options, BadCommandLinesAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason_fragment;
  };
  // 99999999999 is beyond a 32-bit int, whose maximum is 2147483647, and must be refused rather
  // than wrapped or clamped. "--level=" counts as an empty value, not a missing one, so it gets
  // the "whole number" reason. An unknown option is quoted with its value, as in '--bogus=1'.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--level"}, "--level needs a number"},
      {{"--level", "x7"}, "whole number"},
      {{"--level", "-1"}, "whole number"},
      {{"--level", "99999999999"}, "whole number"},
      {{"--vehicle", "1"}, "--vehicle goes with --level"},
      {{"--ads", "sometimes"}, "fill, nofill, slow or flaky"},
      {{"--after", "soon"}, "seconds"},
      {{"--after", "-2"}, "seconds"},
      {{"--data-dir"}, "needs a folder"},
      {{"stray"}, "unknown command 'stray'"},
      {{"--headless"}, "--headless needs --demo, --run-for, --scenario or --autopilot"},
      {{"--headless", "--level", "2"}, "--headless needs"},
      {{"--level="}, "whole number"},
      {{"--demo=yes"}, "--demo takes no value"},
      {{"--bogus=1"}, "unknown option '--bogus=1'"},
      {{"--log-level", "loud"}, "debug, info, warning or error, not 'loud'"},
      {{"--log-level"}, "--log-level takes"},
      {{"--scenario="}, "--scenario needs a file"},
  };
  for (const Case& c : cases) {
    auto r = app::parse_options(c.args);
    EXPECT_FALSE(r.options) << c.args[0];
    // Matches a fragment, so the rest of the message can be reworded without breaking the test.
    EXPECT_NE(r.error.find(c.reason_fragment), std::string::npos) << r.error;
  }
}

}  // namespace
