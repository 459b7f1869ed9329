#include "engine/platform/window.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;
#else
#include <SDL.h>
#endif

namespace engine {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// Started directly rather than through SDL, whose opener reports success even when the exec of
// xdg-open fails; posix_spawnp returns that failure.
bool open_url(const std::string& url) {
  if (url.empty()) return false;
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open may wait for the browser: reaped off the main thread.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  }).detach();
  return true;
}
#else
bool open_url(const std::string& url) {
  if (url.empty()) return false;
  return SDL_OpenURL(url.c_str()) == 0;
}
#endif

}  // namespace engine
