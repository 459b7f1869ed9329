// Export and import of the store as a JSON file (format in prefs_store.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <system_error>
#include <vector>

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

// Where an export may go: a new name, a regular file, or a link to a regular file (written at the
// link's target, the link kept). A device, a FIFO or a folder is never replaced (as root, a rename
// over /dev/full would replace the device).
std::optional<std::filesystem::path> export_target(const std::filesystem::path& path, std::string* why) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return path;
    *why = std::strerror(errno);
    return std::nullopt;
  }
  std::filesystem::path target = path;
  if (S_ISLNK(info.st_mode)) {
    std::error_code ec;
    target = std::filesystem::canonical(path, ec);
    if (ec || ::stat(target.c_str(), &info) != 0) {
      *why = "it is a link to nothing";
      return std::nullopt;
    }
  }
  if (!S_ISREG(info.st_mode)) {
    *why = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
    return std::nullopt;
  }
  return target;
}

// A fresh file beside `target` (never one that already exists, so nothing is written through a
// stray link or into a FIFO), synced, then renamed over it: the target holds the old text or the
// new one, never a part.
bool write_through_rename(const std::filesystem::path& target, const std::string& text) {
  std::string temp = target.string() + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0644) == 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  // Checked again just before the rename: what was a regular file must still be one.
  struct stat info {};
  if (ok && ::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) ok = false;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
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

  std::string why;
  const std::optional<std::filesystem::path> target = export_target(path, &why);
  if (!target) return fail(error, "will not write " + path.string() + ": " + why);
  if (!write_through_rename(*target, text)) return fail(error, "cannot write " + path.string());
  return true;
}

bool PrefsStore::import_file(const std::filesystem::path& path, std::string* error, const ImportCheck& check) {
  std::string why;
  const std::optional<std::string> bytes = read_regular_file(path, kMaxTextFileBytes, &why);
  if (!bytes) return fail(error, "cannot read " + path.string() + ": " + why);
  // The parser stops at a NUL byte as at the end of the text, and keeps the last of two members
  // with one name: both would let a file say one thing and import another.
  if (bytes->find('\0') != std::string::npos) return fail(error, path.string() + " holds bytes after the JSON text");
  bool repeated = false;
  std::vector<std::set<std::string>> members;
  const nlohmann::json::parser_callback_t watch = [&](int, nlohmann::json::parse_event_t event,
                                                      nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (event == Event::object_start) members.emplace_back();
    if (event == Event::object_end && !members.empty()) members.pop_back();
    if (event == Event::key && !members.empty() && !members.back().insert(parsed.get<std::string>()).second) {
      repeated = true;
    }
    return true;
  };
  // Invalid UTF-8 in a string is refused by the parser, so every key and text below is UTF-8.
  const nlohmann::json doc = nlohmann::json::parse(*bytes, watch, false);
  if (doc.is_discarded()) return fail(error, path.string() + " is not valid JSON");
  if (repeated) return fail(error, path.string() + " names a member twice in one object");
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
