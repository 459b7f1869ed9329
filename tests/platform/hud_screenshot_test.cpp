// The game's look in one picture: a lit street with a car under a HUD (two text sizes, a filled
// gauge, a damage bar and a button), drawn by the real window and checked pixel by pixel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_build.h"
#include "tests/support/picture.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace engine;

using test_support::Picture;

void build_street(Scene& s, Renderer& r) {
  auto sky = std::make_shared<Material>("Sky", ShaderKind::sky);
  r.settings().sky = sky;
  SceneObject& cam = s.create_object("Camera");
  cam.transform().local_position = {0, 3, -9};
  cam.transform().look_at({0, 0.5f, 0});
  cam.add_component<Camera>();
  SceneObject& sun = s.create_object("Sun");
  sun.transform().set_local_euler_degrees({50, -30, 0});
  sun.add_component<Light>(LightType::directional).shadows = true;
  auto road = std::make_shared<Material>("Road");
  road->set_color({0.35f, 0.35f, 0.38f, 1});
  // The road receives the car's shadow but casts none itself.
  s.create_object("Road")
      .add_component<MeshRenderer>(std::make_shared<Mesh>(make_plane(40, 40)), road, true)
      .cast_shadows = false;
  auto paint = std::make_shared<Material>("Paint");
  paint->set_color({0.9f, 0.1f, 0.1f, 1});
  Mesh car = make_box({1.8f, 0.7f, 4.0f});
  // The cabin is 0.5 high and centred at 0.6, so its underside is at 0.35, exactly the top of the
  // 0.7 high lower box.
  append(car, make_box({1.5f, 0.5f, 2.0f}), glm::translate(glm::mat4(1.0f), {0, 0.6f, -0.3f}));
  SceneObject& body = s.create_object("Car");
  body.transform().local_position = {1.5f, 0.6f, 0};
  body.add_component<MeshRenderer>(std::make_shared<Mesh>(std::move(car)), paint);
}

// Positions are an anchor in fractions of the canvas, with y growing downwards, and an offset in
// from it: {1, 0} with {-40, 40} is 40 in from the top right corner. The pixel boxes in the test
// repeat these numbers, so change both together.
void build_hud(Scene& s) {
  SceneObject& c = make_canvas(s, "HUD").object();
  make_text(c, "Big", {0.5f, 0}, {600, 80}, {0, 60}, "LEVEL 7", 64);
  make_text(c, "Small", {0.5f, 0}, {600, 40}, {0, 130}, "<size=20>%10</size> COMPLETED", 32);
  Image& gauge = make_image(c, "Gauge", {1, 0}, {160, 160}, {-40, 40}, {0.2f, 0.9f, 0.3f, 1}, ImageShape::circle);
  gauge.fill_method = FillMethod::radial;
  gauge.set_fill_amount(0.65f);
  Image& bar = make_image(c, "Damage", {0, 0}, {300, 24}, {40, 40}, {1, 0.3f, 0.2f, 1}, ImageShape::rounded_rect);
  bar.fill_method = FillMethod::horizontal;
  bar.set_fill_amount(0.4f);
  make_button(c, "Pause", {0, 1}, {200, 80}, {40, -40}, "PAUSE");
}

TEST(HudScreenshot, LitStreetWithCarUnderTheHud) {
  Engine engine;
  Input input;
  engine.provide<Input>(&input);
  WindowSettings ws;
  // A size saved by an earlier run would move everything the pixel checks look for.
  ws.remember_size = false;
  ws.vsync = false;
  ws.allow_offscreen = true;
  std::unique_ptr<Window> window = Window::open(ws);
  if (!window) GTEST_SKIP() << "no display";
  window->renderer().install(engine);
  Ui ui(engine);
  // The scene builder asks the engine for the renderer, so the renderer must be installed before
  // the scene is loaded.
  engine.register_scene("Street", [&](Scene& s) {
    build_street(s, *engine.get<Renderer>());
    build_hud(s);
  });
  engine.load_scene(0);

  const char* keep = std::getenv("PARVELLO_SCREENSHOT_DIR");
  const test_support::ScratchDir scratch("parvello-screens");
  // With the variable set, the picture is written to that folder, where it can be looked at after
  // the run.
  const std::filesystem::path file = (keep ? std::filesystem::path(keep) : scratch.path) / "hud.png";
  // A picture left by an earlier run must not be read as this one's.
  std::filesystem::remove(file);
  for (int frame = 0; frame < 3; ++frame) {
    window->pump_events(engine, input);
    engine.tick(1.0f / 60.0f);
    window->render(engine, engine.interpolation_alpha(), &ui.draw_list());
    // The request goes in after the last frame is drawn and before it is presented; its success
    // can only be asked for after the present.
    if (frame == 2) window->request_screenshot(file);
    window->present();
    input.begin_frame();
  }
  ASSERT_TRUE(window->last_screenshot_ok());
  const Picture pic = test_support::load_png(file);
  ASSERT_TRUE(pic);
  // The boxes below use HUD units as pixels, so the picture must have exactly the window's
  // drawable size.
  ASSERT_EQ(glm::ivec2(pic.w, pic.h), window->size_px());
  const int w = pic.w, h = pic.h;
  auto white = [](glm::vec3 c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
  auto green = [](glm::vec3 c) { return c.g > 0.7f && c.r < 0.4f && c.b < 0.5f; };
  // Compares red with the other channels instead of asking for a fixed brightness, so shaded sides
  // of the car count too.
  auto red = [](glm::vec3 c) { return c.r > 0.4f && c.r > 2.0f * c.g && c.r > 2.0f * c.b; };
  auto blue = [](glm::vec3 c) { return c.b > 0.6f && c.b > 1.5f * c.r; };

  // Big title glyphs, then the smaller line below them.
  const int title = pic.count(w / 2 - 300, 60, w / 2 + 300, 140, white);
  const int subtitle = pic.count(w / 2 - 300, 130, w / 2 + 300, 170, white);
  EXPECT_GT(title, 1000);
  EXPECT_GT(subtitle, 100);
  EXPECT_GT(title, subtitle);
  // The radial gauge is partly filled: green in the top-right box, but not all of the circle.
  const int gauge = pic.count(w - 200, 40, w - 40, 200, green);
  EXPECT_GT(gauge, 4000);
  // A full circle of radius 80 covers about 20100 pixels and 65 % of it about 13070. The limit of
  // 19200 lies between them, so a gauge that ignores its fill amount fails.
  EXPECT_LT(gauge, 160 * 160 * 3 / 4);
  // The damage bar fills 40 % from the left.
  EXPECT_GT(pic.count(40, 40, 150, 64, red), 1000);
  // The bar is 300 wide from x = 40, so 40 % ends at 160 and nothing red may appear from 230 on.
  EXPECT_EQ(pic.count(230, 40, 340, 64, red), 0);
  // Button at the bottom left, with its label.
  EXPECT_GT(pic.count(40, h - 120, 240, h - 40, blue), 8000);
  EXPECT_GT(pic.count(40, h - 120, 240, h - 40, white), 100);
  // The car, to the camera's right, below the HUD.
  EXPECT_GT(pic.count(w / 2, h / 3, w, h - 130, red), 2000);
  // The car spans x 0.6 to 2.4 and the camera looks at x = 0, so none of it reaches the left side.
  // Starting at a third of the height keeps the red damage bar out of both counts.
  EXPECT_EQ(pic.count(0, h / 3, w / 2 - 100, h - 130, red), 0);
}

}  // namespace
