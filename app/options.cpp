#include "app/options.h"

#include <charconv>

namespace app {
namespace {

std::optional<int> parse_int(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<float> parse_seconds(const std::string& text) {
  try {
    std::size_t used = 0;
    float value = std::stof(text, &used);
    if (used != text.size() || !(value >= 0.0f) || value > 1e6f) return std::nullopt;
    return value;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

std::string version_text() { return "parvello 0.1.0"; }

std::string usage_text() {
  return R"(usage: parvello [options]
       parvello [--data-dir DIR] prefs list | get KEY | set KEY int|float|string VALUE
                                        | export FILE | import FILE
       parvello validate [DATA_DIR]

Plays the game in a window, or the headless demo when there is no display.

options:
  --headless             no window and no sound; fixed frame time, seeded
  --demo                 headless demo: the autopilot plays a level, then the game exits
  --data-dir DIR         the player's data folder (default: $XDG_DATA_HOME/parvello)
  --level N              start level N directly (0 is the tutorial level; N > 0 marks the
                         guided first run as done)
  --vehicle I            drive vehicle I (with --level; stored as selected and owned)
  --autopilot            the car drives and parks in --level N by itself; prints the outcome
                         (progress is kept in the data folder, as in a played level)
  --scenario FILE        run a scenario script; prints a JSON report; exit 1 on a failed step
  --screenshot FILE      write a PNG of the window, then exit (see --after)
  --after SECONDS        when to take the screenshot (default 1)
  --run-for SECONDS      headless: stop after this much game time
  --ads MODE             test ads: fill, nofill, slow or flaky (default fill)
  --skip-splash          start at the menu
  --version              print the version
  --help                 this text
)";
}

ParseResult parse_options(const std::vector<std::string>& args) {
  Options o;
  auto fail = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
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
      o.command = Command::help;
    } else if (a == "--version") {
      o.command = Command::version;
    } else if (a == "--data-dir") {
      if (!value(o.data_dir) || o.data_dir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--level" || a == "--vehicle") {
      if (!value(v)) return fail(a + " needs a number");
      auto n = parse_int(v);
      if (!n || *n < 0) return fail(a + " needs a whole number >= 0, not '" + v + "'");
      (a == "--level" ? o.level : o.vehicle) = *n;
    } else if (a == "--scenario") {
      if (!value(o.scenario)) return fail("--scenario needs a file");
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return fail("--screenshot needs a file");
    } else if (a == "--after" || a == "--run-for") {
      if (!value(v)) return fail(a + " needs seconds");
      auto s = parse_seconds(v);
      if (!s) return fail(a + " needs a number of seconds >= 0, not '" + v + "'");
      (a == "--after" ? o.screenshot_after_s : o.run_for_s) = *s;
    } else if (a == "--ads") {
      if (!value(o.ads)) return fail("--ads needs fill, nofill, slow or flaky");
      if (o.ads != "fill" && o.ads != "nofill" && o.ads != "slow" && o.ads != "flaky") {
        return fail("--ads takes fill, nofill, slow or flaky, not '" + o.ads + "'");
      }
    } else if (a == "prefs" || a == "validate") {
      o.command = a == "prefs" ? Command::prefs : Command::validate;
      o.rest.assign(args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  if (o.vehicle && !o.level) return fail("--vehicle goes with --level");
  return ParseResult{o, {}};
}

}  // namespace app
