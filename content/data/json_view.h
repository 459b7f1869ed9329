#pragma once
// Schema-checked reading of one JSON value. A JsonView knows the file it came from and its JSON
// pointer, so every failed expectation becomes a Problem that names both. Reads never throw: a bad
// or missing value records a problem and yields the fallback, so one pass reports every fault of a
// file instead of stopping at the first.
//
// Keys that start with "_" are comments ("_comment", "_units") and are never reported as unknown.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "content/data/problems.h"

namespace content {

class JsonView {
 public:
  JsonView(const nlohmann::json& value, std::string file, std::string pointer, Problems& problems);

  const nlohmann::json& json() const { return *value_; }
  const std::string& pointer() const { return pointer_; }
  const std::string& file() const { return file_; }
  bool is_object() const { return value_->is_object(); }
  bool has(std::string_view key) const;

  // Records a problem at this value, or at one of its keys.
  void fail(std::string message) const;
  void fail_at(std::string_view key, std::string message) const;

  // Required members: a missing key or a wrong type is a problem.
  double number(std::string_view key, double min, double max, double fallback = 0.0) const;
  int integer(std::string_view key, int min, int max, int fallback = 0) const;
  bool boolean(std::string_view key, bool fallback = false) const;
  std::string text(std::string_view key, bool allow_empty = false) const;
  // One of the listed words; anything else is "an unknown tag/kind".
  std::string choice(std::string_view key, std::initializer_list<std::string_view> allowed,
                     std::string_view fallback) const;
  glm::vec2 vec2(std::string_view key, float min, float max) const;
  glm::vec3 vec3(std::string_view key, float min, float max) const;
  glm::vec3 colour(std::string_view key) const;  // [r, g, b], each 0..1

  // Optional members: absent gives the fallback; present but wrong is a problem.
  double number_or(std::string_view key, double min, double max, double fallback) const;
  int integer_or(std::string_view key, int min, int max, int fallback) const;
  bool boolean_or(std::string_view key, bool fallback) const;
  std::string text_or(std::string_view key, std::string fallback) const;

  std::optional<JsonView> object(std::string_view key, bool required = true) const;
  // The elements of an array member (empty, with a problem, when it is missing or not an array).
  std::vector<JsonView> array(std::string_view key, bool required = true, std::size_t min_size = 0) const;
  std::vector<int> int_array(std::string_view key, int min, int max, std::size_t min_size) const;
  std::vector<std::string> text_array(std::string_view key, std::size_t min_size) const;

  // Every key of this object not listed (and not a "_" comment) is reported as unknown.
  void only_keys(std::initializer_list<std::string_view> known) const;

  JsonView at(std::size_t index) const;

 private:
  const nlohmann::json* member(std::string_view key, bool required, const char* expected) const;
  std::string child_pointer(std::string_view key) const;

  const nlohmann::json* value_;
  std::string file_;
  std::string pointer_;
  Problems* problems_;
};

// Describes a value's type for messages: "a string", "a number", "an array", ...
std::string json_type_name(const nlohmann::json& value);

// Reads and parses a file; a missing or unparsable file is a problem and gives nullopt.
std::optional<nlohmann::json> read_json_file(const std::string& full_path, const std::string& file_label,
                                             Problems& problems);

}  // namespace content
