#pragma once
// The game's calls into the Android runtime, as a small object model shaped like Android's own:
//   auto& activity = bridge.currentActivity();
//   PackageList list = activity.getPackageManager().getInstalledPackages(1);
//   for (int i = 0; i < list.size(); ++i) if (list.get(i).packageName == "...") ...
//   activity.startActivity(Intent::createChooser(send, "title"));
// Reached as engine().get<services::android::AndroidBridge>(). Calls are synchronous, main thread.
#include <string>
#include <vector>

#include "services/android/intent.h"

namespace services::android {

struct PackageInfo {
  std::string packageName;
};

class PackageList {
 public:
  explicit PackageList(std::vector<PackageInfo> packages) : packages_(std::move(packages)) {}
  int size() const { return static_cast<int>(packages_.size()); }
  const PackageInfo& get(int index) const { return packages_.at(static_cast<std::size_t>(index)); }

 private:
  std::vector<PackageInfo> packages_;
};

class PackageManager {
 public:
  virtual ~PackageManager() = default;
  virtual PackageList getInstalledPackages(int flags) = 0;
};

class Activity {
 public:
  virtual ~Activity() = default;
  virtual PackageManager& getPackageManager() = 0;
  virtual void startActivity(const Intent& intent) = 0;
};

class AndroidBridge {
 public:
  virtual ~AndroidBridge() = default;
  virtual Activity& currentActivity() = 0;
};

}  // namespace services::android
