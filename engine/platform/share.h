#pragma once
// The platform's own share sheet. In the browser: the Web Share API where the browser has it. True
// when the platform took the text; false where it has no share sheet (the desktop, older browsers).
#include <string>

namespace engine {

bool share_text(const std::string& text);

}  // namespace engine
