// The day/night drift, the headlights and the siren switch.
#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "game/play/GameManager.h"
#include "game/play/gyro.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"
#include "game/vehicle/VehicleBody.h"

namespace game {

namespace {

// Steps towards the target without overshooting and returns the target itself once it is within
// reach: from 0.12 towards 0.05 with a step of 0.1 gives 0.05. The cycles depend on that exact
// landing for their end tests.
float move_towards(float value, float target, float max_step) {
  if (std::abs(target - value) <= max_step) return target;
  return value + (target > value ? max_step : -max_step);
}

}  // namespace

// Jumps straight to the chosen state without starting either cycle. A cycle already running reads
// isDay on each pass, so this also decides whether its loop goes on.
void GameManager::SetDaytime(bool day) {
  isDay = day;
  apply_lighting(day);
}

// Holds for 45 seconds, fades to night a little each frame, then hands over to DayCycle, which
// holds for another 45. If isDay is already false after the wait, the fade is skipped.
engine::Sequence GameManager::NightCycle() {
  co_await engine::wait_seconds(45.0f);
  while (isDay) {
    // The share of the fade done this frame; max(1, speed) prevents a division by zero. With speed
    // 5 and a 0.02 s frame the weight is 0.004 and the exposure step 0.001, so going from 1.0 to
    // 0.05 takes 950 frames, or 19 seconds.
    const float weight =
        std::clamp(engine().time().delta / static_cast<float>(std::max(1, lighting.speed)), 0.0f, 1.0f);
    // Each mix covers a fraction of what is left, so the colour nears its target without quite
    // arriving. In the example above about 2% of the difference remains when the exposure ends the
    // loop.
    if (directionalLight) directionalLight->color = glm::mix(directionalLight->color, lighting.lightColorNight, weight);
    if (auto* renderer = engine().get<engine::Renderer>()) {
      auto& ambient = renderer->settings().ambient_color;
      ambient = glm::mix(ambient, lighting.SkyColorNight, weight);
    }
    // Without a sky material this starting value already meets the end test, so the loop finishes
    // after one pass.
    float exposure = 0.05f;
    if (skyBox) {
      exposure = move_towards(skyBox->get_float("_Exposure", 1.0f), 0.05f, weight * 0.5f * 0.5f);
      skyBox->set_float("_Exposure", exposure);
    }
    if (exposure <= 0.05f) isDay = false;
    co_await engine::next_frame();
  }
  start_sequence(DayCycle());
}

engine::Sequence GameManager::DayCycle() {
  co_await engine::wait_seconds(45.0f);
  while (!isDay) {
    const float weight =
        std::clamp(engine().time().delta / static_cast<float>(std::max(1, lighting.speed)), 0.0f, 1.0f);
    if (directionalLight) directionalLight->color = glm::mix(directionalLight->color, lighting.lightColorDay, weight);
    if (auto* renderer = engine().get<engine::Renderer>()) {
      auto& ambient = renderer->settings().ambient_color;
      ambient = glm::mix(ambient, lighting.SkyColorDay, weight);
    }
    float exposure = 1.0f;
    if (skyBox) {
      exposure = move_towards(skyBox->get_float("_Exposure", 0.05f), 1.0f, weight * 0.25f);
      skyBox->set_float("_Exposure", exposure);
    }
    if (exposure >= 1.0f) isDay = true;
    co_await engine::next_frame();
  }
  start_sequence(NightCycle());
}

void GameManager::HeadLights() {
  // The switch flips even when the car or its lights are missing, so isLight records the request
  // and not what is visible.
  isLight = !isLight;
  VehicleBody* body = _vehicles ? _vehicles->get_component<VehicleBody>() : nullptr;
  if (body && body->HeadLights) body->HeadLights->set_active(isLight);
}

void GameManager::Siren() {
  gyro* bar = SirenScript.get();
  if (!bar) return;
  bar->isSiren = !bar->isSiren;
  start_sequence(bar->Siren());
  show_siren_state(SirenImage.get(), bar->isSiren);
  // The preference is stored inverted: 0 means the siren is on and 1 means it is off. Code reading
  // the key must use the same sense.
  SaveData::store().set_int(pref_keys::siren, bar->isSiren ? 0 : 1);
}

}  // namespace game
