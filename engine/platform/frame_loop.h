#pragma once
// The frame loop of a windowed run, on the platform's terms:
//   engine::run_frame_loop([state] { return state->step(); }, [state] { return state->fps(); });
// `frame` runs once per displayed frame until it returns false. On the desktop the call returns
// then, and where vsync does not hold the loop (virtual displays, some drivers) it waits out
// `target_frame_rate`'s frame time so it does not spin a core. In the browser the page's animation
// frames drive `frame` and the call never returns to its caller, whose locals are abandoned: `frame`
// must own (or share) everything it uses.
#include <functional>

namespace engine {

void run_frame_loop(std::function<bool()> frame, std::function<int()> target_frame_rate);

// Whether the app may end its own run (a desktop window may; a page lives until its tab is closed).
bool app_may_quit();

}  // namespace engine
