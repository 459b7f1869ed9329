/*
 * Reports empty signals: `hidden` and `orientation` stay unset, so callers skip them.
 */
#include "engine/platform/page_signals.h"

namespace engine {

PageSignals poll_page() { return {}; }

}  // namespace engine
