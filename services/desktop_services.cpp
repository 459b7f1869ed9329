/*
 * Builds the desktop services from two settings files and hands them to the engine. The
 * constructor reads ads.json and services.json and creates the objects, which stay owned here;
 * install() then gives the engine plain pointers to them. Until install() runs, the engine knows
 * nothing of these analytics, link or Android objects. Settings are read leniently: an unreadable
 * file leaves the defaults, and one bad entry costs only itself.
 */
#include "services/desktop_services.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "services/url/link_rules.h"

namespace services {

ServicesSettings load_services_settings(const std::filesystem::path& services_json) {
  ServicesSettings s;
  std::string why;
  const std::optional<std::string> text = engine::read_regular_file(services_json, engine::kMaxTextFileBytes, &why);
  if (!text) {
    engine::log_warning("services settings: cannot read " + services_json.string() + ": " + why);
    return s;
  }
  // The flags turn exceptions off and let the file hold comments; a syntax error then comes back
  // as a discarded value, tested below.
  nlohmann::json root = nlohmann::json::parse(*text, nullptr, false, true);
  if (root.is_discarded() || !root.is_object()) {
    engine::log_warning("services settings: " + services_json.string() + " is not a JSON object");
    return s;
  }
  // A bad link is dropped with a log line; the rest of the file still counts.
  const auto usable = [&](const std::string& where, const std::string& link, LinkKind kind) {
    const std::optional<std::string> problem = link_problem(link, kind);
    if (problem) engine::log_warning("services settings: " + where + " left out: " + *problem);
    return !problem;
  };
  if (root.contains("store_web_prefix") && root["store_web_prefix"].is_string()) {
    const std::string prefix = root["store_web_prefix"].get<std::string>();
    if (usable("store_web_prefix", prefix, LinkKind::https)) s.store_web_prefix = prefix;
  }
  if (root.contains("installed_packages") && root["installed_packages"].is_array()) {
    for (const auto& p : root["installed_packages"]) {
      if (p.is_string()) s.installed_packages.push_back(p.get<std::string>());
    }
  }
  if (root.contains("share_links") && root["share_links"].is_object()) {
    for (const auto& [package, link] : root["share_links"].items()) {
      if (!link.is_string()) continue;
      const std::string text = link.get<std::string>();
      // The template is checked with {text} still in it; braces pass the character rule.
      if (usable("share_links/" + package, text, LinkKind::web)) s.share_links[package] = text;
    }
  }
  return s;
}

DesktopServices::DesktopServices(engine::Engine& engine, const DesktopServicesConfig& config) : engine_(engine) {
  TestAdSettings ad_settings = load_test_ad_settings(config.settings_dir / "ads.json");
  // Only the mode is overridden; the timings still come from ads.json.
  if (config.ads_mode) ad_settings.mode = *config.ads_mode;
  ads_ = std::make_unique<TestAdBackend>(engine, ad_settings);
  if (config.data_dir.empty()) {
    analytics_ = std::make_unique<MemoryAnalytics>();
  } else {
    analytics_ = std::make_unique<FileAnalytics>(config.data_dir);
  }
  ServicesSettings settings = load_services_settings(config.settings_dir / "services.json");
  urls_ = std::make_unique<UrlOpener>(settings.store_web_prefix);
  // The bridge is given a reference to the opener, so urls_ is created first; as android_ is
  // declared after it, it is also destroyed before it.
  android_ = std::make_unique<android::DesktopAndroidBridge>(*urls_, std::move(settings.installed_packages),
                                                             std::move(settings.share_links));
}

DesktopServices::~DesktopServices() {
  // Each pointer is withdrawn only if the engine still holds ours, so services provided later by
  // someone else stay in place. This runs before the members are destroyed.
  if (engine_.get<Analytics>() == analytics_.get()) engine_.provide<Analytics>(nullptr);
  if (engine_.get<UrlOpener>() == urls_.get()) engine_.provide<UrlOpener>(nullptr);
  if (engine_.get<android::AndroidBridge>() == android_.get()) engine_.provide<android::AndroidBridge>(nullptr);
}

void DesktopServices::install() {
  ads_->install();
  engine_.provide<Analytics>(analytics_.get());
  engine_.provide<UrlOpener>(urls_.get());
  engine_.provide<android::AndroidBridge>(android_.get());
}

}  // namespace services
