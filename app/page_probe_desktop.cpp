#include "app/page_probe.h"

namespace app {

void expose_to_page(Runtime&) {}

}  // namespace app
