#pragma once
// The autopilot run: plays one level of the real gameplay scene with nobody at the controls. It
// closes the briefing, waits for the opening to hand over, switches the car's player input off and
// drives the level's chain (the route points of the level data, then each element's approach),
// parks in every spot until the gauge fills, closes any full-screen ad like a player would, and
// reports what happened: each element reached or parked with its time, every collision, and the
// level's outcome as the game scored it (complete panel, stars, coins paid, records written).
//
// Runs on the runtime's fixed frame time, so a headless run is the same every time. The gameplay
// scene "GamePlay" is registered from the game data when the runtime has not registered it.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "content/data/level_data.h"

namespace app {

class Runtime;

// When a watcher is called: the level is set up and its briefing shows; each frame of the opening
// (the intro flight or the countdown); the opening has handed the car over; before each frame of
// the drive.
enum class AutopilotMoment { spawn, opening, handed_over, driving };

struct AutopilotOptions {
  float max_seconds = 300.0f;  // simulated seconds of driving before the run gives up
  int max_bay_retries = 3;     // out-and-back shuffles per spot before the run gives up
  // When set, a line-based log for plotting a run: the static boxes near the level ("box"), each
  // plan ("leg"), the car twice a second ("car") and every impact ("hit").
  std::ostream* trace = nullptr;
  // With a window: a PNG of the view this many seconds into the drive (empty: none).
  std::string screenshot;
  float screenshot_after_s = 1.0f;
  // Looks at the running scene at each moment (tests: where the camera is).
  std::function<void(AutopilotMoment, float clock_s)> watch;
};

struct ElementReport {
  std::string name;
  content::ElementKind kind = content::ElementKind::checkpoint;
  float shown_s = -1.0f;   // became the current target (seconds since the car was handed over)
  float parked_s = -1.0f;  // park spot: all four corners first inside
  float done_s = -1.0f;    // passed, or the gauge filled
  int retries = 0;
};

struct CollisionReport {
  float at_s = 0.0f;
  std::string other;
  float speed_ms = 0.0f;  // relative speed of the impact
};

struct AutopilotResult {
  int level = 0;
  std::vector<ElementReport> elements;
  std::vector<CollisionReport> collisions;
  float drive_s = 0.0f;  // from the hand-over to the outcome
  std::string failure;   // why the run stopped short; empty when the chain was driven to its end
  // The outcome as the gameplay scene decided it.
  bool completed = false;  // "LEVEL COMPLETE" and the complete panel
  bool failed = false;     // the fail panel
  int stars = 0;           // GameManager::totalStars at the outcome
  int coins_before = 0;
  int coins_after = 0;
  int level_star_record = 0;  // "levelStar<n>" after the run
  int levels_unlocked = 0;    // SaveData::level() after the run
  int ads_closed = 0;

  bool chain_done() const;
  bool won() const { return completed && !failed; }
};

// Plays `level` and writes a readable account to `report`. The runtime must not have loaded a
// scene yet (or be between scenes); SaveData's progress is read and written like a real run.
AutopilotResult run_autopilot(Runtime& runtime, int level, std::ostream& report, const AutopilotOptions& options = {});

// `parvello --headless --autopilot --level N`: the run above; 0 when the level was won with no
// collision, 1 otherwise. --vehicle I drives garage car I; with a window, --screenshot FILE --after
// SECONDS takes the picture that many seconds into the drive.
int run_autopilot_command(Runtime& runtime, int level, std::ostream& out);

}  // namespace app
