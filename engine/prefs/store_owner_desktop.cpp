/*
 * Answers false for every path, without looking at the file.
 */
#include "engine/prefs/store_owner.h"

namespace engine {

bool store_owned_elsewhere(const std::filesystem::path&) { return false; }

}  // namespace engine
