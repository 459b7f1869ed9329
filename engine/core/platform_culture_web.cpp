#include "engine/core/platform_culture.h"

namespace engine {

// The browser's own backend (over its Intl API) goes here; until then the built-in cultures serve.
const CultureBackend* platform_culture_backend() { return nullptr; }

}  // namespace engine
