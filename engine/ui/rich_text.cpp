/*
 * Turns marked-up text into styled pieces in one left-to-right pass. walk tracks the open sizes,
 * colours and bold depth, asks parse_tag at each '<' whether a tag starts there, and hands the
 * literal text between applied tags to a callback with the style in force. parse_rich_text gathers
 * those pieces into runs while strip_rich_text joins them without styles, so both agree on what
 * counts as markup.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace engine {
namespace {

enum class TagKind { size, bold, color };

struct Tag {
  TagKind kind;
  bool closing = false;
  float size = 0.0f;
  glm::vec4 color{1.0f};
  std::size_t length = 0;  // characters from '<' to '>' inclusive
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool equals_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values, which bytes of multi-byte UTF-8 characters can be
    // where char is signed, hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::optional<glm::vec4> parse_color(std::string_view v) {
  v = trim(v);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  // Seven characters are '#' plus RRGGBB, nine add AA. With seven, alpha keeps the 1 set below.
  if (v.empty() || v.front() != '#' || (v.size() != 7 && v.size() != 9)) return std::nullopt;
  glm::vec4 c{1.0f};
  // i steps over digit pairs and i / 2 is the channel: in "#FF8000", i = 2 reads "80", so green
  // becomes 128 / 255, about 0.5.
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
    unsigned value = 0;
    auto [p, ec] = std::from_chars(v.data() + 1 + i, v.data() + 3 + i, value, 16);
    // The pointer check catches a pair such as "8G", where from_chars stops after one digit
    // without reporting an error.
    if (ec != std::errc() || p != v.data() + 3 + i) return std::nullopt;
    c[static_cast<int>(i / 2)] = static_cast<float>(value) / 255.0f;
  }
  return c;
}

// Expects text[at] to be '<'. It changes nothing outside its result, so the caller can still treat
// the '<' as text when this returns nullopt.
std::optional<Tag> parse_tag(std::string_view text, std::size_t at) {
  const std::size_t close = text.find('>', at);
  // The first '>' ends the candidate, even past another '<'. In "1 < 2 <b>" the first try sees " 2
  // <b" and fails; walk then moves on one character and finds the real tag.
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view body = text.substr(at + 1, close - at - 1);
  Tag tag{TagKind::bold};
  tag.length = close - at + 1;
  if (!body.empty() && body.front() == '/') {
    tag.closing = true;
    body = trim(body.substr(1));
    if (equals_nocase(body, "size")) tag.kind = TagKind::size;
    else if (equals_nocase(body, "b")) tag.kind = TagKind::bold;
    else if (equals_nocase(body, "color")) tag.kind = TagKind::color;
    else return std::nullopt;
    return tag;
  }
  const std::size_t eq = body.find('=');
  const std::string_view name = trim(body.substr(0, eq));
  if (eq == std::string_view::npos) {
    if (!equals_nocase(name, "b")) return std::nullopt;
    tag.kind = TagKind::bold;
    return tag;
  }
  const std::string_view value = trim(body.substr(eq + 1));
  if (equals_nocase(name, "size")) {
    float size = 0.0f;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
    // Trailing characters, as in "20px", fail the pointer check. Writing !(size > 0.0f) rejects
    // NaN as well as zero and negative sizes.
    if (ec != std::errc() || p != value.data() + value.size() || !(size > 0.0f)) return std::nullopt;
    tag.kind = TagKind::size;
    tag.size = size;
    return tag;
  }
  if (equals_nocase(name, "color")) {
    auto c = parse_color(value);
    if (!c) return std::nullopt;
    tag.kind = TagKind::color;
    tag.color = *c;
    return tag;
  }
  return std::nullopt;
}

struct Style {
  float size;
  bool bold;
  glm::vec4 color;
};

template <class Emit>
void walk(std::string_view text, Style base, Emit emit) {
  std::vector<float> sizes;
  std::vector<glm::vec4> colors;
  int bold_depth = 0;
  // The innermost open tag wins for size and colour. Bold needs only a depth, because nested <b>
  // tags add nothing; base bold cannot be switched off by markup.
  auto style = [&] {
    return Style{sizes.empty() ? base.size : sizes.back(), base.bold || bold_depth > 0,
                 colors.empty() ? base.color : colors.back()};
  };
  std::size_t i = 0;
  std::size_t literal_start = 0;
  auto flush = [&](std::size_t end) {
    if (end > literal_start) emit(text.substr(literal_start, end - literal_start), style());
  };
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    auto tag = parse_tag(text, i);
    bool applied = false;
    if (tag) {
      if (!tag->closing) {
        // The pending text must go out before the stacks change, since flush reads the style at
        // the moment it is called.
        flush(i);
        if (tag->kind == TagKind::size) sizes.push_back(tag->size);
        if (tag->kind == TagKind::bold) ++bold_depth;
        if (tag->kind == TagKind::color) colors.push_back(tag->color);
        // Each kind closes independently, so crossed tags work: in "<b><size=30>x</b>y</size>" the
        // y is still size 30 but no longer bold.
        applied = true;
      } else if ((tag->kind == TagKind::size && !sizes.empty()) || (tag->kind == TagKind::bold && bold_depth > 0) ||
                 (tag->kind == TagKind::color && !colors.empty())) {
        flush(i);
        if (tag->kind == TagKind::size) sizes.pop_back();
        if (tag->kind == TagKind::bold) --bold_depth;
        if (tag->kind == TagKind::color) colors.pop_back();
        applied = true;
      }
    }
    if (applied) {
      i += tag->length;
      literal_start = i;
    } else {
      ++i;  // not markup: the '<' is text
    }
  }
  flush(text.size());
}

}  // namespace

std::vector<TextRun> parse_rich_text(std::string_view text, float base_size, bool base_bold, glm::vec4 base_color) {
  std::vector<TextRun> runs;
  walk(text, Style{base_size, base_bold, base_color}, [&](std::string_view piece, const Style& s) {
    // Tags that change nothing would otherwise split the text: "a<b></b>c" arrives as two pieces
    // and leaves as one run "ac".
    if (!runs.empty() && runs.back().size == s.size && runs.back().bold == s.bold && runs.back().color == s.color) {
      runs.back().text += piece;
      return;
    }
    runs.push_back({std::string(piece), s.size, s.bold, s.color});
  });
  return runs;
}

std::string strip_rich_text(std::string_view text) {
  std::string out;
  walk(text, Style{1.0f, false, glm::vec4(1.0f)}, [&](std::string_view piece, const Style&) { out += piece; });
  return out;
}

}  // namespace engine
