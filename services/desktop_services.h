#pragma once
// The desktop backends of every service, built from the settings files and handed to the engine:
//   services::DesktopServices svc(engine, {.data_dir = dir, .settings_dir = data, .ads_mode = mode});
//   svc.install();                       // engine.get<AdSdk>(), get<VideoAdNetwork>(), ...
//   svc.urls().set_platform_open(fn);    // the app's platform URL opening
// Settings: <settings_dir>/ads.json ("test_ads") and <settings_dir>/services.json
// ("store_web_prefix", "installed_packages", "share_links"). With an empty data_dir analytics are
// kept in memory. The object must outlive the engine's use of the services.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "services/ads/test_ad_backend.h"
#include "services/analytics/file_analytics.h"
#include "services/android/desktop_android_bridge.h"
#include "services/url/url_opener.h"

namespace services {

struct DesktopServicesConfig {
  std::filesystem::path data_dir;
  std::filesystem::path settings_dir;
  std::optional<AdFillMode> ads_mode;  // the command line's --ads; wins over the settings
};

struct ServicesSettings {
  std::string store_web_prefix;
  std::vector<std::string> installed_packages;
  std::map<std::string, std::string> share_links;
};
ServicesSettings load_services_settings(const std::filesystem::path& services_json);

class DesktopServices {
 public:
  DesktopServices(engine::Engine& engine, const DesktopServicesConfig& config);
  ~DesktopServices();

  void install();

  TestAdBackend& ads() { return *ads_; }
  Analytics& analytics() { return *analytics_; }
  UrlOpener& urls() { return *urls_; }
  android::DesktopAndroidBridge& android_bridge() { return *android_; }

 private:
  engine::Engine& engine_;
  std::unique_ptr<TestAdBackend> ads_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<UrlOpener> urls_;
  std::unique_ptr<android::DesktopAndroidBridge> android_;
};

}  // namespace services
