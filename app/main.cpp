#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  engine::Engine eng(1);
  engine::log_info("the menu does not exist yet: nothing to play");
  return 0;
}
