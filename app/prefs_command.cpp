/*
 * Runs one preferences command from the shell against the store in the data folder. The words are
 * matched against a table of verbs and their exact word counts before the store is opened, so
 * later code can index them freely. Reading verbs open the store read-only, while the others open
 * it for writing and finish by asking the store whether the change reached the disk. Results go to
 * one stream and errors to another, and the returned number is the exit code. Setting and
 * importing apply the same type rule, so neither can give a known game key a value of the wrong
 * type.
 */
#include "app/prefs_command.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>

#include "engine/core/culture.h"
#include "engine/core/utf8.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/prefs_store.h"
#include "game/progress/pref_keys.h"

namespace app {
namespace {

constexpr int kDone = 0;
constexpr int kNoValue = 1;
constexpr int kBadUsage = 2;

// The form each verb takes, for the one-line error when it is called wrongly.
struct VerbForm {
  const char* verb;
  // The count must match exactly: it is what guarantees that words[1] to words[3] exist for the
  // verbs that read them.
  std::size_t words;  // with the verb
  const char* form;
};
constexpr VerbForm kVerbs[] = {
    {"list", 1, "prefs list"},
    {"get", 2, "prefs get KEY"},
    {"set", 4, "prefs set KEY int|float|string VALUE"},
    {"delete", 2, "prefs delete KEY"},
    {"export", 2, "prefs export FILE"},
    {"import", 2, "prefs import FILE"},
};

// Strings are returned raw: list escapes them afterwards, while get prints them unchanged, line
// breaks included. Floats use the invariant culture so that the output does not change with the
// player's locale.
std::string value_text(const engine::PrefValue& value) {
  if (const int* i = std::get_if<int>(&value)) return engine::Culture::format_plain(*i);
  if (const float* f = std::get_if<float>(&value)) return engine::Culture::invariant().format_float(*f);
  return std::get<std::string>(value);
}

// One entry per line even when a key or string holds tabs, line breaks, NULs or bytes that are not
// UTF-8 (only an edited file holds those).
std::string escaped(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = engine::utf8_sequence_length(text, i);
    const auto byte = static_cast<unsigned char>(text[i]);
    // A whole multi-byte character is copied as it is, so accented text stays readable. A length
    // of 0 marks a byte that starts no valid sequence; it falls through to the hex form below.
    if (n > 1) {
      out.append(text, i, n);
      i += n;
      continue;
    }
    ++i;
    // The backslash is doubled so that a stored backslash followed by n cannot be mistaken for an
    // escaped line break.
    if (byte == '\\') out += "\\\\";
    else if (byte == '\n') out += "\\n";
    else if (byte == '\t') out += "\\t";
    else if (byte == '\r') out += "\\r";
    else if (n == 0 || byte < 0x20 || byte == 0x7f) out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    else out += static_cast<char>(byte);
  }
  return out;
}

// Why a game key cannot hold this value (empty when it can): the check `set` and `import` share.
std::string game_type_problem(std::string_view key, engine::PrefType type) {
  const auto info = game::pref_keys::describe(key);
  // A key the game does not describe may hold a value of any type.
  if (!info || info->type == type) return {};
  const auto with_article = [](engine::PrefType t) {
    return std::string(t == engine::PrefType::integer ? "an " : "a ") + std::string(engine::pref_type_name(t));
  };
  return "\"" + std::string(key) + "\" holds " + with_article(info->type) + " in the game, not " + with_article(type);
}

std::optional<engine::PrefValue> parse_value(engine::PrefType type, const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  switch (type) {
    case engine::PrefType::integer: {
      int value = 0;
      const auto r = std::from_chars(begin, end, value);
      // from_chars stops at the first character it cannot use, so the end check refuses "12abc". A
      // number beyond 32 bits, such as 2147483648, sets the error code instead.
      if (text.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
      return value;
    }
    case engine::PrefType::real: {
      float value = 0.0f;
      const auto r = std::from_chars(begin, end, value);
      // from_chars also accepts "inf" and "nan", which the finite check turns away.
      if (text.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(value)) return std::nullopt;
      return value;
    }
    case engine::PrefType::text: return text;
  }
  return std::nullopt;
}

// Judges by the store's state after the change rather than by a result from flush, and separates a
// full disk from a file that cannot be written at the moment.
bool check_saved(const engine::PrefsStore& store, std::ostream& err) {
  if (store.saves_to_disk()) return true;
  err << "prefs: the change was not saved: " << store.file().string()
      << (store.save_status() == engine::PrefsSaving::disk_full ? " cannot be written: the disk is full\n"
                                                                : " cannot be written now (is the game running?)\n");
  return false;
}

// A stored value wins; otherwise the key's description decides. A fixed default is printed like a
// stored value, and a "now" default prints the current local time in the current culture, not the
// invariant one. A default taken from the scene cannot be printed here, so it ends as "no value".
int get(const engine::PrefsStore& store, const std::string& key, std::ostream& out, std::ostream& err) {
  if (const auto value = store.find(key)) {
    out << value_text(*value) << '\n';
    return kDone;
  }
  const auto info = game::pref_keys::describe(key);
  if (!info) {
    err << "prefs: no value for \"" << key << "\", and it is not one of the game's keys\n";
    return kNoValue;
  }
  switch (info->default_kind) {
    case game::pref_keys::DefaultKind::value: out << value_text(info->value) << '\n'; return kDone;
    case game::pref_keys::DefaultKind::now:
      out << engine::current_culture().format_date_time(engine::local_now()) << '\n';
      return kDone;
    case game::pref_keys::DefaultKind::scene_angle: break;
  }
  err << "prefs: \"" << key << "\" is not set; the garage camera starts at its scene's angle\n";
  return kNoValue;
}

// Every check comes before store.set, so a refused command leaves the preferences untouched. The
// type rule runs before the value is parsed, so a wrong type for a game key is reported even when
// the value is malformed too.
int set(engine::PrefsStore& store, const std::vector<std::string>& words, std::ostream& err) {
  const std::string& key = words[1];
  const auto type = engine::pref_type_from_name(words[2]);
  if (key.empty()) {
    err << "prefs: the key is empty\n";
    return kBadUsage;
  }
  if (!type) {
    err << "prefs: unknown type \"" << words[2] << "\" (use int, float or string)\n";
    return kBadUsage;
  }
  if (!engine::is_valid_utf8(key) || !engine::is_valid_utf8(words[3])) {
    err << "prefs: keys and values must be UTF-8 text\n";
    return kBadUsage;
  }
  if (const std::string problem = game_type_problem(key, *type); !problem.empty()) {
    err << "prefs: " << problem << "\n";
    return kBadUsage;
  }
  auto value = parse_value(*type, words[3]);
  if (!value) {
    err << "prefs: \"" << words[3] << "\" is not a valid " << engine::pref_type_name(*type)
        << (*type == engine::PrefType::integer ? " (a 32-bit whole number)" : " (a finite number like -0.025)") << "\n";
    return kBadUsage;
  }
  store.set(key, std::move(*value));
  store.flush();
  return check_saved(store, err) ? kDone : kNoValue;
}

}  // namespace

int run_prefs_command(const std::vector<std::string>& args, const std::string& data_dir, std::ostream& out,
                      std::ostream& err) {
  // Only one leading "prefs" is dropped, so both forms of the argument list end up with the verb
  // in words[0].
  std::vector<std::string> words(args.begin() + (!args.empty() && args[0] == "prefs" ? 1 : 0), args.end());
  const std::string verb = words.empty() ? "" : words[0];
  const VerbForm* form = nullptr;
  // An unmatched verb keeps form null, as does the empty verb of a bare call.
  for (const VerbForm& f : kVerbs) form = verb == f.verb ? &f : form;
  if (!form) {
    err << "prefs: " << (verb.empty() ? std::string("a command is needed") : "unknown command '" + verb + "'")
        << " (list, get, set, delete, export or import)\n";
    return kBadUsage;
  }
  // For example, "set coins int" has three words where four are needed, so it is refused here,
  // before a store is opened.
  if (words.size() != form->words) {
    err << "prefs: " << verb << " takes the form: parvello " << form->form << "\n";
    return kBadUsage;
  }
  // Commands that only read take no writer's lock, so a game started meanwhile still saves.
  const bool reads_only = verb == "list" || verb == "get" || verb == "export";
  engine::PrefsStore store(engine::prefs_file(engine::resolve_data_dir(data_dir)),
                           reads_only ? engine::PrefsAccess::read_only : engine::PrefsAccess::write);
  // For a read-only store this status is taken as a failed read. Stopping here keeps list and
  // export from presenting an unreadable store as an empty one.
  if (reads_only && store.save_status() == engine::PrefsSaving::cannot_write) {
    err << "prefs: " << store.file().string() << " cannot be read (see the line above)\n";
    return kNoValue;
  }

  if (verb == "list") {
    for (const engine::PrefEntry& entry : store.entries()) {
      out << escaped(entry.key) << '\t' << engine::pref_type_name(engine::pref_type(entry.value)) << '\t'
          << escaped(value_text(entry.value)) << '\n';
    }
    return kDone;
  }
  if (verb == "get") return get(store, words[1], out, err);
  if (verb == "set") return set(store, words, err);
  if (verb == "delete") {
    // Checked first so that deleting a missing key reports exit code 1 and flushes nothing.
    if (!store.has_key(words[1])) {
      err << "prefs: no value for \"" << words[1] << "\"\n";
      return kNoValue;
    }
    store.delete_key(words[1]);
    store.flush();
    return check_saved(store, err) ? kDone : kNoValue;
  }
  std::string error;
  if (verb == "export") {
    if (!store.export_file(words[1], &error)) {
      err << "prefs: " << error << '\n';
      return kNoValue;
    }
    return kDone;
  }
  const auto check = [](std::string_view key, const engine::PrefValue& value) {
    return game_type_problem(key, engine::pref_type(value));
  };
  if (!store.import_file(words[1], &error, check)) {
    err << "prefs: " << error << '\n';
    return kNoValue;
  }
  // The import file can be read and accepted while the store still fails to save, so success needs
  // this second check.
  return check_saved(store, err) ? kDone : kNoValue;
}

int run_prefs_command(const std::vector<std::string>& args, const std::string& data_dir) {
  return run_prefs_command(args, data_dir, std::cout, std::cerr);
}

}  // namespace app
