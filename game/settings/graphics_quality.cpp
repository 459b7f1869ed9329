/*
 * Turns the player's graphics choice into one step of the quality ladder and puts that step on the
 * renderer. A fixed preset maps straight to a ladder index, while AUTO takes its index from auto_,
 * which frame() feeds with work times. When auto_ reports a change, the new step is applied,
 * stored under the renderer's device name and logged, and the next construction starts from it.
 * install() connects the object to the engine, so that scene changes restart the measurement and
 * frame() can lower the frame rate target.
 */
#include "game/settings/graphics_quality.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderer.h"
#include "game/progress/pref_keys.h"

namespace game {

namespace {

// Starts from the ladder's own step and target rate, then lets a stored result replace them. All
// three numbers must parse: "3 1 30" gives step 3, ceiling 1 and 30 fps, while "3 1" leaves the
// defaults whole.
engine::AutoQualityState found_state(const engine::QualityLadder& ladder, const engine::Renderer& renderer,
                                     const engine::PrefsStore& store) {
  engine::AutoQualityState start;
  start.step = engine::is_software_renderer(renderer.device_name()) ? ladder.software_start_step : ladder.start_step;
  start.fps = ladder.tuning.target_fps;
  const std::string found = store.get_string(pref_keys::graphics_found(renderer.device_name()));
  int step = 0, ceiling = 0;
  float fps = 0.0f;
  if (std::sscanf(found.c_str(), "%d %d %f", &step, &ceiling, &fps) == 3) {
    start.step = step;
    start.ceiling = ceiling;
    start.fps = fps;
  }
  return start;  // AutoQuality clamps whatever a tampered store holds
}

}  // namespace

const char* graphics_choice_label(GraphicsChoice choice) {
  switch (choice) {
    case GraphicsChoice::automatic: return "AUTO";
    case GraphicsChoice::high: return "HIGH";
    case GraphicsChoice::medium: return "MEDIUM";
    case GraphicsChoice::low: return "LOW";
    case GraphicsChoice::count: break;
  }
  return "AUTO";
}

GraphicsQuality::GraphicsQuality(engine::QualityLadder ladder, engine::Renderer& renderer, engine::PrefsStore& store)
    : ladder_(std::move(ladder)),
      renderer_(&renderer),
      store_(&store),
      auto_(ladder_.tuning, static_cast<int>(ladder_.steps.size()), found_state(ladder_, renderer, store)) {
  // step() indexes this list, so an empty ladder gets one default step; the last index is then 0
  // and the clamps in step_index() have a valid range.
  if (ladder_.steps.empty()) ladder_.steps.emplace_back();
  auto_.scene_started();
  apply();
}

GraphicsQuality::~GraphicsQuality() {
  if (!installed_) return;
  installed_->remove_system(this);
  // The slot is cleared only while it still points here, so an object provided later by someone
  // else stays in place.
  if (installed_->get<GraphicsQuality>() == this) installed_->provide<GraphicsQuality>(nullptr);
}

void GraphicsQuality::install(engine::Engine& engine) {
  engine.provide<GraphicsQuality>(this);
  engine.add_system(this);
  installed_ = &engine;
}

void GraphicsQuality::set_choice(GraphicsChoice choice, bool shadows_allowed) {
  choice_ = choice;
  shadows_allowed_ = shadows_allowed;
  apply();
}

int GraphicsQuality::step_index() const {
  // Preset indices are held inside the ladder: with three steps, an index of 5 lands on step 2.
  const int last = static_cast<int>(ladder_.steps.size()) - 1;
  switch (choice_) {
    case GraphicsChoice::high: return std::clamp(ladder_.high, 0, last);
    case GraphicsChoice::medium: return std::clamp(ladder_.medium, 0, last);
    case GraphicsChoice::low: return std::clamp(ladder_.low, 0, last);
    case GraphicsChoice::automatic:
    case GraphicsChoice::count: break;
  }
  return std::clamp(auto_.step(), 0, last);
}

const engine::QualityStep& GraphicsQuality::step() const {
  return ladder_.steps[static_cast<std::size_t>(step_index())];
}

std::string GraphicsQuality::label() const {
  if (choice_ != GraphicsChoice::automatic) return graphics_choice_label(choice_);
  return "AUTO (" + step().label + ")";
}

void GraphicsQuality::frame(float work_s) {
  if (choice_ != GraphicsChoice::automatic) return;
  // Fallen back: frames paced evenly at the lower rate rather than a stutter between the two.
  const int fps = static_cast<int>(auto_.target_fps() + 0.5f);
  // Only lowers the target, so a rate already below AUTO's stays. It comes before the camera check
  // and therefore also holds on frames without a 3D scene.
  if (installed_ && fps < installed_->time().target_frame_rate) installed_->time().target_frame_rate = fps;
  // Only frames that draw the 3D scene say anything about the steps (a splash or a loading screen
  // costs the same at every step).
  if (renderer_->last_frame().cameras == 0) return;
  if (auto_.frame(work_s)) {
    apply();
    remember();
    char fps[16];
    std::snprintf(fps, sizeof fps, "%g", static_cast<double>(auto_.target_fps()));
    engine::log_info("graphics: AUTO now at " + step().label + " for " + fps + " fps");
  }
}

// The choice is not checked, so auto_ follows scene changes even while a fixed preset is in use.
void GraphicsQuality::scene_unloading(engine::Scene& /*scene*/) { auto_.scene_started(); }

void GraphicsQuality::apply() { engine::apply_quality_step(*renderer_, step(), shadows_allowed_); }

// Writes step, ceiling and rate in the order found_state() reads them, so the two formats must
// change together.
void GraphicsQuality::remember() {
  const engine::AutoQualityState& s = auto_.state();
  char text[48];
  std::snprintf(text, sizeof text, "%d %d %g", s.step, s.ceiling, static_cast<double>(s.fps));
  store_->set_string(pref_keys::graphics_found(renderer_->device_name()), text);
}

}  // namespace game
