/*
 * Turns the command-line words into one Options value, or into an error text and no options. A
 * single pass splits off any inline value, fetches the value of options that take one, then stores
 * the result by name; a repeated option keeps its last value. The first bad word ends the pass.
 * Rules that involve several options are checked only after the pass, so the order in which
 * options are given doesn't matter to them. The prefs and validate commands end the pass early and
 * keep the remaining words for themselves.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

namespace app {
namespace {

// The whole text must be a number: "3x" stops at the x and gives nothing, as do an empty text, a
// leading plus and a value too large for int. A minus sign is accepted here, so callers check the
// range.
std::optional<int> parse_int(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Accepts 0 to 1,000,000 and nothing after the number, so "5s" is refused.
std::optional<float> parse_seconds(const std::string& text) {
  try {
    std::size_t used = 0;
    float value = std::stof(text, &used);
    // Written as !(value >= 0) and not value < 0 because NaN fails every comparison and would slip
    // past the latter; the upper limit also stops infinity.
    if (used != text.size() || !(value >= 0.0f) || value > 1e6f) return std::nullopt;
    return value;
  } catch (...) {
    // stof throws when there is no number to read or it doesn't fit a float; both count as a bad
    // value.
    return std::nullopt;
  }
}

}  // namespace

std::string version_text() { return "parvello " PARVELLO_VERSION; }

std::string usage_text() {
  return R"(usage: parvello [options]
       parvello [--data-dir DIR] prefs list | get KEY | set KEY int|float|string VALUE
                                       | delete KEY | export FILE | import FILE
       parvello validate [DATA_DIR]

Plays the game in a window, or the headless demo when there is no display.

commands:
  prefs                  reads and changes the stored progress (see the forms above)
  validate               checks every file of the game's data folder, one line per problem

options (a value follows as the next word or after '=': --level 3, --level=3):
  --headless             no window and no sound; fixed frame time, seeded; needs --demo,
                         --run-for, --scenario or --autopilot, which end the run
  --demo                 headless demo: the autopilot plays levels 1 to 3, then the game exits
  --data-dir DIR         keep settings, logs and progress in DIR (default: the XDG folders,
                         ~/.config/parvello, ~/.local/state/parvello, ~/.local/share/parvello)
  --level N              start level N directly (0 is the tutorial level; N > 0 marks the
                         guided first run as done)
  --vehicle I            drive vehicle I (with --level; stored as selected and owned)
  --autopilot            the car drives and parks in --level N by itself; prints the outcome
                         (progress is kept in the data folder, as in a played level)
  --scenario FILE        run a scenario script; prints a JSON report; exit 1 on a failed step
  --screenshot FILE      write a PNG of the window, then exit (see --after)
  --after SECONDS        when to take the screenshot (default 1)
  --run-for SECONDS      stop after this much game time
  --ads MODE             test ads: fill, nofill, slow or flaky (default fill)
  --skip-splash          start at the menu
  --log-level LEVEL      debug, info, warning or error (default info): the lowest level written
                         to the terminal and the log file
  -V, --version          print the version
  -h, --help             this text
)";
}

ParseResult parse_options(const std::vector<std::string>& args) {
  Options o;
  auto fail = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
  static const char* const kFlags[] = {"--headless", "--demo", "--autopilot", "--skip-splash",
                                       "--help",     "-h",     "--version",   "-V"};
  static const char* const kValued[] = {"--data-dir", "--level",   "--vehicle", "--scenario", "--screenshot",
                                        "--after",    "--run-for", "--ads",     "--log-level"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::optional<std::string> inline_value;
    // Only words starting with two dashes are split, and at the first '=': "--level=3" becomes
    // "--level" and "3", while "--data-dir=a=b" keeps "a=b" as the value.
    if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      inline_value = a.substr(eq + 1);
      a.resize(eq);
    }
    const bool is_flag = std::find(std::begin(kFlags), std::end(kFlags), a) != std::end(kFlags);
    const bool is_valued = std::find(std::begin(kValued), std::end(kValued), a) != std::end(kValued);
    // Without this, "--headless=0" would switch headless on and drop the 0.
    if (is_flag && inline_value) return fail(a + " takes no value");
    std::string v;
    bool has_value = false;
    if (is_valued) {
      if (inline_value) {
        // An inline value may be empty, as in "--level=": it counts as given, and the option's own
        // check then refuses it.
        v = *inline_value;
        has_value = true;
      } else if (i + 1 < args.size()) {
        // The next word is taken whatever it looks like, and stepping i keeps it from being read
        // as an option: "--level --demo" fails with '--demo' as the bad number.
        v = args[++i];
        has_value = true;
      }
    }
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
      o.headless = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--skip-splash") {
      o.skip_splash = true;
    } else if (a == "--help" || a == "-h") {
      // Reading goes on after this, so a bad option later in the line is still an error, and a
      // later command replaces this one.
      o.command = Command::help;
    } else if (a == "--version" || a == "-V") {
      o.command = Command::version;
    } else if (a == "--data-dir") {
      if (!has_value || v.empty()) return fail("--data-dir needs a folder");
      o.data_dir = v;
    } else if (a == "--level" || a == "--vehicle") {
      if (!has_value) return fail(a + " needs a number");
      auto n = parse_int(v);
      // parse_int lets "-1" through, so negatives are refused here; 0 is valid for both options.
      if (!n || *n < 0) return fail(a + " needs a whole number >= 0, not '" + v + "'");
      (a == "--level" ? o.level : o.vehicle) = *n;
    } else if (a == "--scenario" || a == "--screenshot") {
      if (!has_value || v.empty()) return fail(a + " needs a file");
      (a == "--scenario" ? o.scenario : o.screenshot) = v;
    } else if (a == "--after" || a == "--run-for") {
      if (!has_value) return fail(a + " needs seconds");
      auto s = parse_seconds(v);
      if (!s) return fail(a + " needs a number of seconds >= 0, not '" + v + "'");
      (a == "--after" ? o.screenshot_after_s : o.run_for_s) = *s;
    } else if (a == "--ads") {
      if (!has_value) return fail("--ads needs fill, nofill, slow or flaky");
      if (v != "fill" && v != "nofill" && v != "slow" && v != "flaky") {
        return fail("--ads takes fill, nofill, slow or flaky, not '" + v + "'");
      }
      o.ads = v;
    } else if (a == "--log-level") {
      static const std::pair<const char*, LogLevelOption> kLevels[] = {{"debug", LogLevelOption::debug},
                                                                       {"info", LogLevelOption::info},
                                                                       {"warning", LogLevelOption::warning},
                                                                       {"error", LogLevelOption::error}};
      // With no value given, v is empty and matches no level name, so the search ends at std::end,
      // which must not be dereferenced.
      const auto* it =
          std::find_if(std::begin(kLevels), std::end(kLevels), [&](const auto& level) { return v == level.first; });
      if (!has_value || it == std::end(kLevels)) {
        return fail("--log-level takes debug, info, warning or error" + (has_value ? ", not '" + v + "'" : ""));
      }
      o.log_level = it->second;
    } else if (a == "prefs" || a == "validate") {
      o.command = a == "prefs" ? Command::prefs : Command::validate;
      // Everything after the command word is passed on unread, so the game's own options must come
      // before it: in "--data-dir d prefs list", i is 2 and rest holds just "list".
      o.rest.assign(args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else {
      // Quotes args[i] and not a, which has lost its inline value by now, so "--foo=1" is shown as
      // it was typed.
      return fail((a.rfind('-', 0) == 0 ? "unknown option '" : "unknown command '") + args[i] + "'");
    }
  }
  // Tests whether a level was given, not its value, so "--level 0 --vehicle 2" passes.
  if (o.vehicle && !o.level) return fail("--vehicle goes with --level");
  // A run time of 0 means no limit, so "--headless --run-for 0" is refused below.
  const bool ends_by_itself = o.demo || o.run_for_s > 0.0f || !o.scenario.empty() || o.autopilot;
  // Applies only to playing: help, version, prefs and validate finish by themselves, with or
  // without --headless.
  if (o.command == Command::play && o.headless && !ends_by_itself) {
    return fail(
        "--headless needs --demo, --run-for, --scenario or --autopilot (with no window it would run "
        "with nothing to see and never end)");
  }
  return ParseResult{o, {}};
}

}  // namespace app
