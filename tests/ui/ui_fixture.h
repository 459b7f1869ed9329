#pragma once
// A headless engine with input and the UI system, stepped like the game's frame loop.
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/font.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_build.h"

namespace testing_ui {

struct UiWorld {
  engine::Engine engine;
  engine::Input input;
  engine::Ui* ui = nullptr;

  // With a font of the test's own (the built-in one, say), else the system's.
  explicit UiWorld(std::unique_ptr<engine::Font> font = nullptr) {
    engine.provide<engine::Input>(&input);
    ui_storage = font ? std::make_unique<engine::Ui>(engine, std::move(font)) : std::make_unique<engine::Ui>(engine);
    ui = ui_storage.get();
  }
  ~UiWorld() { ui_storage.reset(); }

  engine::Scene& scene() { return engine.active_scene(); }
  engine::SceneObject& canvas() {
    if (!canvas_) canvas_ = &engine::make_canvas(scene(), "Canvas").object();
    return *canvas_;
  }
  void frame(float dt = 1.0f / 60.0f) {
    engine.tick(dt);
    input.begin_frame();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  std::unique_ptr<engine::Ui> ui_storage;
  engine::SceneObject* canvas_ = nullptr;
};

}  // namespace testing_ui
