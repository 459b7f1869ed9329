// Renders a small lit scene into the real window (Xvfb + Mesa's software renderer in CI) and looks at
// the PNG it writes. Skips when no display can be opened.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gles_renderer.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/picture.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace engine;

using Png = test_support::Picture;
using test_support::load_png;

// Test runs may overlap (ctest -j, the Xvfb pass): each process writes a scratch folder of its own
// unless PARVELLO_SCREENSHOT_DIR names one to keep the pictures in.
std::filesystem::path screenshot_dir() {
  if (const char* dir = std::getenv("PARVELLO_SCREENSHOT_DIR")) return dir;
  // Static, so the folder object lives until the process ends and every test in this process gets
  // the same path, although SetUp() calls this function again for each of them.
  static const test_support::ScratchDir scratch("parvello-screens");
  return scratch.path;
}

// Each test gets a new fixture, so a new engine and window. A test calls load() first, which fills
// camera, sky and paint, then changes what it wants to see and calls shoot(), which draws one
// frame and hands back the picture.
class WindowScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSettings ws;
    ws.remember_size = false;
    ws.vsync = false;
    ws.allow_offscreen = true;
    std::string why;
    window = Window::open(ws, &why);
    // GTEST_SKIP returns from SetUp(), so the null window is not dereferenced below, and gtest
    // then leaves out the test body.
    if (!window) GTEST_SKIP() << "no display: " << why;
    // Must come before load(), because build_scene() dereferences what engine.get<Renderer>()
    // returns.
    window->renderer().install(engine);
    out_dir = screenshot_dir();
    std::filesystem::create_directories(out_dir);
  }

  // Ground, a red box "car" to the camera's right, a sun with shadows and a sky.
  void build_scene(Scene& s) {
    Renderer& r = *engine.get<Renderer>();
    sky = std::make_shared<Material>("Sky", ShaderKind::sky);
    sky->set_color("_SkyTint", {0.2f, 0.4f, 0.9f, 1});
    sky->set_color("_HorizonColor", {0.7f, 0.8f, 0.95f, 1});
    sky->set_float("_Exposure", 1.0f);
    // The renderer settings and the fixture share one material, so the night test can lower
    // _Exposure after the scene is built.
    r.settings().sky = sky;
    r.settings().ambient_color = {0.3f, 0.3f, 0.35f, 1};

    SceneObject& cam = s.create_object("Camera");
    // From z -12 the camera looks towards +z, which puts positive x on the right half of the
    // picture. The checks on red pixels depend on this.
    cam.transform().local_position = {0, 4, -12};
    cam.transform().look_at({0, 0.5f, 0});
    camera = &cam.add_component<Camera>();

    SceneObject& sun = s.create_object("Sun");
    sun.transform().set_local_euler_degrees({50, 30, 0});
    Light& light = sun.add_component<Light>(LightType::directional);
    light.color = {1, 0.95f, 0.85f, 1};
    light.shadows = true;

    auto ground_mat = std::make_shared<Material>("Ground");
    ground_mat->set_color({0.45f, 0.5f, 0.45f, 1});
    s.create_object("Ground").add_component<MeshRenderer>(std::make_shared<Mesh>(make_plane(60, 60)), ground_mat, true);

    // Held by the fixture as well as by the car's renderer: a new colour set after load() shows in
    // the next frame without touching the scene object.
    paint = std::make_shared<Material>("Paint");
    paint->set_color({0.9f, 0.1f, 0.1f, 1});
    SceneObject& car = s.create_object("Car");
    car.transform().local_position = car_position;
    car.add_component<MeshRenderer>(std::make_shared<Mesh>(make_box({2, 1.2f, 4})), paint);
  }

  // Advances the engine by one step of 1/60 s, draws it with the optional 2D overlay and reads the
  // written file back. A failed load shows as a false Png, which callers check with ASSERT_TRUE
  // before they read pixels.
  Png shoot(const std::string& name, const DrawList2D* overlay = nullptr) {
    const std::filesystem::path file = out_dir / name;
    // A picture from an earlier shot or run may have the same name (aspect.png is written twice),
    // and without this it could pass for the new one.
    std::filesystem::remove(file);
    engine.tick(1.0f / 60.0f);
    window->render(engine, engine.interpolation_alpha(), overlay);
    // Asked for after drawing and before present(): the checks below expect the file to be
    // finished by the time present() returns.
    window->request_screenshot(file);
    window->present();
    // EXPECT and not ASSERT, since gtest's ASSERT macros need a function that returns void.
    EXPECT_FALSE(window->screenshot_pending());
    EXPECT_TRUE(window->last_screenshot_ok());
    return load_png(file);
  }

  void load() {
    engine.register_scene("Test", [this](Scene& s) { build_scene(s); });
    // Index 0 is the scene registered just above. The builder has run when this returns, and tests
    // use camera and sky straight away.
    engine.load_scene(0);
  }

  Engine engine;
  std::unique_ptr<Window> window;
  std::filesystem::path out_dir;
  std::shared_ptr<Material> sky;
  std::shared_ptr<Material> paint;
  // Points into a component that the scene holds; null until load() has run.
  Camera* camera = nullptr;
  // The height 0.6 is half of the box's 1.2. Tests project this same point to find the car in the
  // picture.
  glm::vec3 car_position{3.5f, 0.6f, 0.0f};
};

