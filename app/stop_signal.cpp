#include "app/stop_signal.h"

#include <atomic>
#include <csignal>

namespace app {
namespace {

// Written only by the handler, which may run on any thread (a background save's included).
std::atomic<int> g_stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch a lock-free atomic");

void on_stop_signal(int signal_number) { g_stop_signal = signal_number; }

}  // namespace

void catch_stop_signals() {
  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);
}

int stop_signal() { return g_stop_signal.load(); }

}  // namespace app
