#pragma once
// `parvello validate [DATA_DIR]`: checks every data file and prints one line per problem.
#include <string>

namespace app {

// Returns 0 when the data is sound, 1 when any problem was found.
int run_validate_command(const std::string& data_dir);

}  // namespace app
