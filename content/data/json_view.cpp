/*
 * Reads typed values out of a JSON tree and records each mismatch with its file and JSON pointer
 * instead of throwing. read_json_file produces the tree, a JsonView wraps one node of it, and
 * object, array and at make views of child nodes that share the same problem list. The typed
 * readers go through member for the lookup, report what they expected and what they got, and
 * return a fallback so that the caller can carry on. Callers therefore have to look at the problem
 * list before they use the values.
 */
#include "content/data/json_view.h"

#include <cmath>
#include <filesystem>
#include <sstream>

#include "engine/core/file_read.h"

namespace content {

namespace {

// Escapes a key for use in a JSON pointer, where '/' separates the parts and '~' starts an escape:
// "a/b~c" becomes "a~1b~0c". Going character by character keeps the '~' of a new "~1" from being
// escaped again.
std::string escape_pointer_token(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Uses the stream's default format, so 0.5 and 10.0 print as "0.5 .. 10" without trailing zeros.
std::string range_text(double min, double max) {
  std::ostringstream s;
  s << min << " .. " << max;
  return s.str();
}

std::string number_text(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

// Worded to follow "got" in a message. The three number kinds of the library share one name, since
// the readers do not tell them apart.
std::string json_type_name(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "an unreadable value";
  }
}

// Keeps addresses of the value and the problem list, so both must outlive the view and those made
// from it.
JsonView::JsonView(const nlohmann::json& value, std::string file, std::string pointer, Problems& problems)
    : value_(&value), file_(std::move(file)), pointer_(std::move(pointer)), problems_(&problems) {}

// Also false when the value is not an object, so the _or readers then return their fallback. A key
// that holds null does count as present.
bool JsonView::has(std::string_view key) const { return value_->is_object() && value_->contains(std::string(key)); }

// Can be const because the list is reached through a pointer and the view itself does not change.
void JsonView::fail(std::string message) const { problems_->push_back({file_, pointer_, std::move(message)}); }

void JsonView::fail_at(std::string_view key, std::string message) const {
  problems_->push_back({file_, child_pointer(key), std::move(message)});
}

// The root has an empty pointer, so "grid" gives "/grid", and "blocks_x" below it gives
// "/grid/blocks_x".
std::string JsonView::child_pointer(std::string_view key) const { return pointer_ + "/" + escape_pointer_token(key); }

// The shared lookup behind the typed readers. A null result means there is nothing to read, and
// whatever had to be reported has been, so callers just return their fallback. The pointer leads
// into the tree and lives as long as the tree does.
const nlohmann::json* JsonView::member(std::string_view key, bool required, const char* expected) const {
  if (!value_->is_object()) return nullptr;  // the parent's own check has reported it
  auto it = value_->find(std::string(key));
  if (it == value_->end()) {
    if (required) fail_at(key, std::string("missing; expected ") + expected);
    return nullptr;
  }
  return &*it;
}

double JsonView::number(std::string_view key, double min, double max, double fallback) const {
  const nlohmann::json* v = member(key, true, ("a number in " + range_text(min, max)).c_str());
  if (!v) return fallback;
  if (!v->is_number()) {
    fail_at(key, "expected a number in " + range_text(min, max) + ", got " + json_type_name(*v));
    return fallback;
  }
  double d = v->get<double>();
  // Written as a negated test so that NaN, which fails both comparisons, is rejected too.
  if (!(d >= min && d <= max)) {
    fail_at(key, "expected a number in " + range_text(min, max) + ", got " + number_text(d));
    return fallback;
  }
  return d;
}

int JsonView::integer(std::string_view key, int min, int max, int fallback) const {
  const nlohmann::json* v = member(key, true, ("a whole number in " + range_text(min, max)).c_str());
  if (!v) return fallback;
  // Compares the value with its floor, so 3.0 passes as a whole number while 3.5 does not. The
  // number check comes first because get<double> throws on a string or an object.
  if (!v->is_number() || std::floor(v->get<double>()) != v->get<double>()) {
    fail_at(key, "expected a whole number in " + range_text(min, max) + ", got " +
                     (v->is_number() ? number_text(v->get<double>()) : json_type_name(*v)));
    return fallback;
  }
  double d = v->get<double>();
  // The range is tested on the double, before the cast, so a value such as 1e12 cannot overflow
  // the int.
  if (d < min || d > max) {
    fail_at(key, "expected a whole number in " + range_text(min, max) + ", got " + number_text(d));
    return fallback;
  }
  return static_cast<int>(d);
}

bool JsonView::boolean(std::string_view key, bool fallback) const {
  const nlohmann::json* v = member(key, true, "true or false");
  if (!v) return fallback;
  // Takes only a JSON boolean: 1 or "true" is reported and gives the fallback.
  if (!v->is_boolean()) {
    fail_at(key, "expected true or false, got " + json_type_name(*v));
    return fallback;
  }
  return v->get<bool>();
}

std::string JsonView::text(std::string_view key, bool allow_empty) const {
  const nlohmann::json* v = member(key, true, "a string");
  if (!v) return {};
  if (!v->is_string()) {
    fail_at(key, "expected a string, got " + json_type_name(*v));
    return {};
  }
  std::string s = v->get<std::string>();
  // The empty string is reported but still returned, so the result is empty here as in the other
  // failing cases.
  if (s.empty() && !allow_empty) fail_at(key, "expected a non-empty string");
  return s;
}

std::string JsonView::choice(std::string_view key, std::initializer_list<std::string_view> allowed,
                             std::string_view fallback) const {
  // Builds the quoted list, such as "a", "b", up front, because the messages for a missing,
  // mistyped and unknown value all use it.
  std::string list;
  for (std::string_view a : allowed) {
    if (!list.empty()) list += ", ";
    list += "\"" + std::string(a) + "\"";
  }
  const nlohmann::json* v = member(key, true, ("one of " + list).c_str());
  if (!v) return std::string(fallback);
  if (!v->is_string()) {
    fail_at(key, "expected one of " + list + ", got " + json_type_name(*v));
    return std::string(fallback);
  }
  std::string s = v->get<std::string>();
  for (std::string_view a : allowed) {
    // The match is exact, including upper and lower case.
    if (s == a) return s;
  }
  fail_at(key, "unknown \"" + s + "\"; expected one of " + list);
  return std::string(fallback);
}

glm::vec2 JsonView::vec2(std::string_view key, float min, float max) const {
  const std::string expected = "an array of 2 numbers in " + range_text(min, max);
  const nlohmann::json* v = member(key, true, expected.c_str());
  if (!v) return glm::vec2(0.0f);
  // The array test and the size test come first, so the indexing after them stays in bounds.
  if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
    fail_at(key, "expected " + expected + ", got " + json_type_name(*v));
    return glm::vec2(0.0f);
  }
  glm::vec2 out((*v)[0].get<float>(), (*v)[1].get<float>());
  for (int i = 0; i < 2; ++i) {
    // The limits apply to the values as floats. The first component out of range is named by its
    // index, and the whole vector becomes zero, never half of it.
    if (!(out[i] >= min && out[i] <= max)) {
      fail_at(key, "expected " + expected + ", got " + number_text(out[i]) + " at " + std::to_string(i));
      return glm::vec2(0.0f);
    }
  }
  return out;
}

// Works as vec2 does, with three components, and gives a zero vector after any failure.
glm::vec3 JsonView::vec3(std::string_view key, float min, float max) const {
  const std::string expected = "an array of 3 numbers in " + range_text(min, max);
  const nlohmann::json* v = member(key, true, expected.c_str());
  if (!v) return glm::vec3(0.0f);
  if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() || !(*v)[2].is_number()) {
    fail_at(key, "expected " + expected + ", got " + json_type_name(*v));
    return glm::vec3(0.0f);
  }
  glm::vec3 out((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>());
  for (int i = 0; i < 3; ++i) {
    if (!(out[i] >= min && out[i] <= max)) {
      fail_at(key, "expected " + expected + ", got " + number_text(out[i]) + " at " + std::to_string(i));
      return glm::vec3(0.0f);
    }
  }
  return out;
}

glm::vec3 JsonView::colour(std::string_view key) const { return vec3(key, 0.0f, 1.0f); }

// The _or readers excuse only a missing key. One that is present but wrong is still reported, so a
// typing error in an optional value does not pass unnoticed.
double JsonView::number_or(std::string_view key, double min, double max, double fallback) const {
  return has(key) ? number(key, min, max, fallback) : fallback;
}
int JsonView::integer_or(std::string_view key, int min, int max, int fallback) const {
  return has(key) ? integer(key, min, max, fallback) : fallback;
}
bool JsonView::boolean_or(std::string_view key, bool fallback) const {
  return has(key) ? boolean(key, fallback) : fallback;
}
// A present value of the wrong type gives an empty string and a problem, not the fallback; that is
// reserved for a missing key.
std::string JsonView::text_or(std::string_view key, std::string fallback) const {
  return has(key) ? text(key) : fallback;
}

// No value means either missing or of the wrong type. The required flag affects only the first
// case: a wrong type is reported even for an optional key.
std::optional<JsonView> JsonView::object(std::string_view key, bool required) const {
  const nlohmann::json* v = member(key, required, "an object");
  if (!v) return std::nullopt;
  if (!v->is_object()) {
    fail_at(key, "expected an object, got " + json_type_name(*v));
    return std::nullopt;
  }
  return JsonView(*v, file_, child_pointer(key), *problems_);
}

std::vector<JsonView> JsonView::array(std::string_view key, bool required, std::size_t min_size) const {
  std::vector<JsonView> out;
  const std::string expected =
      min_size > 0 ? "an array of at least " + std::to_string(min_size) + " entries" : std::string("an array");
  const nlohmann::json* v = member(key, required, expected.c_str());
  if (!v) return out;
  if (!v->is_array()) {
    fail_at(key, "expected " + expected + ", got " + json_type_name(*v));
    return out;
  }
  if (v->size() < min_size) {
    // There is no return here: a list that is too short still hands out its entries, so their own
    // mistakes show up in the same pass. Callers cannot take min_size for granted.
    fail_at(key, "expected " + expected + ", got " + std::to_string(v->size()));
  }
  const std::string base = child_pointer(key);
  for (std::size_t i = 0; i < v->size(); ++i) {
    // Entry 2 of "blocks" gets the pointer "/blocks/2", so problems inside it name the exact
    // entry.
    out.emplace_back((*v)[i], file_, base + "/" + std::to_string(i), *problems_);
  }
  return out;
}

std::vector<int> JsonView::int_array(std::string_view key, int min, int max, std::size_t min_size) const {
  std::vector<int> out;
  for (const JsonView& e : array(key, true, min_size)) {
    const nlohmann::json& j = e.json();
    if (!j.is_number() || std::floor(j.get<double>()) != j.get<double>() || j.get<double>() < min ||
        j.get<double>() > max) {
      e.fail("expected a whole number in " + range_text(min, max) + ", got " +
             (j.is_number() ? number_text(j.get<double>()) : json_type_name(j)));
      // A bad entry is replaced by min so that the others keep their positions and the count stays
      // right: [3, "x"] with min 0 gives 3, 0.
      out.push_back(min);
    } else {
      out.push_back(j.get<int>());
    }
  }
  return out;
}

std::vector<std::string> JsonView::text_array(std::string_view key, std::size_t min_size) const {
  std::vector<std::string> out;
  for (const JsonView& e : array(key, true, min_size)) {
    if (!e.json().is_string() || e.json().get<std::string>().empty()) {
      e.fail("expected a non-empty string, got " + json_type_name(e.json()));
      // An empty string holds the place of a bad entry, which keeps the indexes in step with the
      // file.
      out.emplace_back();
    } else {
      out.push_back(e.json().get<std::string>());
    }
  }
  return out;
}

// Catches misspelt keys, which would otherwise just be ignored. It also reports a value that is
// not an object, and member relies on this when it stays silent in that case.
void JsonView::only_keys(std::initializer_list<std::string_view> known) const {
  if (!value_->is_object()) {
    fail("expected an object, got " + json_type_name(*value_));
    return;
  }
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    const std::string& k = it.key();
    // Keys that start with an underscore are let through, which leaves room for notes in the data
    // files.
    if (!k.empty() && k[0] == '_') continue;
    bool found = false;
    for (std::string_view n : known) found = found || (k == n);
    if (!found) {
      std::string list;
      for (std::string_view n : known) {
        if (!list.empty()) list += ", ";
        list += std::string(n);
      }
      fail_at(k, "unknown key; expected one of " + list);
    }
  }
}

// The value must be an array and index below its size, as the library does not check this on a
// const value.
JsonView JsonView::at(std::size_t index) const {
  return JsonView((*value_)[index], file_, pointer_ + "/" + std::to_string(index), *problems_);
}

// Returns the tree, or nothing plus one problem with an empty pointer, meaning the whole file. The
// label, not the full path, goes into the problem.
std::optional<nlohmann::json> read_json_file(const std::string& full_path, const std::string& file_label,
                                             Problems& problems) {
  std::string why;
  const std::optional<std::string> text = engine::read_regular_file(full_path, engine::kMaxTextFileBytes, &why);
  if (!text) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a missing target counts as present and
    // gets the message with the reason. The error code keeps the status query from throwing.
    const bool missing = !std::filesystem::exists(std::filesystem::symlink_status(full_path, ec));
    problems.push_back({file_label, "",
                        missing ? "cannot open the file; expected a JSON file here"
                                : "cannot read the file (" + why + "); expected a JSON file here"});
    return std::nullopt;
  }
  // The last argument turns exceptions off, so bad input comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    // Parse again with exceptions only to learn where it broke.
    std::string where;
    // parse_error has to be caught before its base class exception, or the byte position would be
    // lost.
    try {
      nlohmann::json again = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
      where = " (byte " + std::to_string(e.byte) + ")";
    } catch (const nlohmann::json::exception& e) {
      // A number too big for a double ("1e999") is reported as out of range, not as a parse error.
      where = " (" + std::string(e.what()) + ")";
    }
    problems.push_back({file_label, "", "not valid JSON" + where});
    return std::nullopt;
  }
  return j;
}

}  // namespace content
