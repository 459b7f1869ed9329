#pragma once
// The driving aids' on-screen parts, built in code: canvas "DrivingAids" (under the level's own UI,
// never catching a touch) with "SpeedReadout" at the top right, "RaceClock" under it (shown while
// the ghost is raced) and the four-corner indicator "CornerIndicator" at the left; handed to the
// scene's game::PlayerFeatures, which shows them as the settings ask.
namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class CornerIndicator;
struct DrivingAidsView;
}  // namespace game

namespace content {

// Panel "CornerIndicator" under `parent` with the outline and the four markers named
// game::kCornerNames, and its game::CornerIndicator.
game::CornerIndicator& build_corner_indicator(engine::SceneObject& parent);

game::DrivingAidsView build_driving_aids(engine::Scene& scene);

}  // namespace content
