/*
 * Reports no signals and no hold, leaving focus to SDL's events.
 */
#include "engine/platform/page_signals.h"

namespace engine {

PageSignals poll_page() { return {}; }

bool page_holds_frames() { return false; }

}  // namespace engine
