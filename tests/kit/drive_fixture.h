#pragma once
// A flat test track with one police sedan, stepped headless at the fixed rate.
#include <functional>

#include "kit/vehicle_builder.h"
#include "kit/vehicle_controller.h"
#include "tests/physics/physics_fixture.h"

namespace test {

struct DriveFixture : PhysicsFixture {
  DriveFixture() { ground(); }
  kit::VehicleController& car(glm::vec3 position = {0, 0.6f, 0}, float yaw_deg = 0.0f,
                              kit::VehicleSettings settings = {}) {
    kit::VehicleController& c = kit::build_vehicle(scene(), settings, "Police", position, yaw_deg);
    c.start_engine();
    return c;
  }
  // Steps with controls written before every physics step; stops early when done() says so.
  int drive(kit::VehicleController& c, int max_frames, const std::function<kit::VehicleControls(int)>& script,
            const std::function<bool()>& done = nullptr) {
    for (int i = 0; i < max_frames; ++i) {
      c.controls = script(i);
      step(1);
      if (done && done()) return i + 1;
    }
    return max_frames;
  }
  void settle(kit::VehicleController& c) {
    drive(c, 60, [](int) { return kit::VehicleControls{}; });
  }
};

}  // namespace test
