/*
 * Checks how marked-up text becomes runs, each with its own text, size, bold flag and colour, and
 * how the same markup is stripped down to readable text. The first test walks a table of size
 * cases; the other two check styling and stripping with direct calls. In all three, a tag that
 * doesn't parse is expected to stay in the output as literal text.
 */
#include <gtest/gtest.h>

#include "engine/ui/rich_text.h"

namespace {

struct RunCase {
  const char* markup;
  std::vector<std::pair<std::string, float>> runs;  // text, size
};

TEST(RichText, SizeTagsSplitTextIntoRuns) {
  // Every row is parsed with a base size of 30, so 30 means no size tag is in force. Closing a
  // nested tag restores the enclosing size: 30, 40, 10, 40, 30.
  const RunCase cases[] = {
      {"plain", {{"plain", 30}}},
      {"<size=20>%</size>", {{"%", 20}}},
      // The menu's completion label: a space before '>' and a line break after the tag.
      {"<size=20 >%10</size> \nCOMPLETED", {{"%10", 20}, {" \nCOMPLETED", 30}}},
      {"<size = 12 >a</size >b", {{"a", 12}, {"b", 30}}},
      {"a<size=40>b<size=10>c</size>d</size>e", {{"a", 30}, {"b", 40}, {"c", 10}, {"d", 40}, {"e", 30}}},
      {"<size=12.5>x</size>", {{"x", 12.5f}}},
      // Not markup: kept as the player would type it.
      {"1 < 2 > 0", {{"1 < 2 > 0", 30}}},
      {"<size=abc>x</size>", {{"<size=abc>x</size>", 30}}},
      {"<size=0>x", {{"<size=0>x", 30}}},
      {"</size>x", {{"</size>x", 30}}},
      {"<size=20>unclosed", {{"unclosed", 20}}},
      {"<size=20", {{"<size=20", 30}}},
      {"<b>bold</b>", {{"bold", 30}}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.markup);
    const auto runs = engine::parse_rich_text(c.markup, 30.0f, false, glm::vec4(1.0f));
    // Stops here on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].first);
      EXPECT_FLOAT_EQ(runs[i].size, c.runs[i].second);
    }
  }
}

TEST(RichText, BoldAndColourTagsStyleTheirRuns) {
  const auto runs = engine::parse_rich_text("a<b>b</b><color=#FF000080>c</color>", 10.0f, false, glm::vec4(1.0f));
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_FALSE(runs[0].bold);
  EXPECT_TRUE(runs[1].bold);
  // The last hex pair is alpha: 80 is 128, giving 128/255.
  EXPECT_EQ(runs[2].color, glm::vec4(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
  EXPECT_EQ(engine::parse_rich_text("<color=red>x</color>", 10.0f, false, glm::vec4(1.0f))[0].text,
            "<color=red>x</color>");
}

TEST(RichText, StripLeavesWhatThePlayerReads) {
  EXPECT_EQ(engine::strip_rich_text("<size=20 >%33.33334</size> \nCOMPLETED"), "%33.33334 \nCOMPLETED");
  EXPECT_EQ(engine::strip_rich_text("a <b>b</b> <x>"), "a b <x>");
}

}  // namespace
