/*
 * Plays one level in the gameplay scene by itself and turns what happened into a result and a text
 * report. A short-lived object carries the run through fixed stages: load and check the level, get
 * past the briefing and opening, drive the chain, wait for the outcome, read it, print it. Each
 * stage relies on pointers the earlier ones filled in, so their order matters. While driving, the
 * game's own chain index says which element is current; a change of index triggers a new plan,
 * which a driver component on the car follows. The first failure reason is kept, and the report is
 * printed even after an early stop.
 */
#include "app/autopilot.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>

#include "app/autopilot_driver.h"
#include "app/autopilot_plan.h"
#include "app/runtime.h"
#include "content/gameplay/gameplay_scene.h"
#include "content/prefabs/city_prefab.h"
#include "engine/core/contact.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/window.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_find.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/GameManager.h"
#include "game/play/tutorial.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"
#include "game/progress/save_notice.h"
#include "game/vehicle/VehicleBody.h"
#include "kit/player_input.h"
#include "kit/vehicle_controller.h"
#include "services/ads/test_ad_backend.h"
#include "services/desktop_services.h"

namespace app {

namespace {

// Cruise speeds handed to the planner: 8 m/s is 28.8 km/h and 17 m/s is 61.2 km/h. plan_current()
// picks between them by the level data's isAI flag.
constexpr float kNormalCruise_ms = 8.0f;
constexpr float kRaceCruise_ms = 17.0f;
constexpr float kStuckGiveUp_s = 6.0f;
constexpr float kSettle_s = 0.6f;        // a stopped car waits this long for its corners to register
constexpr float kOutcomeWait_s = 30.0f;  // from the decision to the panel (ads, rate prompt)

// Every impact of the car, as the physics world reports it.
class CollisionLog : public engine::Component {
 public:
  // Points at the run's drive clock, so hits carry the same time base as the element times.
  // Without it they are stamped 0.
  const float* clock = nullptr;
  std::vector<CollisionReport> hits;
  void on_collision_begin(const engine::CollisionInfo& c) override {
    hits.push_back(
        {clock ? *clock : 0.0f, c.other ? c.other->name : std::string("?"), glm::length(c.relative_velocity)});
  }
};

const char* kind_name(content::ElementKind k) { return content::element_kind_name(k); }

// Plans work on the ground plane, so the y of the returned vector holds the world z.
glm::vec2 xz_of(const engine::SceneObject& o) {
  const glm::vec3 p = o.transform().position();
  return {p.x, p.z};
}

// One decimal and a unit, so 12.34 gives "12.3 s". print() cuts the last two characters off to
// reuse the number for speeds, so the suffix must stay two characters long.
std::string seconds(float s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f s", s);
  return buf;
}

// Accepts null as "not shown". A panel that is active itself but sits under an inactive parent
// does not count either.
bool panel_shown(const engine::SceneObject* panel) { return panel && panel->active_in_hierarchy(); }

// The state of a single run. The scene pointers are borrowed: open_level() sets gm_ and chain_,
// hand_over() sets body_, driver_ and log_, and the driving helpers use them without checking
// again.
class Run {
 public:
  Run(Runtime& runtime, int level, std::ostream& out, const AutopilotOptions& options)
      : runtime_(runtime), eng_(runtime.engine()), out_(out), options_(options) {
    result_.level = level;
  }

  AutopilotResult go();

