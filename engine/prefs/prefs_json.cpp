// Export and import of the store as a JSON file (format in prefs_store.h).
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/file_read.h"
#include "engine/prefs/prefs_store.h"

namespace engine {
namespace {

constexpr std::string_view kFormat = "parvello-prefs";
constexpr int kVersion = 1;

// The double whose shortest text equals the float's shortest text, so the file shows -0.025, not
// -0.02500000037252903, and reads back as the same float.
double exported_float(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  double out = 0.0;
  std::from_chars(text, result.ptr, out);
  return out;
}

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

bool PrefsStore::export_file(const std::filesystem::path& path, std::string* error) const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [key, value] : cache_) {
    nlohmann::json item = {{"key", key}, {"type", pref_type_name(pref_type(value))}};
    if (const int* i = std::get_if<int>(&value)) {
      item["value"] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      // JSON has no NaN or infinity; such a value is kept as text.
      item["value"] = std::isfinite(*f) ? nlohmann::json(exported_float(*f))
                                        : nlohmann::json(std::isnan(*f) ? "NaN" : (*f > 0 ? "Infinity" : "-Infinity"));
    } else {
      item["value"] = std::get<std::string>(value);
    }
    list.push_back(std::move(item));
  }
  const nlohmann::json doc = {{"format", kFormat}, {"version", kVersion}, {"entries", std::move(list)}};
  // Text that is not UTF-8 (never written by the game; an edited file) is exported with U+FFFD in
  // place of each bad byte rather than abandoning the player's backup.
  const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';

  const std::filesystem::path temp = path.string() + ".tmp";
  std::error_code ec;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return fail(error, "cannot write " + temp.string());
    out << text;
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      return fail(error, "cannot write " + temp.string());
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return fail(error, "cannot write " + path.string());
  }
  return true;
}

bool PrefsStore::import_file(const std::filesystem::path& path, std::string* error, const ImportCheck& check) {
  std::string why;
  const std::optional<std::string> bytes = read_regular_file(path, kMaxTextFileBytes, &why);
  if (!bytes) return fail(error, "cannot read " + path.string() + ": " + why);
  // Invalid UTF-8 in a string is refused by the parser, so every key and text below is UTF-8.
  const nlohmann::json doc = nlohmann::json::parse(*bytes, nullptr, false);
  if (doc.is_discarded()) return fail(error, path.string() + " is not valid JSON");
  // A "format" of another type must be refused here, not thrown about by value().
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormat) {
    return fail(error, path.string() + " is not a preferences export (no \"format\": \"parvello-prefs\")");
  }
  // Compared as JSON numbers: reading the version as an int first would take 4294967297 for 1.
  if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"] != kVersion) {
    return fail(error, path.string() + ": unsupported version (expected " + std::to_string(kVersion) + ")");
  }
  if (!doc.contains("entries") || !doc["entries"].is_array())
    return fail(error, path.string() + ": no \"entries\" list");

  std::map<std::string, PrefValue, std::less<>> values;
  int index = 0;
  for (const nlohmann::json& item : doc["entries"]) {
    const std::string where = path.string() + ": entry " + std::to_string(index++);
    if (!item.is_object() || !item.contains("key") || !item["key"].is_string() || !item.contains("type") ||
        !item["type"].is_string() || !item.contains("value")) {
      return fail(error, where + " needs \"key\", \"type\" and \"value\"");
    }
    const std::string key = item["key"].get<std::string>();
    const auto type = pref_type_from_name(item["type"].get<std::string>());
    const nlohmann::json& v = item["value"];
    if (key.empty()) return fail(error, where + ": empty key");
    if (!type) return fail(error, where + " (" + key + "): type must be int, float or string");
    PrefValue value;
    switch (*type) {
      case PrefType::integer:
        if (!v.is_number_integer() || v.get<long long>() < std::numeric_limits<int>::min() ||
            v.get<long long>() > std::numeric_limits<int>::max() ||
            (v.is_number_unsigned() && v.get<unsigned long long>() > std::numeric_limits<int>::max())) {
          return fail(error, where + " (" + key + "): value must be a 32-bit integer");
        }
        value = static_cast<int>(v.get<long long>());
        break;
      case PrefType::real:
        // NaN is refused: the file cannot keep it (it would read back as a missing key).
        if (v.is_number()) {
          value = static_cast<float>(v.get<double>());
        } else if (v == "Infinity" || v == "-Infinity") {
          value = (v == "Infinity" ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
        } else {
          return fail(error, where + " (" + key + "): value must be a number (not NaN)");
        }
        break;
      case PrefType::text:
        if (!v.is_string()) return fail(error, where + " (" + key + "): value must be a string");
        value = v.get<std::string>();
        break;
    }
    if (check) {
      if (std::string problem = check(key, value); !problem.empty())
        return fail(error, where + " (" + key + "): " + problem);
    }
    if (!values.emplace(key, std::move(value)).second) return fail(error, where + ": key " + key + " appears twice");
  }

  clear();
  for (auto& [key, value] : values) set(key, std::move(value));
  flush();
  return true;
}

}  // namespace engine
