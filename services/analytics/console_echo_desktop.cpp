/*
 * Desktop version of echo_to_console(), which drops the line without output.
 */
#include "services/analytics/console_echo.h"

namespace services {

void echo_to_console(std::string_view) {}

}  // namespace services
