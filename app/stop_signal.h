#pragma once
// SIGINT and SIGTERM end every run cleanly: the runtime stops stepping at the next frame, whatever
// drives it (the frame loop, a scenario, the autopilot), and the store is flushed on the way out.
namespace app {

// Installs the handlers (once, in main).
void catch_stop_signals();
// The signal that asked the run to end, or 0.
int stop_signal();

}  // namespace app
