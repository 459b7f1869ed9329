/*
 * Copies the player's settings into the systems that use them: audio buses, graphics, the
 * on-screen controls, the car's input and the camera. Nothing is remembered here, so each call
 * simply overwrites the target's values with the ones passed in.
 */
#include "game/settings/settings_apply.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "game/settings/graphics_quality.h"
#include "kit/player_input.h"
#include "kit/vehicle_camera.h"

namespace game {

void apply_engine_settings(engine::Engine& engine, const GameSettings& s) {
  if (auto* audio = engine.get<engine::AudioSystem>()) {
    audio->set_bus_volume(engine::AudioBus::music, s.music_volume);
    // The effects slider is everything but the music.
    for (engine::AudioBus bus : {engine::AudioBus::effects, engine::AudioBus::engine, engine::AudioBus::siren,
                                 engine::AudioBus::ui}) {
      audio->set_bus_volume(bus, s.effects_volume);
    }
  }
  // GraphicsQuality passes the shadow switch along with each step it applies, so it has to be told
  // of a change itself; the renderer is set directly only without it.
  if (auto* quality = engine.get<GraphicsQuality>()) {
    quality->set_choice(s.graphics, s.shadows);
  } else if (auto* renderer = engine.get<engine::Renderer>()) {
    renderer->set_shadows_enabled(s.shadows);
  }
}

void apply_control_scheme(const GameSettings& s) { kit::set_control_scheme(s.control_scheme); }

void apply_player_input(kit::PlayerVehicleInput& input, const GameSettings& s) {
  input.bindings = s.bindings;
  input.steering = s.steering;
}

void apply_camera_preset(kit::VehicleCamera& camera, CameraPreset preset, const CameraFraming& chase) {
  // The top preset shares the chase framing and differs only in the view set below.
  const CameraFraming& f = preset == CameraPreset::near ? kNearFraming : chase;
  camera.distance_m = f.distance_m;
  camera.height_m = f.height_m;
  camera.set_view(preset == CameraPreset::top ? kit::CameraView::top : kit::CameraView::chase);
}

}  // namespace game