// Compares channels with each other, so shading does not matter much: a dim (0.5, 0.2, 0.2) passes
// because 0.5 > 0.4, while a grey (0.5, 0.5, 0.5) fails because 0.5 is not above 1.0.
bool reddish(glm::vec3 c) { return c.r > 0.35f && c.r > 2.0f * c.g && c.r > 2.0f * c.b; }

TEST_F(WindowScreenshot, LitSceneWithSkyGroundAndCarOnTheRight) {
  load();
  const Png png = shoot("lit_scene.png");
  ASSERT_TRUE(png);
  ASSERT_EQ(png.w, window->size_px().x);
  ASSERT_EQ(png.h, window->size_px().y);

  // Row 0 is the top of the picture, so this is the sky just under the upper edge.
  const glm::vec3 top = png.at(png.w / 2, 2);
  EXPECT_GT(top.b, top.r) << "sky at the top";
  EXPECT_GT(top.b, 0.5f);

  // A quarter of the way across and near the bottom edge, clear of the car on the right.
  const glm::vec3 ground = png.at(png.w / 4, png.h - 20);
  EXPECT_GT(ground.g, 0.3f) << "lit ground";
  EXPECT_LT(ground.b, top.b);

  // The car stands to the camera's right: it shows on the right half, where the camera maths says.
  const glm::vec3 expected = camera->world_to_screen(car_position, {png.w, png.h});
  ASSERT_GT(expected.x, png.w / 2.0f);
  EXPECT_TRUE(reddish(png.at(static_cast<int>(expected.x), static_cast<int>(expected.y))));
  // Every fourth pixel in both directions is sampled, so one hit stands for 16 pixels and 100 hits
  // for about 1600. The left half must have none at all.
  int red_left = 0, red_right = 0;
  for (int y = 0; y < png.h; y += 4) {
    for (int x = 0; x < png.w; x += 4) {
      if (reddish(png.at(x, y))) (x < png.w / 2 ? red_left : red_right)++;
    }
  }
  EXPECT_GT(red_right, 100);
  EXPECT_EQ(red_left, 0);
}

TEST_F(WindowScreenshot, NightExposureDarkensTheSkyAndSharedPaintRecolours) {
  load();
  sky->set_float("_Exposure", 0.05f);
  paint->set_color({0.1f, 0.2f, 0.95f, 1});
  const Png png = shoot("night.png");
  ASSERT_TRUE(png);
  const glm::vec3 top = png.at(png.w / 2, 2);
  // The three channels together must stay under 0.15, where the lit scene has more than 0.5 in
  // blue alone.
  EXPECT_LT(top.r + top.g + top.b, 0.15f);
  const glm::vec3 p = camera->world_to_screen(car_position, {png.w, png.h});
  const glm::vec3 car = png.at(static_cast<int>(p.x), static_cast<int>(p.y));
  EXPECT_GT(car.b, 2.0f * car.r);
}

