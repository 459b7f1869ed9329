#pragma once
// The graphics the player gets. AUTO (the default) starts where this machine was last found to hold
// its frame rate (a CPU rasteriser, never measured, starts low), measures the first seconds of every
// scene that draws 3D and moves along the ladder (engine/render/auto_quality.h); what it finds is
// kept per machine, keyed by the GL renderer's name. A fixed preset is one step of the same ladder.
//
// The app owns it (beside the renderer it drives) and feeds it each frame's work time; a headless
// run never feeds it, so its steps stay put and runs stay reproducible. The settings applier sets
// the player's choice; the settings screen shows label().
#include <string>

#include "engine/core/engine.h"
#include "engine/render/quality_step.h"
#include "game/settings/GameSettings.h"

namespace engine {
class PrefsStore;
class Renderer;
}  // namespace engine

namespace game {

class GraphicsQuality : public engine::System {
 public:
  GraphicsQuality(engine::QualityLadder ladder, engine::Renderer& renderer, engine::PrefsStore& store);
  ~GraphicsQuality() override;
  GraphicsQuality(const GraphicsQuality&) = delete;
  GraphicsQuality& operator=(const GraphicsQuality&) = delete;

  // provide<GraphicsQuality> + add_system (scene loads start a measurement); undone by the destructor.
  void install(engine::Engine& engine);

  void set_choice(GraphicsChoice choice, bool shadows_allowed);
  GraphicsChoice choice() const { return choice_; }
  int step_index() const;
  const engine::QualityStep& step() const;
  float target_fps() const { return auto_.target_fps(); }
  // "AUTO (LOW 55%)" while AUTO picks, else the preset's name.
  std::string label() const;
  // True once AUTO has stopped measuring the current scene (always for a fixed preset).
  bool settled() const { return choice_ != GraphicsChoice::automatic || !auto_.measuring(); }
  const engine::QualityLadder& ladder() const { return ladder_; }

  // One frame's work (events to present) in seconds.
  void frame(float work_s);

  void scene_unloading(engine::Scene& scene) override;

 private:
  void apply();
  void remember();

  engine::QualityLadder ladder_;
  engine::Renderer* renderer_;
  engine::PrefsStore* store_;
  engine::Engine* installed_ = nullptr;
  engine::AutoQuality auto_;
  GraphicsChoice choice_ = GraphicsChoice::automatic;
  bool shadows_allowed_ = true;
};

const char* graphics_choice_label(GraphicsChoice choice);  // "AUTO", "HIGH", "MEDIUM", "LOW"

}  // namespace game
