// The looks the player reads, photographed by the real window and checked by region: a car's glass
// shows what lies behind it, its arches show the tyres, and the street lamps light pools on the road
// at night only.
// PARVELLO_SCREENSHOT_DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/data/vehicle_loader.h"
#include "content/prefabs/city_prefab.h"
#include "content/prefabs/vehicle_prefab.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "tests/support/photograph.h"
#include "tests/support/picture.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::Picture;

float luminance(glm::vec3 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

class Photo : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.provide<engine::Input>(&input);
    engine::WindowSettings ws;
    ws.remember_size = false;
    ws.vsync = false;
    ws.allow_offscreen = true;
    window = engine::Window::open(ws);
    if (!window) GTEST_SKIP() << "no display";
    window->renderer().install(engine);
    physics = std::make_unique<engine::PhysicsWorld>(engine);
    physics->attach();
    const char* keep = std::getenv("PARVELLO_SCREENSHOT_DIR");
    dir = keep ? std::filesystem::path(keep) : scratch.path;
    std::filesystem::create_directories(dir);
  }

  Picture shoot(const std::string& name, const std::function<void(engine::Scene&)>& build) {
    engine.register_scene(name, build);
    engine.load_scene(name);
    const std::filesystem::path file = dir / (name + ".png");
    Picture pic = test_support::photograph(*window, engine, input, file);
    EXPECT_TRUE(pic) << file;
    return pic;
  }
  engine::Camera& camera() { return *engine.active_scene().find("Camera")->get_component<engine::Camera>(); }
  glm::vec3 screen(glm::vec3 world_ws) { return camera().world_to_screen(world_ws, window->renderer().target_size()); }

  engine::Engine engine;
  engine::Input input;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::PhysicsWorld> physics;
  test_support::ScratchDir scratch{"parvello-looks"};
  std::filesystem::path dir;
};

std::shared_ptr<engine::Material> sky(float exposure) {
  auto m = std::make_shared<engine::Material>("Sky", engine::ShaderKind::sky);
  m->set_color("_SkyTint", {0.35f, 0.55f, 0.85f, 1.0f});
  m->set_color("_HorizonColor", {0.8f, 0.85f, 0.9f, 1.0f});
  m->set_float("_Exposure", exposure);
  return m;
}

// The stock patrol car side-on, a magenta wall behind it: through the side windows the wall must
// show, tinted; the bodywork must not; and under the arches the tyres show where the sills are paint.
TEST_F(Photo, CarGlassShowsWhatIsBehindAndTheArchesShowTheTyres) {
  const auto cars = content::load_vehicles(content::default_data_dir());
  ASSERT_TRUE(cars.ok());
  const content::VehicleData& car = cars.value->vehicles[0];
  Picture pic = shoot("car_side", [&](engine::Scene& s) {
    engine::Renderer& r = *engine.get<engine::Renderer>();
    r.settings().sky = sky(1.0f);
    r.settings().ambient_color = {0.45f, 0.47f, 0.5f, 1.0f};
    engine::SceneObject& cam = s.create_object("Camera");
    cam.transform().local_position = {-7.5f, 1.3f, 0.0f};
    cam.transform().look_at({0.0f, 0.9f, 0.0f});
    cam.add_component<engine::Camera>().fov_deg = 45.0f;
    engine::SceneObject& sun = s.create_object("Sun");
    sun.transform().set_local_euler_degrees({50.0f, 60.0f, 0.0f});
    sun.add_component<engine::Light>(engine::LightType::directional);
    auto ground = std::make_shared<engine::Material>("Ground");
    ground->set_color({0.3f, 0.3f, 0.32f, 1.0f});
    s.create_object("Yard").add_component<engine::MeshRenderer>(
        std::make_shared<engine::Mesh>(engine::make_plane(60.0f, 60.0f)), ground, true);
    auto magenta = std::make_shared<engine::Material>("Wall", engine::ShaderKind::unlit);
    magenta->set_color({1.0f, 0.0f, 1.0f, 1.0f});
    engine::SceneObject& wall = s.create_object("Wall");
    wall.transform().local_position = {4.0f, 2.0f, 0.0f};
    wall.add_component<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::make_box({0.2f, 4.0f, 12.0f})),
                                             magenta, true);
    content::build_vehicle_model(s, *cars.value, 0, content::VehicleRole::garage, glm::vec3(0.0f), 0.0f);
  });
  ASSERT_TRUE(pic);

  // Through the rear side window, above the seat backs: the wall, darkened by the tint.
  const float belt_y = 0.32f + car.body_size_m.y;
  const glm::vec3 window_ws{-0.78f, belt_y + car.cabin_height_m * 0.5f, -0.6f};
  const glm::vec3 through = pic.mean(screen(window_ws), 2);
  EXPECT_GT(through.r, through.g + 0.1f) << "magenta through the glass";
  EXPECT_GT(through.b, through.g + 0.1f) << "magenta through the glass";
  EXPECT_LT(through.r, 0.9f) << "the glass is tinted (the wall is full magenta)";
  const glm::vec3 door = pic.mean(screen({-0.95f, 0.32f + car.body_size_m.y * 0.4f, 0.3f}), 2);
  EXPECT_LT(std::abs(door.r - door.g), 0.08f) << "the white door hides the wall";
  EXPECT_GT(luminance(door), 0.45f) << "the white door";

  // Low on the side: the tyre shows under each arch, the sill between them is paint.
  const float low_y = 0.52f;  // between the rim and the top of the tyre
  for (float axle : {-0.5f, 0.5f}) {
    const glm::vec3 arch = pic.mean(screen({-0.95f, low_y, axle * car.wheel_base_m}), 1);
    EXPECT_LT(luminance(arch), 0.25f) << "tyre under the arch at " << axle;
  }
  const glm::vec3 sill = pic.mean(screen({-0.95f, low_y, 0.0f}), 1);
  EXPECT_GT(luminance(sill), 0.4f) << "paint between the wheels";
}

