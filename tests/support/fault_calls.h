#pragma once
// Stand-ins for two C library calls, linked into a test program in place of the real ones (the
// program's own definition wins over the C library's, also for calls made inside the standard
// library): rename can kill the process at its Nth call, the moment a power cut or a kill lands
// between two steps of a file chore, and flock can fail with a chosen error, as on a network file
// system without a lock daemon. Both pass through to the real calls until a test asks otherwise.
namespace fault_calls {

struct State {
  int kill_at_rename = 0;  // 1: the first rename from now on; 0: never
  int flock_errno = 0;     // 0: the real flock
};

State& state();

}  // namespace fault_calls
