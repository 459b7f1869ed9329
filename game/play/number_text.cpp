/*
 * Asks for the current culture on each call, caching nothing.
 */
#include "game/play/number_text.h"

#include "engine/core/culture.h"

namespace game {

std::string grouped(int value) { return engine::current_culture().format_grouped(value); }

}  // namespace game