// The city's street lamps: at night the road under a lamp is lit well above the road beyond its
// pool; by day the pool does not show.
TEST_F(Photo, StreetLampsLightPoolsOnTheRoadOnlyAtNight) {
  const auto content_set = content::load_content(content::default_data_dir());
  ASSERT_TRUE(content_set->core_ok);
  glm::vec3 ratios{0.0f};
  for (int night = 0; night < 2; ++night) {
    glm::vec3 pool_ws{0.0f}, beyond_ws{0.0f};
    Picture pic = shoot(night ? "lamp_night" : "lamp_day", [&](engine::Scene& s) {
      engine::Renderer& r = *engine.get<engine::Renderer>();
      r.settings().sky = sky(night ? 0.05f : 1.0f);
      r.settings().ambient_color = night ? glm::vec4(0.08f, 0.09f, 0.14f, 1.0f) : glm::vec4(0.45f, 0.47f, 0.5f, 1.0f);
      engine::SceneObject& sun = s.create_object("Sun");
      sun.transform().set_local_euler_degrees({50.0f, 30.0f, 0.0f});
      auto& light = sun.add_component<engine::Light>(engine::LightType::directional);
      light.color = night ? glm::vec4(0.1f, 0.12f, 0.2f, 1.0f) : glm::vec4(1.0f);
      engine::SceneObject& city = content::build_city(s, *content_set);
      engine::SceneObject* pool = city.find_descendant("LightPool");
      ASSERT_NE(pool, nullptr);
      pool_ws = pool->transform().position();
      const glm::vec3 out = glm::normalize(pool_ws - pool->parent()->transform().position());
      beyond_ws = pool_ws + glm::vec3(-out.z, 0.0f, out.x) * 9.5f;  // along the road, past the pool
      engine::SceneObject& cam = s.create_object("Camera");
      cam.transform().local_position = pool_ws + out * 9.0f + glm::vec3(0.0f, 10.0f, 0.0f);
      cam.transform().look_at((pool_ws + beyond_ws) * 0.5f);
      cam.add_component<engine::Camera>().fov_deg = 60.0f;
    });
    ASSERT_TRUE(pic);
    const float lit = luminance(pic.mean(screen(pool_ws), 3));
    const float dark = luminance(pic.mean(screen(beyond_ws), 3));
    ratios[night] = lit / std::max(dark, 1e-3f);
  }
  EXPECT_GT(ratios[1], 1.8f) << "the pool stands out at night";
  EXPECT_LT(ratios[0], 1.15f) << "no pool by day";
}

}  // namespace
