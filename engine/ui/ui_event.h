#pragma once
// A list of callbacks a UI control calls when something happens (a click, a new slider value).
// Scene code adds listeners; a control may carry several (the menu adds one to each level button).
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
 public:
  void add(std::function<void(Args...)> listener) { listeners_.push_back(std::move(listener)); }
  void clear() { listeners_.clear(); }
  bool empty() const { return listeners_.empty(); }
  void operator()(Args... args) const {
    // A listener may add listeners (or destroy the control): iterate over a copy.
    auto copy = listeners_;
    for (auto& l : copy) {
      if (l) l(args...);
    }
  }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace engine