TEST_F(WindowScreenshot, OverlayDrawsOnTopWithClipAndRenderScale) {
  load();
  // Only the 3D scene is drawn smaller; the overlay positions below are still window pixels, as
  // the exact samples show.
  window->renderer().set_render_scale(0.5f);
  DrawList2D list;
  Quad2D green;
  green.min_px = {20, 20};
  green.max_px = {220, 120};
  green.color = {0, 1, 0, 1};
  list.quads.push_back(green);
  Quad2D clipped = green;  // a white quad clipped to its left half
  clipped.min_px = {300, 20};
  clipped.max_px = {500, 120};
  clipped.color = {1, 1, 1, 1};
  // Left, top, right and bottom edges, not a size: the quad spans x 300 to 500 and is cut at 400,
  // so x 350 is white and x 450 is not.
  clipped.clip_px = {300, 0, 400, 1000};
  list.quads.push_back(clipped);
  auto atlas = std::make_unique<Image2D>();
  atlas->width = 2;
  atlas->height = 1;
  atlas->channels = 1;
  atlas->pixels = {255, 0};  // left texel covered, right one empty
  Quad2D glyph;
  glyph.min_px = {600, 20};
  glyph.max_px = {800, 120};
  glyph.color = {1, 1, 0, 1};
  // A plain pointer: atlas has to stay alive until shoot() has drawn the list.
  glyph.image = atlas.get();
  list.quads.push_back(glyph);

  const Png png = shoot("overlay.png", &list);
  ASSERT_TRUE(png);
  // Exact comparison works because 0 and 1 survive storage as 8-bit channels without rounding.
  EXPECT_EQ(png.at(120, 70), glm::vec3(0, 1, 0));
  EXPECT_EQ(png.at(350, 70), glm::vec3(1, 1, 1));
  EXPECT_NE(png.at(450, 70), glm::vec3(1, 1, 1));
  // The two texels meet at x 700. Samples at 610 and 790 lie near the outer ends, well away from
  // any blending between them.
  const glm::vec3 covered = png.at(610, 70);
  EXPECT_GT(covered.r, 0.9f);
  EXPECT_GT(covered.g, 0.9f);
  EXPECT_LT(covered.b, 0.1f);
  EXPECT_NE(png.at(790, 70), covered);
  // The scaled-up scene still shows the car on the right.
  const glm::vec3 p = camera->world_to_screen(car_position, {png.w, png.h});
  EXPECT_TRUE(reddish(png.at(static_cast<int>(p.x), static_cast<int>(p.y))));
  // Three quads, one draw call: a second texture or a state change between quads would raise the
  // count.
  EXPECT_EQ(window->renderer().last_frame().draws_2d, 1);  // plain colour and the glyph share one texture
}

TEST_F(WindowScreenshot, WideAndSquareAspectsKeepTheCarInView) {
  load();
  // Left, top or bottom offset, width and height as fractions of the window: first a wide strip,
  // then a narrower, centred view. Both are centred across, so the window's right half is also the
  // view's right half.
  for (const glm::vec4 viewport : {glm::vec4(0, 0.1f, 1, 0.6f), glm::vec4(0.125f, 0, 0.75f, 1)}) {
    camera->viewport = viewport;
    const Png png = shoot("aspect.png");
    ASSERT_TRUE(png);
    int red = 0;
    for (int y = 0; y < png.h; y += 4) {
      for (int x = png.w / 2; x < png.w; x += 4) red += reddish(png.at(x, y)) ? 1 : 0;
    }
    EXPECT_GT(red, 20) << "viewport " << viewport.z << "x" << viewport.w;
  }
}

// A device lost and made again (a browser giving back a dropped WebGL context): the renderer makes
// every GPU object afresh, including the merged ground whose arrays it dropped after the first
// upload, the kept shadow depth and the overlay's coverage atlas, and the next frame is the same
// picture. The objects of the first device are simply forgotten here, as a lost device's are.
TEST_F(WindowScreenshot, RecreatedDeviceDrawsTheSamePicture) {
  load();
  auto atlas = std::make_unique<Image2D>();
  atlas->width = 2;
  atlas->height = 1;
  atlas->channels = 1;
  atlas->pixels = {255, 0};
  DrawList2D list;
  Quad2D glyph;
  glyph.min_px = {20, 20};
  glyph.max_px = {220, 120};
  glyph.color = {1, 1, 0, 1};
  glyph.image = atlas.get();
  list.quads.push_back(glyph);
  const Png before = shoot("before_device_loss.png", &list);
  ASSERT_TRUE(before);

  std::string why;
  ASSERT_TRUE(static_cast<GlesRenderer&>(window->renderer()).recreate_device(&why)) << why;
  const Png after = shoot("after_device_loss.png", &list);
  ASSERT_TRUE(after);
  ASSERT_EQ(after.w, before.w);
  int differing = 0;
  for (int y = 0; y < before.h; y += 3) {
    for (int x = 0; x < before.w; x += 3) {
      if (glm::length(before.at(x, y) - after.at(x, y)) > 0.05f) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  const glm::vec3 ground = after.at(after.w / 4, after.h - 20);
  EXPECT_GT(ground.g, 0.3f) << "the merged ground is drawn again";
  EXPECT_GT(after.at(30, 70).r, 0.9f) << "the coverage atlas is made again";
}

}  // namespace
