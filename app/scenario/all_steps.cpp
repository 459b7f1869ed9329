/*
 * Fills one registry by calling the step groups' add functions in turn.
 */
#include "app/scenario/steps.h"

namespace app {

void add_all_steps(StepRegistry& steps) {
  add_ads_steps(steps);
  add_core_steps(steps);
  add_gameplay_steps(steps);
  add_menu_steps(steps);
  add_ui_steps(steps);
}

}  // namespace app
