#pragma once
// An Android intent as a plain value: action, MIME type, string extras, target package, and for a
// chooser the intent it wraps and its title. The constants carry Android's own values.
#include <map>
#include <memory>
#include <string>

namespace services::android {

class Intent {
 public:
  static constexpr const char* ACTION_SEND = "android.intent.action.SEND";
  static constexpr const char* ACTION_VIEW = "android.intent.action.VIEW";
  static constexpr const char* ACTION_CHOOSER = "android.intent.action.CHOOSER";
  static constexpr const char* EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
  static constexpr const char* EXTRA_TEXT = "android.intent.extra.TEXT";
  static constexpr const char* EXTRA_TITLE = "android.intent.extra.TITLE";

  Intent() = default;
  Intent(const Intent& other);
  Intent& operator=(const Intent& other);

  Intent& setAction(std::string action);
  Intent& setType(std::string type);
  Intent& putExtra(std::string key, std::string value);
  Intent& setPackage(std::string package_name);

  // A chooser intent that lets the player pick where `target` goes, titled `title`.
  static Intent createChooser(const Intent& target, std::string title);

  const std::string& action() const { return action_; }
  const std::string& type() const { return type_; }
  const std::string& package() const { return package_; }
  const std::map<std::string, std::string>& extras() const { return extras_; }
  std::string extra(const std::string& key) const;
  const Intent* chooser_target() const { return target_.get(); }

 private:
  std::string action_;
  std::string type_;
  std::string package_;
  std::map<std::string, std::string> extras_;
  std::unique_ptr<Intent> target_;
};

}  // namespace services::android
