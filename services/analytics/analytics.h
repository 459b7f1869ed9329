#pragma once
// Analytics: named events with named integer or text parameters. Reached as
// engine().get<services::Analytics>(). Sending never fails as far as the caller can tell.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace services {

struct AnalyticsParam {
  std::string name;
  std::variant<int, std::string> value;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void custom_event(std::string_view name, const std::vector<AnalyticsParam>& params = {}) = 0;
};

}  // namespace services
