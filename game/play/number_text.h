#pragma once
// The two ways the level's panels show a whole number: grouped ("n0": the culture's group
// separator, no decimals) and plain decimal digits.
#include <string>

namespace game {

std::string grouped(int value);

}  // namespace game
