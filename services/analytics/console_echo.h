#pragma once
// Where the platform has a console of its own (the browser's), analytics lines are shown there too;
// elsewhere nothing happens.
#include <string_view>

namespace services {

void echo_to_console(std::string_view analytics_line);

}  // namespace services
