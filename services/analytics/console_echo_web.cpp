/*
 * Prints each analytics line to the browser's console, passing it through "%s" so that percent
 * signs in event text stay literal.
 */
#include <emscripten.h>

#include <string>

#include "services/analytics/console_echo.h"

namespace services {

void echo_to_console(std::string_view analytics_line) {
  const std::string text = "analytics: " + std::string(analytics_line);
  emscripten_log(EM_LOG_CONSOLE, "%s", text.c_str());
}

}  // namespace services
