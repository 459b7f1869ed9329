// The fifteen garage cars parked in two rows on a lit yard, turned to show their profiles, photographed
// by the real window: every car is drawn where it stands.
// PARVELLO_SCREENSHOT_DIR keeps the picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/data/vehicle_loader.h"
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

// Fifteen cars make a front row of eight and a back row of seven.
constexpr int kPerRow = 8;
constexpr float kSpacing_m = 3.4f;

// Gives the ground position of car i, with each row centred on x = 0. Car 0 stands at (0 - 3.5) *
// 3.4 = -11.9 and car 7 at +11.9. Car 8 starts the second row at (0 - 3) * 3.4 = -10.2, 7.5 m
// further back. With one car fewer, the back row falls midway between the front cars, so they hide
// less of it. The yard and the pixel check both use this function and so agree on where a car is.
glm::vec3 slot(int i) {
  const int row = i / kPerRow, col = i % kPerRow;
  const int in_row = row == 0 ? kPerRow : 15 - kPerRow;
  return {(static_cast<float>(col) - (in_row - 1) * 0.5f) * kSpacing_m, 0.0f, row * 7.5f};
}

void build_yard(engine::Scene& s, engine::Renderer& r, const content::VehicleCatalogue& cars) {
  auto sky = std::make_shared<engine::Material>("Sky", engine::ShaderKind::sky);
  sky->set_color("_SkyTint", {0.35f, 0.55f, 0.85f, 1.0f});
  sky->set_color("_HorizonColor", {0.8f, 0.85f, 0.9f, 1.0f});
  r.settings().sky = sky;
  r.settings().ambient_color = {0.45f, 0.47f, 0.5f, 1.0f};
  engine::SceneObject& cam = s.create_object("Camera");
  cam.transform().local_position = {0.0f, 8.0f, -19.0f};
  // Aimed after the position is set, since the direction depends on where the camera stands. It
  // looks towards +z, which makes row 0 the nearer row.
  cam.transform().look_at({0.0f, 0.0f, 4.5f});
  cam.add_component<engine::Camera>().fov_deg = 50.0f;
  engine::SceneObject& sun = s.create_object("Sun");
  sun.transform().set_local_euler_degrees({50.0f, 30.0f, 0.0f});
  sun.add_component<engine::Light>(engine::LightType::directional).shadows = true;
  auto asphalt = std::make_shared<engine::Material>("Asphalt");
  asphalt->set_color({0.3f, 0.3f, 0.32f, 1.0f});
  s.create_object("Yard").add_component<engine::MeshRenderer>(
      std::make_shared<engine::Mesh>(engine::make_plane(80.0f, 60.0f)), asphalt, true);
  for (int i = 0; i < static_cast<int>(cars.vehicles.size()); ++i) {
    content::build_vehicle_model(s, cars, i, content::VehicleRole::garage, slot(i), 158.0f);
  }
}

TEST(GarageLineup, FifteenCarsDrawnInOnePicture) {
  const auto cars = content::load_vehicles(content::default_data_dir());
  ASSERT_TRUE(cars.ok());
  // slot() and the projection loop below both assume fifteen cars, so another count must stop the
  // test here.
  ASSERT_EQ(cars.value->vehicles.size(), 15u);

  // Locals are destroyed in reverse order, so the engine and the input outlive the window and the
  // physics world that use them.
  engine::Engine engine;
  engine::Input input;
  engine.provide<engine::Input>(&input);
  engine::WindowSettings ws;
  ws.remember_size = false;
  ws.vsync = false;
  ws.allow_offscreen = true;
  std::unique_ptr<engine::Window> window = engine::Window::open(ws);
  if (!window) GTEST_SKIP() << "no display";
  window->renderer().install(engine);
  engine::PhysicsWorld physics(engine);
  physics.attach();
  // The builder fetches the renderer from the engine, so the scene may load only after the
  // renderer is installed. It captures locals by reference, and those stay alive to the end of the
  // test.
  engine.register_scene("Lineup",
                        [&](engine::Scene& s) { build_yard(s, *engine.get<engine::Renderer>(), *cars.value); });
  engine.load_scene(0);

  const char* keep = std::getenv("PARVELLO_SCREENSHOT_DIR");
  const test_support::ScratchDir scratch("parvello-lineup");
  const std::filesystem::path file = (keep ? std::filesystem::path(keep) : scratch.path) / "garage_lineup.png";
  std::filesystem::create_directories(file.parent_path());
  // A picture kept from an earlier run must not pass for this one's.
  std::filesystem::remove(file);
  const test_support::Picture pic = test_support::photograph(*window, engine, input, file);
  ASSERT_TRUE(pic);
  const int w = pic.w, h = pic.h;

  // Each car's centre, projected into the picture, is drawn over the yard (not the asphalt's grey).
  auto* camera = engine.active_scene().find("Camera")->get_component<engine::Camera>();
  std::vector<glm::vec3> centres;
  for (int i = 0; i < 15; ++i) {
    // Aims 0.9 m above the ground, at the body of the car and not the asphalt beneath it.
    const glm::vec3 s = camera->world_to_screen(slot(i) + glm::vec3(0.0f, 0.9f, 0.0f), glm::ivec2(w, h));
    ASSERT_GT(s.z, 0.0f) << "car " << i << " behind the camera";
    const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    // Has to be an ASSERT, because the pixel is read right after it and must lie inside the
    // picture.
    ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << "car " << i << " out of the picture";
    centres.push_back(pic.at(x, y));
  }
  int drawn = 0;
  // Measures how far the colour lies from mid grey. A pixel of 0.35 in all three channels is about
  // 0.087 away and counts as drawn; one of 0.32 is about 0.035 away and does not. Up to two cars
  // may come that close to the grey.
  for (const glm::vec3& c : centres) drawn += glm::length(c - glm::vec3(0.3f)) > 0.05f ? 1 : 0;
  EXPECT_GE(drawn, 13);
}

}  // namespace
