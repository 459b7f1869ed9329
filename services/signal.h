#pragma once
// A list of callbacks an SDK object raises its events through. Emitting is safe when a handler
// destroys the object that owns the signal (the façade replaces an ad from inside the ad's own
// "closed" event): the remaining handlers of that emission are then skipped.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace services {

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  void connect(Handler handler) { handlers_.push_back(std::move(handler)); }
  void clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  std::size_t size() const { return handlers_.size(); }

  template <class... CallArgs>
  void emit(CallArgs&&... args) {
    std::weak_ptr<char> alive = alive_;
    std::vector<Handler> handlers = handlers_;
    for (Handler& h : handlers) {
      if (alive.expired()) return;
      h(args...);
    }
  }

 private:
  std::vector<Handler> handlers_;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace services
