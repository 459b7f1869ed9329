#include "app/runtime.h"

namespace app {

Runtime::Runtime(const Options& options) : options_(options), engine_(/*seed=*/20261222) {
  engine_.provide<engine::Input>(&input_);
}

Runtime::~Runtime() = default;

void Runtime::step(float real_delta_seconds) {
  engine_.tick(real_delta_seconds);
  input_.begin_frame();
}

}  // namespace app
