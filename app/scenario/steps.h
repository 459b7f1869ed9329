#pragma once
// Every module's scenario steps. To add a module's steps: write app/scenario/<module>_steps.cpp
// defining add_<module>_steps, declare it here, call it from add_all_steps (all_steps.cpp), and list
// the file in app/CMakeLists.txt.
#include "app/scenario/scenario.h"

namespace app {

void add_ads_steps(StepRegistry& steps);
void add_core_steps(StepRegistry& steps);
void add_gameplay_steps(StepRegistry& steps);
void add_menu_steps(StepRegistry& steps);
void add_ui_steps(StepRegistry& steps);
void add_all_steps(StepRegistry& steps);

}  // namespace app
