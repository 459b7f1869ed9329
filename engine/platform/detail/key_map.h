#pragma once
// SDL keys and controller inputs to the engine's input names.
#include <SDL.h>

#include <optional>

#include "engine/input/input.h"

namespace engine {

std::optional<Key> key_for_scancode(SDL_Scancode code);
std::optional<PadButton> pad_button_for(SDL_GameControllerButton button);
std::optional<PadAxis> pad_axis_for(SDL_GameControllerAxis axis);

}  // namespace engine
