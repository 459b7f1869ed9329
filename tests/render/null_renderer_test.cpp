/*
 * Checks frame planning by counting rather than by looking at pixels: a City scene is built,
 * ticked and rendered through NullRenderer, and the FrameStats that come back are compared with
 * totals worked out by hand. A City has to be adjusted before load(), because loading runs its
 * build(); its materials can still be changed afterwards. The fixture owns the engine and the
 * renderer, and frame() pairs one engine tick with one render. The tests at the end do without the
 * fixture, so that they can install the renderer late, destroy it early or check camera projection
 * alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

namespace {

using namespace engine;

// The meshes and materials are shared with the components built from them, so a test can alter a
// material after load and see the next frame react.
struct City {
  std::shared_ptr<const Mesh> box = std::make_shared<Mesh>(make_box({1, 1, 1}));
  std::shared_ptr<const Mesh> car = std::make_shared<Mesh>(make_box({2, 1, 4}));
  std::shared_ptr<Material> walls[3] = {std::make_shared<Material>("a"), std::make_shared<Material>("b"),
                                        std::make_shared<Material>("c")};
  std::shared_ptr<Material> paint = std::make_shared<Material>("paint");
  std::shared_ptr<Material> sky = std::make_shared<Material>("sky", ShaderKind::sky);
  int boxes = 400;
  int cars = 15;
  bool sun_shadows = true;

  // Runs inside load_scene and dereferences get<Renderer>() directly, so a renderer must already
  // be installed.
  void build(Scene& scene) {
    scene.engine().get<Renderer>()->settings().sky = sky;
    SceneObject& cam = scene.create_object("Camera");
    cam.add_component<Camera>();
    SceneObject& sun = scene.create_object("Sun");
    sun.add_component<Light>(LightType::directional).shadows = sun_shadows;
    SceneObject& city = scene.create_object("City");
    for (int i = 0; i < boxes; ++i) {
      SceneObject& b = city.create_child("Box");
      // Rows of 20, spaced 3 units apart: i = 45 is column 5 of row 2, so x = 15 and z = 6. The
      // default 400 boxes span 0 to 57 on both axes.
      b.transform().local_position = {static_cast<float>(i % 20) * 3.0f, 0.5f, static_cast<float>(i / 20) * 3.0f};
      // The final true makes the renderer static, so the walls get merged; the cars leave it out
      // and are instanced. Of 400 boxes, walls[0] gets 134 and the other two 133 each.
      b.add_component<MeshRenderer>(box, walls[i % 3], true);
    }
    for (int i = 0; i < cars; ++i) {
      SceneObject& c = scene.create_object("Car");
      c.transform().local_position = {static_cast<float>(i) * 4.0f, 0.5f, -5.0f};
      c.add_component<MeshRenderer>(car, paint);
    }
  }
};

class NullRendererTest : public ::testing::Test {
 protected:
  // Installs first because build() needs the renderer. The lambda holds the city by reference, so
  // it must outlive every load of scene 0. Scene numbers follow registration order: 0 is "City", 1
  // is "Empty".
  void load(City& city) {
    renderer.install(engine);
    engine.register_scene("City", [&city](Scene& s) { city.build(s); });
    engine.register_scene("Empty", [](Scene&) {});
    engine.load_scene(0);
  }
  // The result refers to the renderer's latest frame, so copy any number that has to be compared
  // with a later one.
  const FrameStats& frame(const DrawList2D* overlay = nullptr) {
    engine.tick(1.0f / 60.0f);
    renderer.render(engine, engine.interpolation_alpha(), overlay);
    return renderer.last_frame();
  }

  // Declared before the renderer, so it is destroyed after it.
  Engine engine;
  NullRenderer renderer;
};

TEST_F(NullRendererTest, BusyCityStaysUnderAHundredDraws) {
  City city;
  load(city);
  engine.active_scene().find("Camera")->transform().local_position = {28, 10, -60};  // the whole city in view
  const FrameStats& s = frame();
  // The three plain wall colours merge into 1 batch, the cars into 1 instanced batch, each drawn in
  // the shadow and main passes, + sky.
  EXPECT_EQ(s.static_batches, 1);
  EXPECT_EQ(s.instanced_batches, 1);
  EXPECT_EQ(s.shadow_draw_calls, 2);
  // Main pass 2 (walls, cars), shadow pass 2, sky 1.
  EXPECT_EQ(s.draw_calls, 2 + 2 + 1);
  // A box has 12 triangles: 415 boxes in two passes give 9960, and the sky adds 2.
  EXPECT_EQ(s.triangles, 2LL * 12 * (400 + 15) + 2);
  // Just the 15 cars; walls inside a merged batch are not counted here.
  EXPECT_EQ(s.visible_renderers, 15);
  // The walls' shadow depth is kept: the next frame draws only the cars into the shadow map.
  const FrameStats& next = frame();
  EXPECT_EQ(next.shadow_draw_calls, 1);
  // The 400 walls are now drawn once and the 15 cars twice: 12 * 430 + 2 = 5162.
  EXPECT_EQ(next.triangles, 12LL * (400 + 2 * 15) + 2);
}

// Each case moves and turns the camera, then counts the second frame's draws: the first one after a
// move redraws the kept shadow depth.
TEST_F(NullRendererTest, OnlyWhatTheCameraOrTheShadowMapCanShowIsDrawn) {
  struct Case {
    const char* what;
    glm::vec3 position;
    float yaw_deg;
    int main_draws;    // walls and cars in the camera's pass (the sky comes on top)
    int shadow_draws;  // the cars; the walls' depth is kept
  };
  const Case cases[] = {
      {"facing the block and the cars", {30, 2, -10}, 0.0f, 2, 1},
      {"turned away, the cars still under the shadow map", {30, 2, -10}, 180.0f, 1, 1},
      {"far away and turned away", {30, 2, -400}, 180.0f, 0, 0},
  };
  City city;
  load(city);
  Transform& camera = engine.active_scene().find("Camera")->transform();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera.local_position = c.position;
    camera.set_local_euler_degrees({0.0f, c.yaw_deg, 0.0f});
    frame();
    const FrameStats& s = frame();
    EXPECT_EQ(s.shadow_draw_calls, c.shadow_draws);
    // The last 1 is the sky, so the three cases expect 4, 3 and 1 draws; in the far case the sky
    // is all that remains.
    EXPECT_EQ(s.draw_calls, c.main_draws + c.shadow_draws + 1);
  }
}

TEST_F(NullRendererTest, MergedColoursFollowTheirMaterials) {
  City city;
  city.cars = 0;
  load(city);
  EXPECT_EQ(frame().static_batches, 1);
  city.walls[1]->enable_keyword("_EMISSION");  // no longer a plain colour: its walls draw apart
  EXPECT_EQ(frame().static_batches, 2);
  // A planner of its own lets the test read the merged mesh and the rebuild flag, which FrameStats
  // does not give here. It takes the scene from the same renderer.
  FramePlanner planner;
  city.walls[2]->set_color({0.2f, 0.4f, 0.6f, 1.0f});
  planner.plan(renderer, {1280, 720}, nullptr);
  const StaticBatch& merged = planner.static_batches().front();
  // The merged material is white because each wall's colour has moved into the vertex colours. The
  // assertion also confirms that front() is the merged batch and not the one drawn apart.
  ASSERT_EQ(merged.material->color(), glm::vec4(1.0f));
  // A box has 24 vertices, and i % 3 == 2 holds for 133 of the 400 boxes, so 3192 vertices carry
  // this colour.
  EXPECT_EQ(std::count(merged.mesh->colors.begin(), merged.mesh->colors.end(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f)),
            24 * (400 / 3));
  planner.plan(renderer, {1280, 720}, nullptr);
  EXPECT_FALSE(planner.static_rebuilt());
  // A colour baked into vertices cannot change without a new merge, so setting it has to trigger a
  // rebuild, while the unchanged plan above did not.
  city.walls[2]->set_color({1.0f, 0.0f, 0.0f, 1.0f});
  planner.plan(renderer, {1280, 720}, nullptr);
  EXPECT_TRUE(planner.static_rebuilt());
}

TEST_F(NullRendererTest, DeactivatingAStaticObjectRemergesWithoutIt) {
  City city;
  load(city);
  const long long before = frame().triangles;
  SceneObject* box = engine.active_scene().find("City")->child(7);
  box->set_active(false);
  const FrameStats& s = frame();
  // One box fewer saves 12 triangles in each of two passes. The walls' shadow depth must be
  // redrawn here too; if the old depth were kept, the count would drop by all the walls.
  EXPECT_EQ(s.triangles, before - 2 * 12);
  EXPECT_EQ(s.static_batches, 1);
  box->set_active(true);
  EXPECT_EQ(frame().triangles, before);
}

TEST_F(NullRendererTest, DistinctMaterialsOrMeshesSplitInstancedBatches) {
  City city;
  city.boxes = 0;
  load(city);
  Scene& scene = engine.active_scene();
  // A clone is a separate material object, and that alone splits the batch even though nothing on
  // it was changed.
  auto other_paint = city.paint->clone();
  scene.create_object("Police").add_component<MeshRenderer>(city.car, other_paint);
  scene.create_object("Crate").add_component<MeshRenderer>(city.box, city.paint);
  // Three pairs of mesh and material: car with paint, car with the clone, box with paint.
  EXPECT_EQ(frame().instanced_batches, 3);
}

TEST_F(NullRendererTest, SceneUnloadForgetsEverythingAndResetsSettings) {
  City city;
  load(city);
  // Set away from its default so that the reset on unload can be observed.
  renderer.settings().ambient_color = {0, 0, 0, 1};
  frame();
  engine.load_scene(1);
  const FrameStats& s = frame();
  // Without a camera nothing is drawn, not even a sky.
  EXPECT_EQ(s.draw_calls, 0);
  EXPECT_EQ(s.cameras, 0);
  EXPECT_TRUE(renderer.mesh_renderers().empty());
  EXPECT_TRUE(renderer.static_renderers().empty());
  EXPECT_EQ(renderer.settings().sky, nullptr);
  EXPECT_NE(renderer.settings().ambient_color, glm::vec4(0, 0, 0, 1));
}

TEST_F(NullRendererTest, NoShadowPassWithoutAShadowedSunOrWhenDisabled) {
  City city;
  city.sun_shadows = false;
  load(city);
  EXPECT_EQ(frame().shadow_draw_calls, 0);
  engine.active_scene().find("Sun")->get_component<Light>()->shadows = true;
  // One draw for the merged walls and one for the cars.
  EXPECT_EQ(frame().shadow_draw_calls, 2);
  // The renderer's switch wins over the light's own flag, which is still true.
  renderer.set_shadows_enabled(false);
  EXPECT_EQ(frame().shadow_draw_calls, 0);
}

TEST_F(NullRendererTest, OverlayDrawsOncePerTextureRun) {
  City city;
  city.boxes = 0;
  city.cars = 0;
  load(city);
  // Plain colour and one-channel images (font, shapes) share the coverage atlas; colour images
  // draw from their own texture.
  Image2D photo, icon, font{8, 8, 1, std::vector<std::uint8_t>(64), 1},
      shape{4, 4, 1, std::vector<std::uint8_t>(16), 1};
  DrawList2D list;
  // Four runs: photo twice; font, plain, shape, font on the atlas; icon twice; photo again. The
  // last photo cannot join the first run, since that would change the order in which quads
  // overlap.
  const std::vector<const Image2D*> images = {&photo, &photo, &font, nullptr, &shape, &font, &icon, &icon, &photo};
  for (const Image2D* img : images) {
    Quad2D q;
    q.image = img;
    list.quads.push_back(q);
  }
  const FrameStats& s = frame(&list);
  EXPECT_EQ(s.draws_2d, 4);
  EXPECT_EQ(s.quads_2d, 9);
}

TEST_F(NullRendererTest, LayeredCamerasDrawInDepthOrderAndHonourTheirMasks) {
  City city;
  city.boxes = 0;
  load(city);
  Scene& scene = engine.active_scene();
  Camera& overlay_cam = scene.create_object("MapCamera").add_component<Camera>();
  overlay_cam.depth = 5.0f;
  overlay_cam.clear = CameraClear::depth_only;
  overlay_cam.culling_mask = 1u << 3;  // sees nothing of layer 0
  const FrameStats& s = frame();
  EXPECT_EQ(s.cameras, 2);
  // Second camera: no sky (depth only), nothing on its layer, but the sun's shadow pass runs again.
  EXPECT_EQ(s.draw_calls, (1 + 1 + 1) + 0);
  overlay_cam.culling_mask = ~0u;
  // The first camera draws the cars' shadow, the cars and the sky. The second now adds the cars'
  // shadow and the cars but no sky, giving 5.
  EXPECT_EQ(frame().draw_calls, (1 + 1 + 1) + (1 + 1));
}

TEST_F(NullRendererTest, OnlyTheEightNearestLocalLightsAreUsed) {
  City city;
  city.boxes = 0;
  city.cars = 0;
  load(city);
  Scene& scene = engine.active_scene();
  for (int i = 0; i < 12; ++i) {
    SceneObject& o = scene.create_object("Flare");
    o.transform().local_position = {0, 0, static_cast<float>(i)};
    o.add_component<Light>(LightType::point);
  }
  // Twelve point lights are enabled, but the frame counts no more than the limit.
  EXPECT_EQ(frame().local_lights, Light::kMaxLocalLights);
  // All twelve share one name and find() returns a single object, so exactly one light is
  // disabled.
  for (SceneObject* o : std::vector<SceneObject*>{scene.find("Flare")}) o->get_component<Light>()->set_enabled(false);
  engine.tick(1.0f / 60.0f);
  // The renderer's own list is not capped: the sun plus the 11 flares still enabled.
  EXPECT_EQ(renderer.lights().size(), 1u + 11u);
}

// Headless tools and tests run scenes with no renderer at all: mesh renderers, lights and cameras
// live their whole life without one, and a renderer installed later holds only what is enabled
// after it (nothing stale of what was destroyed or disabled before).
TEST(RendererComponents, WorkWithoutARenderer) {
  Engine engine;
  engine.register_scene("S", [](Scene& s) {
    s.create_object("Box").add_component<MeshRenderer>(std::make_shared<Mesh>(make_box({1, 1, 1})),
                                                       std::make_shared<Material>(), true);
    s.create_object("Lamp").add_component<Light>(LightType::point);
    s.create_object("Cam").add_component<Camera>();
  });
  engine.load_scene(0);
  engine.tick(1.0f / 60.0f);
  ASSERT_EQ(engine.get<Renderer>(), nullptr);
  Scene& scene = engine.active_scene();
  scene.find("Box")->destroy();
  SceneObject* lamp = scene.find("Lamp");
  lamp->set_active(false);
  engine.tick(1.0f / 60.0f);
  EXPECT_EQ(scene.find("Box"), nullptr);
  ASSERT_NE(scene.find("Cam"), nullptr);

  NullRenderer renderer;
  renderer.install(engine);
  EXPECT_TRUE(renderer.static_renderers().empty());
  EXPECT_TRUE(renderer.mesh_renderers().empty());
  EXPECT_TRUE(renderer.lights().empty());
  // "Cam" is still alive, but it was enabled before the install, and installing does not collect
  // components that already exist.
  EXPECT_TRUE(renderer.cameras().empty());
  // Enabling is what registers a component, so the lamp appears only now.
  lamp->set_active(true);
  EXPECT_EQ(renderer.lights().size(), 1u);
  renderer.uninstall();
}

TEST(CameraProjection, WorldRightIsScreenRight) {
  Engine engine;
  Camera* camera = nullptr;
  engine.register_scene("S", [&camera](Scene& s) {
    SceneObject& o = s.create_object("Cam");
    o.transform().local_position = {0, 2, -10};
    // Must follow the position, since the direction to the target depends on where the camera
    // stands.
    o.transform().look_at({0, 0, 0});
    camera = &o.add_component<Camera>();
  });
  engine.load_scene(0);
  const glm::ivec2 size{1280, 720};
  const glm::vec3 right = camera->world_to_screen({4, 0, 0}, size);
  const glm::vec3 left = camera->world_to_screen({-4, 0, 0}, size);
  const glm::vec3 up = camera->world_to_screen({0, 3, 0}, size);
  const glm::vec3 centre = camera->world_to_screen({0, 0, 0}, size);
  // 640 is the middle of the 1280 pixel width.
  EXPECT_GT(right.x, 640.0f);
  EXPECT_LT(left.x, 640.0f);
  EXPECT_LT(up.y, centre.y);  // screen y grows downwards
  EXPECT_NEAR(centre.x, 640.0f, 0.5f);
  EXPECT_GT(centre.z, 0.0f);
  // The camera stands at z = -10 and faces +z, so this point lies behind it; a negative z is how
  // the result tells.
  EXPECT_LT(camera->world_to_screen({0, 0, -20}, size).z, 0.0f);  // behind
}

}  // namespace

namespace {

// The inner scope ends the renderer's life while the engine and its scene go on. Its destructor
// has to withdraw it from the engine; otherwise get() would return a dangling pointer, and the
// tick and reload that follow could use it.
TEST(RendererLifetime, ARendererDestroyedFirstLeavesTheEngineWithoutOne) {
  engine::Engine engine;
  engine.register_scene("S", [](engine::Scene& s) {
    s.create_object("Box").add_component<engine::MeshRenderer>(
        std::make_shared<engine::Mesh>(engine::make_box({1, 1, 1})), std::make_shared<engine::Material>());
  });
  {
    engine::NullRenderer renderer;
    renderer.install(engine);
    engine.load_scene(0);
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(engine.get<engine::Renderer>(), &renderer);
  }
  EXPECT_EQ(engine.get<engine::Renderer>(), nullptr);
  engine.tick(1.0f / 60.0f);
  engine.load_scene(0);  // the unload reaches components that were registered with it
  engine.tick(1.0f / 60.0f);
}

}  // namespace
