/*
 * Answers false for every text, empty or not, without looking at it.
 */
#include "engine/platform/share.h"

namespace engine {

bool share_text(const std::string&) { return false; }

}  // namespace engine
