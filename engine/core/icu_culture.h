#pragma once
// The desktop's culture backend over ICU: every culture ICU has data for, with its own grouping,
// separators, digits and general date form. Install it with set_culture_backend() at start-up.
#include "engine/core/culture.h"

namespace engine {

// Stateless; lives as long as the process.
const CultureBackend& icu_culture_backend();

}  // namespace engine
