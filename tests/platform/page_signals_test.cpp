#include <gtest/gtest.h>

#include "engine/platform/page_signals.h"

namespace {

// The poses a phone's browser reports (beta, gamma, screen angle) and the gravity the tilt
// scheme must read from them.
TEST(PageSignals, DeviceOrientationBecomesGravityOnTheScreen) {
  struct Case {
    const char* pose;
    engine::DeviceOrientation orientation;
    glm::vec3 gravity;
  };
  const float g = 9.81f;
  const float h = g * 0.70710678f;
  const Case cases[] = {
      {"portrait, upright", {90.0f, 0.0f, 0.0f}, {0.0f, -g, 0.0f}},
      {"flat on a table, face up", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -g}},
      {"landscape (turned left), upright", {0.0f, -90.0f, 90.0f}, {0.0f, -g, 0.0f}},
      {"landscape (turned right), upright", {0.0f, 90.0f, 270.0f}, {0.0f, -g, 0.0f}},
      // Turned left and rolled 45 degrees about the screen's normal: gravity leans to the low edge.
      {"landscape, right edge down", {45.0f, -90.0f, 90.0f}, {h, -h, 0.0f}},
      {"landscape, left edge down", {-45.0f, -90.0f, 90.0f}, {-h, -h, 0.0f}},
  };
  for (const Case& c : cases) {
    const glm::vec3 got = engine::gravity_on_screen(c.orientation);
    EXPECT_NEAR(got.x, c.gravity.x, 1e-3f) << c.pose;
    EXPECT_NEAR(got.y, c.gravity.y, 1e-3f) << c.pose;
    EXPECT_NEAR(got.z, c.gravity.z, 1e-3f) << c.pose;
  }
}

TEST(PageSignals, TheDesktopHasNoPage) {
  const engine::PageSignals signals = engine::poll_page();
  EXPECT_FALSE(signals.hidden.has_value());
  EXPECT_EQ(signals.back_presses, 0);
  EXPECT_FALSE(signals.orientation.has_value());
}

}  // namespace
