/*
 * Defines rename and flock for the whole program: both consult one shared State, then forward to
 * the next definition in library order, looked up once through dlsym.
 */
#include "tests/support/fault_calls.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdio>

namespace fault_calls {

State& state() {
  static State s;
  return s;
}

}  // namespace fault_calls

namespace {

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
  fault_calls::State& s = fault_calls::state();
  // The count drops before the real call: with 2, the first rename goes through and the second
  // kills the process, its file still under the old name.
  if (s.kill_at_rename > 0 && --s.kill_at_rename == 0) raise(SIGKILL);
  static const auto real = next<int (*)(const char*, const char*)>("rename");
  return real(from, to);
}

extern "C" int flock(int fd, int operation) noexcept {
  if (const int error = fault_calls::state().flock_errno) {
    errno = error;
    return -1;
  }
  static const auto real = next<int (*)(int, int)>("flock");
  return real(fd, operation);
}
