#pragma once
// A headless engine with the test ad backend installed, stepped at a fixed 1/60 s frame.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "services/ads/test_ad_backend.h"

namespace services::testing {

// Records every focus change the engine sends to components.
struct FocusProbe : engine::Component {
  int lost = 0;
  int gained = 0;
  void on_focus(bool has_focus) override { ++(has_focus ? gained : lost); }
};

struct AdWorld {
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit AdWorld(TestAdSettings settings = {}) : ads(eng, settings) {
    ads.install();
    probe = &eng.active_scene().create_object("probe").add_component<FocusProbe>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng.tick(kFrame);
  }
  void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }

  engine::Engine eng;  // declared first: destroyed after the backend, as in the app
  TestAdBackend ads;
  FocusProbe* probe = nullptr;
};

}  // namespace services::testing
