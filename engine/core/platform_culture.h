#pragma once
// The platform's culture backend: ICU on the desktop (engine/core/icu_culture.h); nullptr where the
// platform has none of its own yet, which leaves the built-in cultures.
#include "engine/core/culture.h"

namespace engine {

const CultureBackend* platform_culture_backend();

}  // namespace engine
