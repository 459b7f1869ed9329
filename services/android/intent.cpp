/*
 * Implements the intent as a deep value. A chooser owns its wrapped intent through a unique_ptr,
 * so copying clones the wrapped intent too and two intents never share a target. The setters
 * return *this so that calls can be chained.
 */
#include "services/android/intent.h"

namespace services::android {

Intent::Intent(const Intent& other)
    : action_(other.action_),
      type_(other.type_),
      package_(other.package_),
      extras_(other.extras_),
      target_(other.target_ ? std::make_unique<Intent>(*other.target_) : nullptr) {}

Intent& Intent::operator=(const Intent& other) {
  if (this != &other) {
    // The copy is complete before a member changes. That keeps assignment from this intent's own
    // chooser target valid, since replacing target_ destroys the source.
    Intent copy(other);
    action_ = std::move(copy.action_);
    type_ = std::move(copy.type_);
    package_ = std::move(copy.package_);
    extras_ = std::move(copy.extras_);
    target_ = std::move(copy.target_);
  }
  return *this;
}

Intent& Intent::setAction(std::string action) {
  action_ = std::move(action);
  return *this;
}

Intent& Intent::setType(std::string type) {
  type_ = std::move(type);
  return *this;
}

Intent& Intent::putExtra(std::string key, std::string value) {
  extras_[std::move(key)] = std::move(value);
  return *this;
}

Intent& Intent::setPackage(std::string package_name) {
  package_ = std::move(package_name);
  return *this;
}

Intent Intent::createChooser(const Intent& target, std::string title) {
  Intent chooser;
  chooser.setAction(ACTION_CHOOSER);
  chooser.putExtra(EXTRA_TITLE, std::move(title));
  chooser.target_ = std::make_unique<Intent>(target);
  return chooser;
}

// A missing key and a key stored with an empty value look the same to the caller.
std::string Intent::extra(const std::string& key) const {
  auto it = extras_.find(key);
  return it == extras_.end() ? std::string() : it->second;
}

}  // namespace services::android
