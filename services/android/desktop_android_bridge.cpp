/*
 * Turns a started intent into something a desktop can do. The intent is recorded and logged, a
 * chooser is unwrapped to the intent inside it, and a send is offered first to the platform
 * callback, then to the package's link template. The finished link leaves through the UrlOpener,
 * which applies its own checks and may still refuse it.
 */
#include "services/android/desktop_android_bridge.h"

#include "engine/core/log.h"

namespace services::android {

DesktopAndroidBridge::DesktopAndroidBridge(UrlOpener& urls, std::vector<std::string> installed_packages,
                                           std::map<std::string, std::string> share_links)
    : urls_(urls), installed_(std::move(installed_packages)), share_links_(std::move(share_links)) {}

PackageList DesktopAndroidBridge::getInstalledPackages(int) {
  std::vector<PackageInfo> packages;
  for (const std::string& name : installed_) packages.push_back({name});
  return PackageList(std::move(packages));
}

// With the template "share?t={text}" and the text "a b" the result is "share?t=a%20b". The first
// placeholder is the one replaced; a template without one comes back unchanged.
std::string DesktopAndroidBridge::share_link(const std::string& package_name, const std::string& text) const {
  auto it = share_links_.find(package_name);
  if (it == share_links_.end()) return {};
  std::string link = it->second;
  const std::string placeholder = "{text}";
  const auto at = link.find(placeholder);
  if (at == std::string::npos) return link;
  return link.replace(at, placeholder.size(), url_encode(text));
}

void DesktopAndroidBridge::startActivity(const Intent& intent) {
  // Recorded before the early returns below, so started() also holds intents that end up opening
  // nothing.
  started_.push_back(intent);
  const Intent& target = intent.chooser_target() ? *intent.chooser_target() : intent;
  engine::log_info("android: startActivity " + intent.action() +
                   (intent.chooser_target() ? " -> " + target.action() : std::string()) +
                   (target.package().empty() ? std::string() : " package " + target.package()));
  if (target.action() != Intent::ACTION_SEND) return;
  if (platform_share_ && platform_share_(target.extra(Intent::EXTRA_TEXT))) {
    engine::log_info("android: shared through the platform's share sheet");
    return;
  }
  const std::string link = share_link(target.package(), target.extra(Intent::EXTRA_TEXT));
  if (link.empty()) {
    engine::log_info("android: no desktop share link for package \"" + target.package() + "\"");
    return;
  }
  urls_.open(link);
}

}  // namespace services::android