 private:
  // Steps the game by one fixed frame and gives the screenshot its chance. It leaves clock_ alone;
  // drive() advances that itself, so the opening and the wait for the panel are not counted as
  // driving time.
  void frame() {
    runtime_.step(runtime_.fixed_frame_seconds());
    take_screenshot();
  }
  void take_screenshot();
  void finish_screenshot();
  bool open_level();
  bool hand_over();
  void drive();
  void wait_for_outcome();
  void read_outcome();
  void print();
  void close_ads();
  void plan_current(bool direct);
  void drive_plan(Plan plan);
  void trace_boxes();
  void trace_car();
  float corners() const;
  // Ends the drive loop, and go() waits for a panel only when this is true.
  bool decided() const { return game::SaveData::is_game_completed || game::SaveData::is_game_failed; }
  void watch(AutopilotMoment moment) {
    if (options_.watch) options_.watch(moment, clock_);
  }
  // Keeps the first reason, which is usually the cause of later ones. It does not stop anything,
  // so the caller has to return or break.
  void fail(const std::string& why) {
    if (result_.failure.empty()) result_.failure = why;
  }

  Runtime& runtime_;
  engine::Engine& eng_;
  std::ostream& out_;
  AutopilotOptions options_;
  AutopilotResult result_;
  // Holds the loaded content alive for as long as data_ points into it.
  std::shared_ptr<const content::ContentSet> content_;
  const content::LevelData* data_ = nullptr;
  game::GameManager* gm_ = nullptr;
  game::CityLevelCP* chain_ = nullptr;
  game::VehicleBody* body_ = nullptr;
  AutopilotDriver* driver_ = nullptr;
  CollisionLog* log_ = nullptr;
  // Simulated seconds since the hand-over; it stays 0 until drive() runs.
  float clock_ = 0.0f;
  // Element being driven to, used for both data_->chain and result_.elements. It is -1 until
  // drive() has read the chain for the first time.
  int index_ = -1;
  // How long the car has stood at the end of its plan with too few corners in the bay.
  float still_s_ = 0.0f;
  long frames_ = 0;
  bool shot_requested_ = false;
};

// Requests the picture once, on the first frame where the clock has reached the delay. The clock
// stops with the drive, so a drive shorter than the delay produces no picture.
void Run::take_screenshot() {
  engine::Window* window = runtime_.window();
  if (!window || options_.screenshot.empty() || shot_requested_ || clock_ < options_.screenshot_after_s) return;
  window->request_screenshot(options_.screenshot);
  shot_requested_ = true;
}

void Run::finish_screenshot() {
  engine::Window* window = runtime_.window();
  if (!window || !shot_requested_) return;
  // A request may still be pending when the run ends, so up to ten more frames are stepped to let
  // the window complete it.
  for (int i = 0; i < 10 && window->screenshot_pending() && runtime_.running(); ++i)
    runtime_.step(runtime_.fixed_frame_seconds());
  out_ << (window->last_screenshot_ok() ? "  wrote " : "  could not write ") << options_.screenshot << "\n";
}

bool Run::open_level() {
  const int n = result_.level;
  content_ = content::load_content(runtime_.game_data().string());
  // This check has to come before the level entry is dereferenced below.
  if (!content_->core_ok || !content_->level_ok(n)) {
    fail("level " + std::to_string(n) + " was refused by its data");
    return false;
  }
  data_ = &*content_->levels[static_cast<std::size_t>(n)];
  if (eng_.scene_index("GamePlay") < 0) {
    const std::string dir = runtime_.game_data().string();
    // The folder is captured by value because the builder runs later, when the local string is
    // gone.
    eng_.register_scene("GamePlay", [dir](engine::Scene& s) { content::build_gameplay_scene(s, dir); });
  }
  // The tutorial is played on a first run; any other level as after it.
  game::SaveData::set_tutorial(n == 0 ? 0 : 1);
  game::SaveData::_current_level_selected = n;
  // Read before the scene loads, so the before and after figures span the whole run.
  result_.coins_before = game::SaveData::Coins();
  if (!eng_.load_scene("GamePlay")) {
    fail("the gameplay scene would not load");
    return false;
  }
  // Lets the scene run a few frames before its singletons are looked up.
  for (int i = 0; i < 3; ++i) frame();
  gm_ = game::GameManager::_instance.get();
  chain_ = game::CityLevelCP::instance.get();
  if (!gm_ || !chain_ || !gm_->_vehicles) {
    fail("the level did not set up (no controller, chain or car)");
    return false;
  }
  // The game's chain index is used directly on the data's chain and on the report list, so the
  // lengths must agree or the run would plan for the wrong element or read past the end.
  if (chain_->cps.size() != data_->chain.size()) {
    fail("the scene's chain has " + std::to_string(chain_->cps.size()) + " elements, the data " +
         std::to_string(data_->chain.size()));
    return false;
  }
  return true;
}

bool Run::hand_over() {
  if (auto* ui = eng_.get<engine::Ui>()) ui->layout();
  if (engine::tap(eng_, "StartButton") != engine::TapOutcome::done) {
    fail("the briefing's start button could not be tapped");
    return false;
  }
  // At most 2400 frames, which is 40 s at 60 frames per second. Watchers receive a clock of 0
  // throughout.
  for (int i = 0; i < 60 * 40 && !chain_->opening_done() && runtime_.running(); ++i) {
    watch(AutopilotMoment::opening);
    frame();
  }
  if (!runtime_.running()) {
    fail("the run was stopped");
    return false;
  }
  if (!chain_->opening_done()) {
    fail("the opening never handed over");
    return false;
  }
  engine::SceneObject& car = *gm_->_vehicles;
  auto* controller = car.get_component<kit::VehicleController>();
  body_ = car.get_component<game::VehicleBody>();
  if (!controller || !body_) {
    fail("the player's car has no controller or rules");
    return false;
  }
  // Keeps the player's input component from competing with the driver for the car's controls.
  if (auto* input = car.get_component<kit::PlayerVehicleInput>()) input->set_enabled(false);
  driver_ = &car.add_component<AutopilotDriver>();
  driver_->car = controller;
  // Added only now, so impacts during the opening are not logged.
  log_ = &car.add_component<CollisionLog>();
  log_->clock = &clock_;
  // One report per chain element in the same order, so index_ addresses both lists. Times start at
  // -1, meaning "not yet".
  for (const content::ChainElement& e : data_->chain) result_.elements.push_back({e.name, e.kind});
  return true;
}

// Sum of the four corner values; drive() treats 1.0 or more as the whole car being inside the bay.
// Needs body_, so it is valid only after hand_over().
float Run::corners() const { return body_->FR + body_->FL + body_->RR + body_->RL; }

// Closes at most one ad per call and counts it only if the backend reports it closed. The drive
// and outcome loops call it before each frame, so a further ad is caught on a later pass.
void Run::close_ads() {
  services::TestAdBackend& ads = runtime_.services().ads();
  if (ads.showing_full_screen() && ads.close_ad()) ++result_.ads_closed;
}

// Plans from where the car is now to the current element. With `direct` the route points are
// dropped, leaving just the approach; the element is copied so that clearing them does not touch
// the shared level data.
void Run::plan_current(bool direct) {
  content::ChainElement e = data_->chain[static_cast<std::size_t>(index_)];
  if (direct) e.route.clear();
  const float cruise = data_->isAI ? kRaceCruise_ms : kNormalCruise_ms;
  const glm::vec3 f = driver_->object().transform().forward();
  drive_plan(plan_element(e, xz_of(driver_->object()), glm::normalize(glm::vec2(f.x, f.z)), cruise));
}

// Writes the plan to the trace before handing it over, because the move leaves nothing dependable
// to print.
void Run::drive_plan(Plan plan) {
  if (options_.trace) {
    for (const Leg& leg : plan.legs) {
      *options_.trace << "leg " << clock_ << (leg.reverse ? " R" : " F") << (leg.stop ? " stop" : " through");
      for (glm::vec2 p : leg.points) *options_.trace << " " << p.x << "," << p.y;
      *options_.trace << "\n";
    }
  }
  driver_->drive(std::move(plan));
}

// Lists the static obstacles around the level once, for plotting against the driven path. A box is
// kept when its centre is within 40 m of the car's start, a chain element or a route point.
void Run::trace_boxes() {
  if (!options_.trace) return;
  std::vector<glm::vec2> near;
  near.push_back(xz_of(driver_->object()));
  for (const content::ChainElement& e : data_->chain) {
    near.emplace_back(e.pose.position_m.x, e.pose.position_m.z);
    for (const content::RoutePoint& p : e.route) near.push_back(p.xz_m);
  }
  for (const auto& root : eng_.active_scene().roots()) {
    for (engine::BoxCollider* box : root->get_components_in_children<engine::BoxCollider>()) {
      // Triggers do not block the car, and anything under a rigid body can move, so neither
      // belongs in a static map.
      if (box->is_trigger || box->object().get_component_in_parent<engine::RigidBody>()) continue;
      const engine::Transform& t = box->object().transform();
      const glm::vec3 c = t.transform_point(box->center);
      if (box->size.x > 150.0f) continue;  // the ground
      float closest = 1e9f;
      for (glm::vec2 p : near) closest = std::min(closest, glm::length(p - glm::vec2(c.x, c.z)));
      if (closest > 40.0f) continue;
      // Heading in degrees, 0 along +z and 90 along +x, the same convention heading_xz() uses for
      // yaw.
      const glm::vec3 f = t.forward();
      *options_.trace << "box " << c.x << " " << c.z << " " << box->size.x << " " << box->size.z << " "
                      << std::atan2(f.x, f.z) * 57.29578f << " " << box->object().name << "\n";
    }
  }
}

void Run::trace_car() {
  if (!options_.trace) return;
  const engine::Transform& t = driver_->object().transform();
  const glm::vec3 f = t.forward();
  *options_.trace << "car " << clock_ << " " << t.position().x << " " << t.position().z << " "
                  << std::atan2(f.x, f.z) * 57.29578f << " " << driver_->car->forward_speed_ms() << " "
                  << driver_->leg_index() << " " << driver_->car->gear_direction() << "\n";
}

// Each pass checks the reasons to stop, follows the chain to a new target, deals with a finished
// plan, and then steps one frame. Leaving by break always follows a fail(), while a normal exit
// means the game has decided the level.
void Run::drive() {
  trace_boxes();
  int missed = 0;
  while (!decided()) {
    if (!runtime_.running()) {
      fail("the run was stopped");
      break;
    }
    if (clock_ > options_.max_seconds) {
      fail("ran out of time at element " + std::to_string(index_));
      break;
    }
    const int now = chain_->index;
    // The old element ends and the new one begins at the same moment: if the index goes from 0 to
    // 1 at 12.4 s, element 0 gets done_s 12.4 and element 1 gets shown_s 12.4. The first pass has
    // no old element to close.
    if (now != index_) {
      if (index_ >= 0) result_.elements[static_cast<std::size_t>(index_)].done_s = clock_;
      index_ = now;
      result_.elements[static_cast<std::size_t>(index_)].shown_s = clock_;
      missed = 0;
      plan_current(false);
    }
    ElementReport& report = result_.elements[static_cast<std::size_t>(index_)];
    const content::ChainElement& element = data_->chain[static_cast<std::size_t>(index_)];
    // The negative check keeps the first moment, even if the car leaves the bay and parks again.
    if (element.kind == content::ElementKind::park_spot && corners() >= 1.0f && report.parked_s < 0.0f) {
      report.parked_s = clock_;
    }
    if (driver_->done()) {
      // A gate's plan runs on 10 m past its centre. If it is finished and the chain still shows
      // the same element, the gate did not register the car.
      if (element.kind != content::ElementKind::park_spot) {
        // Rolled past a gate that did not count: head straight for it.
        if (++missed > 2) {
          // Reached on the third miss; the first two each got a direct plan.
          fail("missed " + element.name);
          break;
        }
        plan_current(true);
      } else if (corners() < 1.0f) {
        // Counts only while the car is held with corners missing. Once all are in, nothing is
        // replanned and the car stays put while the gauge fills.
        still_s_ += runtime_.fixed_frame_seconds();
        if (still_s_ > kSettle_s) {
          still_s_ = 0.0f;
          // With the default of 3, three shuffles are driven and the fourth shortfall ends the
          // run, leaving retries at 4 in the report.
          if (++report.retries > options_.max_bay_retries) {
            fail("could not park in " + element.name);
            break;
          }
          // Between cars at each end (a kerbside bay) there is only a little room to shuffle.
          const float room = element.size_m.y >= 7.5f ? 1.5f : 4.0f;
          drive_plan(plan_bay_retry(element, xz_of(driver_->object()), room));
        }
      }
    } else {
      still_s_ = 0.0f;
    }
    // The driver zeroes this counter on parallel-parking arcs, so a car blocked there is ended by
    // the overall time limit instead.
    if (driver_->stuck_seconds() > kStuckGiveUp_s) {
      fail("stuck on the way to " + element.name);
      break;
    }
    close_ads();
    // Traces the first frame and each 30th after it, twice a second at 60 frames per second.
    if (frames_++ % 30 == 0) trace_car();
    watch(AutopilotMoment::driving);
    frame();
    // Advanced after the step, so an impact during a frame carries the time at which that frame
    // began.
    clock_ += runtime_.fixed_frame_seconds();
  }
  if (options_.trace) {
    for (const CollisionReport& c : log_->hits)
      *options_.trace << "hit " << c.at_s << " " << c.speed_ms << " " << c.other << "\n";
  }
  // The loop ends as soon as the level is decided, so the last element is closed here rather than
  // by an index change. A failed level stamps its current element too, which is why chain_done()
  // also looks at the failure text.
  if (decided() && index_ >= 0) result_.elements[static_cast<std::size_t>(index_)].done_s = clock_;
  result_.drive_s = clock_;
}

// Waits up to 1800 frames for the complete, fail or tutorial panel. Running out of time records no
// failure here; read_outcome() then finds no complete panel and leaves the level uncompleted.
void Run::wait_for_outcome() {
  game::tutorial* overlay = game::tutorial::Instance.get();
  for (int i = 0; i < static_cast<int>(kOutcomeWait_s * 60.0f) && runtime_.running(); ++i) {
    if (panel_shown(gm_->_level_complete_panel.get()) || panel_shown(gm_->_level_fail_panel.get())) break;
    if (overlay && panel_shown(overlay->completePanel.get())) break;
    close_ads();
    frame();
  }
  // The tally stores coins and records as it opens; one more second lets the panel settle.
  for (int i = 0; i < 60 && runtime_.running(); ++i) {
    close_ads();
    frame();
  }
}

// Completion needs both the game's flag and a visible panel, while either sign is enough for a
// failure. It also runs after an aborted drive, so coins and records are filled in then as well.
void Run::read_outcome() {
  game::tutorial* overlay = game::tutorial::Instance.get();
  result_.completed = game::SaveData::is_game_completed && (panel_shown(gm_->_level_complete_panel.get()) ||
                                                            (overlay && panel_shown(overlay->completePanel.get())));
  result_.failed = game::SaveData::is_game_failed || panel_shown(gm_->_level_fail_panel.get());
  result_.stars = gm_->totalStars;
  result_.coins_after = game::SaveData::Coins();
  result_.level_star_record = game::SaveData::store().get_int(game::pref_keys::levelStar(result_.level), 0);
  result_.levels_unlocked = game::SaveData::level();
  result_.collisions = log_ ? log_->hits : std::vector<CollisionReport>{};
  // Has no effect when the drive already recorded a more specific reason.
  if (result_.failed) fail("the level was failed");
}

// Must cope with a run that stopped at any stage: the level data may be null and the element list
// empty.
void Run::print() {
  out_ << "autopilot: level " << result_.level;
  if (data_) out_ << " \"" << data_->title << "\"";
  out_ << "\n";
  for (const ElementReport& e : result_.elements) {
    out_ << "  " << e.name << " (" << kind_name(e.kind) << "):";
    if (e.shown_s >= 0.0f) out_ << " shown " << seconds(e.shown_s);
    if (e.parked_s >= 0.0f) out_ << ", parked " << seconds(e.parked_s);
    if (e.done_s >= 0.0f)
      out_ << (e.kind == content::ElementKind::park_spot ? ", gauge full " : ", reached ") << seconds(e.done_s);
    else out_ << ", not reached";
    if (e.retries > 0) out_ << ", " << e.retries << " retries";
    out_ << "\n";
  }
  out_ << "  collisions: " << result_.collisions.size() << "\n";
  for (const CollisionReport& c : result_.collisions) {
    // The speed borrows the time format and drops its unit: 7.26 becomes "7.3 s", then "7.3".
    out_ << "    at " << seconds(c.at_s) << " with " << c.other << ", "
         << seconds(c.speed_ms).substr(0, seconds(c.speed_ms).size() - 2) << " m/s\n";
  }
  out_ << "  outcome: "
       << (result_.completed ? "complete"
           : result_.failed  ? "failed"
                             : "none")
       << ", stars " << result_.stars << ", coins " << result_.coins_before << " -> " << result_.coins_after << ", "
       << game::pref_keys::levelStar(result_.level) << " = " << result_.level_star_record << ", levels unlocked "
       << result_.levels_unlocked << ", driven in " << seconds(result_.drive_s);
  if (result_.ads_closed) out_ << ", " << result_.ads_closed << " ads closed";
  out_ << "\n";
  if (!result_.failure.empty()) out_ << "  stopped: " << result_.failure << "\n";
  if (const auto notice = game::save_notice_text(runtime_.prefs().save_status()); !notice.empty()) {
    out_ << "  progress not saved: " << notice << "\n";
  }
  // The same condition that gives run_autopilot_command() its exit code 0, so the text and the
  // code agree.
  out_ << "  result: " << (result_.won() && result_.collisions.empty() ? "won" : "not won") << "\n";
}

// Reading the outcome needs the pointers set during the hand-over, so it is skipped if that fails.
// The report and the pending screenshot are handled in every case.
AutopilotResult Run::go() {
  if (open_level()) {
    watch(AutopilotMoment::spawn);
    if (hand_over()) {
      watch(AutopilotMoment::handed_over);
      drive();
      if (decided()) wait_for_outcome();
      read_outcome();
    }
  }
  print();
  finish_screenshot();
  return result_;
}

}  // namespace

// An empty list means the car was never handed over, so it counts as not done. A recorded failure
// is overridden when the level was still completed.
bool AutopilotResult::chain_done() const {
  if (elements.empty()) return false;
  for (const ElementReport& e : elements) {
    if (e.done_s < 0.0f) return false;
  }
  return failure.empty() || completed;
}

AutopilotResult run_autopilot(Runtime& runtime, int level, std::ostream& report, const AutopilotOptions& options) {
  return Run(runtime, level, report, options).go();
}

int run_autopilot_command(Runtime& runtime, int level, std::ostream& out) {
  AutopilotOptions options;
  options.screenshot = runtime.options().screenshot;
  options.screenshot_after_s = runtime.options().screenshot_after_s;
  // The car is chosen before the run loads the scene. Options not set here keep their defaults:
  // 300 s of driving, three bay retries and no trace.
  if (runtime.options().vehicle) drive_vehicle(*runtime.options().vehicle);
  const AutopilotResult r = run_autopilot(runtime, level, out, options);
  return r.won() && r.collisions.empty() ? 0 : 1;
}

}  // namespace app
