#include <gtest/gtest.h>

#include "app/options.h"

namespace {

TEST(Options, GoodCommandLines) {
  auto r = app::parse_options({"--headless", "--level", "4", "--vehicle", "2", "--ads", "flaky", "--data-dir", "/d"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_TRUE(r.options->headless);
  EXPECT_EQ(r.options->level, 4);
  EXPECT_EQ(r.options->vehicle, 2);
  EXPECT_EQ(r.options->ads, "flaky");
  EXPECT_EQ(r.options->data_dir, "/d");

  auto p = app::parse_options({"--data-dir", "x", "prefs", "set", "coins", "int", "5"});
  ASSERT_TRUE(p.options);
  EXPECT_EQ(p.options->command, app::Command::prefs);
  EXPECT_EQ(p.options->rest, (std::vector<std::string>{"set", "coins", "int", "5"}));
}

TEST(Options, BadCommandLinesAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason_fragment;
  };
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
      {{"stray"}, "unknown option 'stray'"},
  };
  for (const Case& c : cases) {
    auto r = app::parse_options(c.args);
    EXPECT_FALSE(r.options) << c.args[0];
    EXPECT_NE(r.error.find(c.reason_fragment), std::string::npos) << r.error;
  }
}

}  // namespace
