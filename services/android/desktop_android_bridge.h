#pragma once
// Desktop stand-in for the Android runtime. The installed packages come from a setting (and can be
// changed by tests); every started intent is logged and kept in started(). A send intent (direct,
// or inside a chooser) goes to the platform's share sheet where there is one, else, for a package
// with a web share link, opens that link with the text (EXTRA_TEXT) URL-encoded in place of
// "{text}"; any other intent only logs.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "services/android/android_bridge.h"
#include "services/url/url_opener.h"

namespace services::android {

class DesktopAndroidBridge : public AndroidBridge, private Activity, private PackageManager {
 public:
  // share_links: package name -> link template with "{text}", e.g. from data/services.json.
  DesktopAndroidBridge(UrlOpener& urls, std::vector<std::string> installed_packages,
                       std::map<std::string, std::string> share_links);

  Activity& currentActivity() override { return *this; }

  // The platform's own share sheet (the browser's Web Share), tried before the share link; true
  // when it took the text. Without one, send intents go to the share links only.
  using PlatformShare = std::function<bool(const std::string& text)>;
  void set_platform_share(PlatformShare share) { platform_share_ = std::move(share); }

  void set_installed_packages(std::vector<std::string> packages) { installed_ = std::move(packages); }
  const std::vector<Intent>& started() const { return started_; }
  // The link a send intent for this package would open, or "" when there is none.
  std::string share_link(const std::string& package_name, const std::string& text) const;

 private:
  PackageManager& getPackageManager() override { return *this; }
  void startActivity(const Intent& intent) override;
  PackageList getInstalledPackages(int flags) override;

  UrlOpener& urls_;
  std::vector<std::string> installed_;
  std::map<std::string, std::string> share_links_;
  std::vector<Intent> started_;
  PlatformShare platform_share_;
};

}  // namespace services::android
