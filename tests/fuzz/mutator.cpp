/*
 * Damages a document either as raw bytes or as a parsed JSON tree. mutate_document chooses between
 * mutate_bytes and mutate_structure; the latter lists the tree's nodes with collect and hands one
 * per edit to change_one, which draws replacements from hostile_value, junk_text and
 * extreme_number. Random choices come from the caller's generator, so adding, removing or
 * reordering a draw or a list entry changes the input that a given seed and case number replays
 * to.
 */
#include "tests/fuzz/mutator.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

namespace fuzz {
namespace {

// Uniform in 0 to n - 1. The zero check keeps n - 1 from wrapping round to the largest 64-bit
// value.
std::uint64_t pick(Rng& rng, std::uint64_t n) {
  return n == 0 ? 0 : std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng);
}

bool chance(Rng& rng, double p) { return std::bernoulli_distribution(p)(rng); }

// Fragments that make a parser or a schema check work: delimiters, escapes, literals, numbers at
// the edges of int and float.
const std::vector<std::string>& tokens() {
  static const std::vector<std::string> list = {
      "{",          "}",           "[",
      "]",          ",",           ":",
      "\"",         "\\",          "\\u0000",
      "\\ud800",    "null",        "true",
      "false",      "-",           "0",
      "-0",         "1e309",       "-1e309",
      "2147483648", "-2147483649", "9223372036854775808",
      "1e-400",     "0.5",         "NaN",
      "Infinity",   "\xff\xfe",    "\xc3",
      "\xe2\x82",   "\x00",        "\n",
      "/*",         "//",          "{\"_comment\":1}",
      "[[[[[[[[[[", "]]]]]]]]]]",  "\"\":\"\"",
  };
  return list;
}

// These texts must stay valid UTF-8, because dump() throws on broken sequences; those belong in
// tokens(), which is spliced into raw bytes.
std::string junk_text(Rng& rng) {
  static const std::vector<std::string> texts = {
      "",
      " ",
      "\u0000",
      "\t\r\n",
      "-1",
      "1e9",
      "0x7fffffff",
      "NaN",
      "../../../etc/passwd",
      "\u202eevil",
      "\U0001F694\U0001F694",
      "%s%s%n",
      "CheckPoint",
      "FR",
      "Fail",
      "RaceFinish",
  };
  if (chance(rng, 0.15)) return std::string(1000 + pick(rng, 20000), 'A' + static_cast<char>(pick(rng, 26)));
  return texts[pick(rng, texts.size())];
}

double extreme_number(Rng& rng) {
  // All finite, since dump() would write an infinity or NaN as null. Some neighbours straddle a
  // limit: 2147483647 fits a signed 32-bit integer and 2147483648 does not; 3.4e38 fits a float
  // and 3.5e38 does not.
  static const double numbers[] = {
      0.0,    -0.0,    -1.0,         1.0,          0.5,           -0.5,          1e-320,       1e308,  -1e308,  3.4e38,
      3.5e38, -3.5e38, 2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0, 4294967296.0, 9.3e18, -9.3e18, 1e30,
  };
  return numbers[pick(rng, std::size(numbers))];
}

// Lists a parent before its children, so the root comes first. The pointers reach into the tree
// itself and hold only until the next edit, which may free or move nodes.
void collect(nlohmann::json& node, std::vector<nlohmann::json*>& out) {
  out.push_back(&node);
  if (node.is_object()) {
    for (auto& [key, child] : node.items()) collect(child, out);
  } else if (node.is_array()) {
    for (auto& child : node) collect(child, out);
  }
}

void change_one(nlohmann::json& node, Rng& rng) {
  switch (pick(rng, 6)) {
    case 0: node = hostile_value(rng); return;
    case 1:
      // A number stays a number and a string a string, so the value can pass a type check and
      // reach the checks on its range or meaning.
      if (node.is_number()) {
        node = extreme_number(rng);
      } else if (node.is_string()) {
        node = junk_text(rng);
      } else {
        node = hostile_value(rng);
      }
      return;
    case 2:  // drop a member or an element
      if (node.is_object() && !node.empty()) {
        auto it = node.begin();
        // Object iterators in nlohmann::json throw on + with an offset, so this one is stepped
        // forward instead.
        std::advance(it, static_cast<long>(pick(rng, node.size())));
        node.erase(it);
      } else if (node.is_array() && !node.empty()) {
        node.erase(node.begin() + static_cast<long>(pick(rng, node.size())));
      } else {
        node = nullptr;
      }
      return;
    case 3:  // add a member or an element
      if (node.is_object()) {
        node[chance(rng, 0.5) ? junk_text(rng) : "_x" + std::to_string(pick(rng, 100))] = hostile_value(rng);
      } else if (node.is_array()) {
        node.push_back(node.empty() || chance(rng, 0.5) ? hostile_value(rng) : node[pick(rng, node.size())]);
      } else {
        node = nlohmann::json::array({node});
      }
      return;
    case 4:  // empty or blow up a container
      if (node.is_array() && !node.empty() && chance(rng, 0.5)) {
        // Copied by value: a reference into the array would dangle once push_back reallocates it.
        const nlohmann::json copy = node[pick(rng, node.size())];
        const std::size_t n = 100 + pick(rng, 3000);
        for (std::size_t i = 0; i < n; ++i) node.push_back(copy);
      } else if (node.is_array() || node.is_object()) {
        node = node.is_array() ? nlohmann::json::array() : nlohmann::json::object();
      } else {
        node = nlohmann::json::object();
      }
      return;
    default:  // swap for another value of the same document (wrong shape, plausible content)
      // A non-empty array collapses to a copy of its own first element; any other node becomes
      // junk text.
      node = node.is_array() && !node.empty() ? node[0] : nlohmann::json(junk_text(rng));
      return;
  }
}

}  // namespace

