/*
 * Builds one fixed, repeatable city workload for the renderer. CityAssets creates the meshes,
 * materials and overlay quads once; build_city then fills a scene with objects that share them,
 * and drive_cars later moves the cars, which it finds by the tag build_city gave them. The assets
 * must outlive their use by the caller, since the overlay points into the atlas they own. Nothing
 * here is random, so each run gets the same layout.
 */
#include "bench/render/city_scene.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

namespace bench {

using namespace engine;

CityAssets::CityAssets() {
  box = std::make_shared<Mesh>(make_box({1, 1, 1}));
  ground = std::make_shared<Mesh>(make_plane(400, 400, {40, 40}));
  body = std::make_shared<Mesh>(make_box({1.8f, 0.7f, 4.2f}));
  cabin = std::make_shared<Mesh>(make_box({1.6f, 0.55f, 2.0f}));
  wheel = std::make_shared<Mesh>(make_wheel(0.35f, 0.25f));
  bar = std::make_shared<Mesh>(make_box({1.0f, 0.12f, 0.25f}));
  // Buildings pick from these by index modulo 4, so build_city relies on there being at least four
  // walls.
  const glm::vec4 wall_colors[4] = {
      {0.8f, 0.75f, 0.7f, 1}, {0.6f, 0.62f, 0.7f, 1}, {0.7f, 0.5f, 0.4f, 1}, {0.9f, 0.9f, 0.85f, 1}};
  for (const glm::vec4& c : wall_colors) {
    auto m = std::make_shared<Material>("Wall");
    m->set_color(c);
    walls.push_back(m);
  }
  road = std::make_shared<Material>("Road");
  road->set_color({0.3f, 0.3f, 0.32f, 1});
  paint = std::make_shared<Material>("Paint");
  paint->set_color({0.1f, 0.15f, 0.6f, 1});
  glass = std::make_shared<Material>("Glass");
  glass->set_color({0.1f, 0.1f, 0.12f, 1});
  tyre = std::make_shared<Material>("Tyre");
  tyre->set_color({0.05f, 0.05f, 0.05f, 1});
  bar_glow = std::make_shared<Material>("LightBar");
  bar_glow->enable_keyword("_EMISSION");
  bar_glow->set_color("_EmissionColor", {1, 0.1f, 0.1f, 1});
  sky = std::make_shared<Material>("Sky", ShaderKind::sky);

  atlas = std::make_unique<Image2D>();
  atlas->width = 256;
  atlas->height = 256;
  atlas->channels = 1;
  atlas->pixels.resize(256 * 256);
  // Gives runs of 7 zero texels followed by 14 at 255: i = 0..6 gives 0, i = 7..20 gives 255, and
  // i = 21 starts again. As 256 is not a multiple of 21, the stripes shift from row to row.
  for (int i = 0; i < 256 * 256; ++i) atlas->pixels[static_cast<std::size_t>(i)] = ((i / 7) % 3) ? 255 : 0;
  // Panels, gauges and buttons in plain colour; labels as glyph quads from the atlas.
  for (int i = 0; i < 200; ++i) {
    Quad2D q;
    // Quads lie in 8 rows of 25, panel rows and text rows in turn. For i = 30 the row is 1 and the
    // column 5, so it is text with its corner at (260, 100).
    const bool text = (i / 25) % 2 == 1;
    q.min_px = {static_cast<float>(20 + (i % 25) * 48), static_cast<float>(20 + (i / 25) * 80)};
    q.max_px = q.min_px + glm::vec2(text ? 20.0f : 44.0f, text ? 28.0f : 60.0f);
    q.color = text ? glm::vec4(1) : glm::vec4(0.1f, 0.1f, 0.1f, 0.6f);
    // A raw pointer into the atlas, so the atlas must stay alive as long as the list is drawn.
    q.image = text ? atlas.get() : nullptr;
    q.uv_min = {0.1f, 0.1f};
    q.uv_max = {0.2f, 0.2f};
    // Hits i = 0, 50, 100 and 150, the first quad of each panel row, so some quads are not
    // axis-aligned.
    if (i % 50 == 0) q.rotation_rad = 0.3f;
    hud.quads.push_back(q);
  }
}

void build_city(Scene& scene, CityAssets& a) {
  // The engine must already have a Renderer installed, as the result is dereferenced at once.
  // Callers therefore install before they load the scene.
  Renderer& r = *scene.engine().get<Renderer>();
  r.settings().sky = a.sky;
  r.settings().fog.enabled = true;

  SceneObject& cam = scene.create_object("Camera");
  cam.transform().local_position = {0, 12, -40};
  cam.transform().look_at({0, 0, 20});
  cam.add_component<Camera>().far_clip = 500.0f;

  SceneObject& sun = scene.create_object("Sun");
  sun.transform().set_local_euler_degrees({45, 30, 0});
  sun.add_component<Light>(LightType::directional).shadows = true;
  for (int i = 0; i < 4; ++i) {
    SceneObject& lamp = scene.create_object("StreetLight");
    lamp.transform().local_position = {-8.0f + 6.0f * static_cast<float>(i), 4, static_cast<float>(i) * 10.0f};
    Light& l = lamp.add_component<Light>(LightType::point);
    l.color = {1, 0.85f, 0.6f, 1};
    l.range = 15.0f;
  }

  // Flat ground cannot shadow anything: keep it out of the shadow pass.
  scene.create_object("Ground").add_component<MeshRenderer>(a.ground, a.road, true).cast_shadows = false;
  SceneObject& city = scene.create_object("City");
  for (int i = 0; i < 400; ++i) {
    SceneObject& b = city.create_child("Building");
    const int gx = i % 20, gz = i / 20;
    // Heights run from 2 to 12 in a scattered but fixed order. For i = 45, 1665 % 11 is 4, so h is
    // 6 and the centre sits at y = 3, which puts the base on the ground.
    const float h = 2.0f + static_cast<float>((i * 37) % 11);
    b.transform().local_position = {-95.0f + static_cast<float>(gx) * 10.0f, h * 0.5f,
                                    -20.0f + static_cast<float>(gz) * 10.0f};
    b.transform().local_scale = {6, h, 6};
    // Columns 9 and 10 move from x = -5 and 5 to -8 and 8. With 6-wide buildings the gap between
    // them grows from 4 to 10, enough for the three car columns at -3, 0 and 3.
    if (gx == 9 || gx == 10) b.transform().local_position.x += gx == 9 ? -3.0f : 3.0f;  // the main road
    b.add_component<MeshRenderer>(a.box, a.walls[static_cast<std::size_t>(i % 4)], true);
  }
  for (int i = 0; i < 15; ++i) {
    SceneObject& car = scene.create_object("Car");
    car.tag = "Car";
    car.transform().local_position = {static_cast<float>(i % 3) * 3.0f - 3.0f, 0.7f,
                                      static_cast<float>(i / 3) * 12.0f - 20.0f};
    car.add_component<MeshRenderer>(a.body, a.paint);
    SceneObject& cabin = car.create_child("Cabin");
    cabin.transform().local_position = {0, 0.6f, -0.3f};
    cabin.add_component<MeshRenderer>(a.cabin, a.glass);
    for (int w = 0; w < 4; ++w) {
      SceneObject& wheel = car.create_child("Wheel");
      // w % 2 picks the side and w < 2 the end. The wheel centre is at 0.7 - 0.35 = 0.35 above the
      // ground, equal to the wheel's radius, so it just touches.
      wheel.transform().local_position = {w % 2 ? 0.85f : -0.85f, -0.35f, w < 2 ? 1.4f : -1.4f};
      wheel.add_component<MeshRenderer>(a.wheel, a.tyre);
    }
    SceneObject& bar = car.create_child("LightBar");
    bar.transform().local_position = {0, 0.95f, -0.3f};
    bar.add_component<MeshRenderer>(a.bar, a.bar_glow).cast_shadows = false;
  }
}

// Adds a step on each call instead of setting a position, so the path depends on how often it is
// called. With t advancing by 1/60 the cars drift about 6 units forward over half a sine period,
// then come back. Cabin, wheels and light bar follow as children.
void drive_cars(Scene& scene, float t) {
  for (SceneObject* car : scene.find_all_with_tag("Car")) {
    car->transform().local_position.z += 0.05f * std::sin(t);
  }
}

}  // namespace bench
