/*
 * Makes ICU the desktop's culture backend, so callers get non-null.
 */
#include "engine/core/icu_culture.h"
#include "engine/core/platform_culture.h"

namespace engine {

const CultureBackend* platform_culture_backend() { return &icu_culture_backend(); }

}  // namespace engine