std::uint64_t seed() {
  if (const char* s = std::getenv("PARVELLO_FUZZ_SEED"); s && *s) return std::strtoull(s, nullptr, 10);
  return 20261222;
}

int cases(int base) {
  double scale = 1.0;
  if (const char* s = std::getenv("PARVELLO_FUZZ_SCALE"); s && *s) scale = std::strtod(s, nullptr);
  // Written as a negation so that NaN falls back to 1 too, along with zero, negative and
  // unparsable values.
  if (!(scale > 0.0)) scale = 1.0;
  return std::max(1, static_cast<int>(base * scale));
}

Rng case_rng(const std::string& reader, int case_number) {
  // Mixing in the case number gives each case its own generator, so one can be replayed without
  // running those before it.
  std::seed_seq seq{static_cast<std::uint64_t>(std::hash<std::string>{}(reader)), seed(),
                    static_cast<std::uint64_t>(case_number)};
  return Rng(seq);
}

nlohmann::json hostile_value(Rng& rng) {
  switch (pick(rng, 9)) {
    case 0: return nullptr;
    case 1: return chance(rng, 0.5);
    case 2: return extreme_number(rng);
    case 3: return static_cast<std::int64_t>(pick(rng, 5)) - 2;
    case 4: return junk_text(rng);
    case 5: return nlohmann::json::array();
    case 6: return nlohmann::json::object();
    case 7: return nlohmann::json::array({extreme_number(rng), extreme_number(rng), extreme_number(rng)});
    default: {
      nlohmann::json deep = nullptr;
      const std::size_t depth = 1 + pick(rng, 200);
      for (std::size_t i = 0; i < depth; ++i) deep = nlohmann::json::array({deep});
      return deep;
    }
  }
}

std::string mutate_bytes(const std::string& text, Rng& rng) {
  std::string out = text;
  const std::size_t edits = 1 + pick(rng, 4);
  for (std::size_t e = 0; e < edits; ++e) {
    // May equal the size, one past the last byte. That is valid for resize, insert and erase; the
    // cases that overwrite a byte clamp it and skip an empty string.
    const std::size_t at = pick(rng, out.size() + 1);
    switch (pick(rng, 7)) {
      case 0:  // torn write
        out.resize(at);
        break;
      case 1:
        if (!out.empty()) out[std::min(at, out.size() - 1)] ^= static_cast<char>(1u << pick(rng, 8));
        break;
      case 2:
        if (!out.empty()) out[std::min(at, out.size() - 1)] = static_cast<char>(pick(rng, 256));
        break;
      case 3: out.insert(at, tokens()[pick(rng, tokens().size())]); break;
      case 4: out.erase(at, pick(rng, 64)); break;
      case 5: {  // a run repeated, as a disk block written twice
        const std::size_t len = std::min<std::size_t>(pick(rng, 256), out.size() - at);
        out.insert(at, out.substr(at, len));
        break;
      }
      default: {
        std::string noise(pick(rng, 32), '\0');
        for (char& c : noise) c = static_cast<char>(pick(rng, 256));
        out.insert(at, noise);
        break;
      }
    }
  }
  return out;
}

nlohmann::json mutate_structure(const nlohmann::json& doc, Rng& rng) {
  nlohmann::json out = doc;
  const std::size_t edits = 1 + pick(rng, 3);
  for (std::size_t e = 0; e < edits; ++e) {
    std::vector<nlohmann::json*> nodes;
    // Collected afresh for each edit, because the previous one may have invalidated the pointers.
    collect(out, nodes);
    // Most edits go deep (where the schema has most to check); a few hit the root.
    nlohmann::json* target = chance(rng, 0.05) ? &out : nodes[pick(rng, nodes.size())];
    change_one(*target, rng);
  }
  return out;
}

std::string mutate_document(const std::string& text, const nlohmann::json& doc, Rng& rng) {
  if (chance(rng, 0.5)) return mutate_bytes(text, rng);
  const std::string dumped = mutate_structure(doc, rng).dump(chance(rng, 0.5) ? 2 : -1);
  return chance(rng, 0.1) ? mutate_bytes(dumped, rng) : dumped;
}

std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as an empty string, so a caller that needs content must
  // check for that.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  // The stream closes on return, so a loader called straight afterwards does not miss buffered
  // bytes.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
