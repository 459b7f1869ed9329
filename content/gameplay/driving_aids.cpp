/*
 * Builds the canvas with the speed read-out, the race clock and the corner indicator, and returns
 * the pointers for driving them in a game::DrivingAidsView. build_driving_aids makes the canvas
 * first and hangs the widgets under it, calling build_corner_indicator for the left-hand panel.
 * The read-outs start with empty text and the canvas is returned inactive, so whoever holds the
 * view has to fill and show them.
 */
#include "content/gameplay/driving_aids.h"

#include <array>

#include "content/ui/theme.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "game/assists/CornerIndicator.h"
#include "game/assists/PlayerFeatures.h"

namespace content {

namespace {

// The box hangs from the parent's top right corner and its text is right-aligned, so a longer
// string grows to the left and the right edge stays put.
engine::Text& readout(engine::SceneObject& parent, const char* name, glm::vec2 size, glm::vec2 position, float font,
                      bool bold) {
  engine::Text& t = engine::make_text(parent, name, {1.0f, 0.0f}, size, position, "", font);
  t.bold = bold;
  t.h_align = engine::HAlign::right;
  t.raycast_target = false;
  return t;
}

}  // namespace

game::CornerIndicator& build_corner_indicator(engine::SceneObject& parent) {
  engine::UiRect& panel = engine::make_rect(parent, "CornerIndicator", {0.0f, 0.5f}, {120.0f, 180.0f}, {24.0f, 40.0f});
  engine::SceneObject& root = panel.object();
  engine::make_image(root, "Outline", {0.5f, 0.5f}, {70.0f, 130.0f}, {0.0f, 0.0f}, {1, 1, 1, 0.35f},
                     engine::ImageShape::rounded_rect)
      .raycast_target = false;
  engine::make_image(root, "Nose", {0.5f, 0.0f}, {40.0f, 10.0f}, {0.0f, 16.0f}, {1, 1, 1, 0.6f},
                     engine::ImageShape::rounded_rect)
      .raycast_target = false;
  auto& indicator = root.add_component<game::CornerIndicator>();
  const std::array<glm::vec2, 4> anchors = {glm::vec2{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
  const std::array<glm::vec2, 4> offsets = {
      glm::vec2{12.0f, 12.0f}, {-12.0f, 12.0f}, {12.0f, -12.0f}, {-12.0f, -12.0f}};
  // Names, anchors, offsets and markers share one index: top left, top right, bottom left, bottom
  // right. Offsets point inwards, so marker 3 sits 12 left of and 12 above the bottom right
  // corner. Change the order in all four together.
  for (std::size_t i = 0; i < 4; ++i) {
    engine::Image& m = engine::make_image(root, game::kCornerNames[i], anchors[i], {34.0f, 34.0f}, offsets[i],
                                          game::kCornerOutColour, game::corner_shape(false));
    m.raycast_target = false;
    indicator.markers[i] = &m;
  }
  indicator.tick = &root.add_component<engine::AudioSource>();
  indicator.tick->spatial = false;
  indicator.tick->bus = engine::AudioBus::ui;
  // Without an audio system the clip stays unset, and the rest of the indicator is still built.
  if (auto* sound = root.engine().get<engine::AudioSystem>()) indicator.tick->clip = sound->clip("click");
  return indicator;
}

game::DrivingAidsView build_driving_aids(engine::Scene& scene) {
  engine::Canvas& canvas = engine::make_canvas(scene, "DrivingAids", 15);
  canvas.blocks_input = false;
  game::DrivingAidsView view;
  view.canvas = &canvas.object();
  // Under the HUD's round buttons at the top right, clear of the on-screen pedals, on a dark card
  // like the HUD's other read-outs so it reads over bright buildings too.
  engine::Image& card = engine::make_image(canvas.object(), "SpeedCard", {1.0f, 0.0f}, {200.0f, 56.0f},
                                           {-24.0f, 120.0f}, colour::kPanel, engine::ImageShape::rounded_rect);
  card.corner_radius = 28.0f;
  card.raycast_target = false;
  engine::Text& speed =
      engine::make_text(card.object(), "SpeedReadout", {0.5f, 0.5f}, {180.0f, 50.0f}, {0.0f, 0.0f}, "", font::kBody);
  speed.bold = true;
  speed.raycast_target = false;
  view.speed = &speed;
  view.race_clock = &readout(canvas.object(), "RaceClock", {320.0f, 40.0f}, {-30.0f, 186.0f}, 26.0f, false);
  // The clock has its own switch besides the canvas's, so both must be active for it to show.
  view.race_clock->object().set_active(false);
  view.corners = &build_corner_indicator(canvas.object());
  canvas.object().set_active(false);
  return view;
}

}  // namespace content
