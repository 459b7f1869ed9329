// Steps for a level: start one, close the briefing, put the car somewhere, crash it, wait for the
// result, and check what the level shows and stored.
//   play N [VEHICLE]         start level N (0: the tutorial, as on a first run)
//   brief                    close the briefing and wait until the intro has handed over
//   autopilot N              the autopilot plays level N to its outcome (it loads the level itself)
//   place spot|next|fail|rival|X Z  put the car at rest in the current park spot, through the
//                            current element, into the level's first fail volume, or at (X, Z);
//                            "rival" puts a race's opponent on the finish line instead
//   set daytime day|night    light the level as day or night (before the intro hands over)
//   expect controls SCHEME   the on-screen control scheme ("touch buttons", tilt, joystick, ...)
//   collide SPEED            a head-on hit at SPEED m/s on the front bumper, as the physics world
//                            reports it
//   wait for ELEMENT [S]     run until ELEMENT is visible (at most S game seconds, default 20)
//   expect outcome complete|failed|none     expect stars N     expect damage N
//   expect level N           expect siren on|off      expect daytime day|night
//   expect key KEY N         set key KEY N (ints of the preferences store)
#include <cmath>
#include <string>

#include <sstream>

#include "app/autopilot.h"
#include "app/runtime.h"
#include "app/scenario/step_args.h"
#include "app/scenario/steps.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/ui_find.h"
#include "game/levels/CityLevelCP.h"
#include "game/play/GameManager.h"
#include "game/play/gyro.h"
#include "game/progress/SaveData.h"
#include "game/vehicle/VehicleBody.h"
#include "kit/control_scheme.h"
#include "kit/vehicle_controller.h"

namespace app {
namespace {

// Gives the running level, or null after recording the reason in c.error, so a caller can simply
// return false. A caller that calls c.fail again replaces that reason: `place` without a level
// reports "no car".
game::GameManager* level(StepContext& c) {
  game::GameManager* gm = game::GameManager::_instance.get();
  if (!gm) c.fail("no level is being played");
  return gm;
}

// Moves the player's car and leaves it standing still. It dereferences gm._vehicles unchecked, so
// callers must have tested it first. The two frames at the end let the level step with the car in
// its new place before the script's next step looks at the result.
void put_car(StepContext& c, game::GameManager& gm, glm::vec3 at, glm::quat rotation) {
  engine::SceneObject& car = *gm._vehicles;
  if (auto* body = car.get_component<engine::RigidBody>()) {
    // A car with a rigid body is moved through the body, not through its transform. Both
    // velocities are zeroed, or the car would carry its old motion on from the new place.
    body->teleport(at, rotation);
    body->set_velocity(glm::vec3(0.0f));
    body->set_angular_velocity(glm::vec3(0.0f));
  } else {
    car.transform().set_position(at);
    car.transform().set_rotation(rotation);
  }
  c.run_frames(2);
}

// Searches depth first, testing a node before its children and siblings in order, so the first
// match in tree order wins. An object that has the tag but is inactive is passed over and the
// search goes on below it. Returns null when nothing matches.
engine::SceneObject* first_with_tag(engine::SceneObject& root, const std::string& tag) {
  if (root.tag == tag && root.active_in_hierarchy()) return &root;
  for (const auto& child : root.children()) {
    if (engine::SceneObject* found = first_with_tag(*child, tag)) return found;
  }
  return nullptr;
}

}  // namespace

// Registers each step under the name a script line starts with. run_scenario checks the number of
// arguments against the two counts before anything runs, which is why the lambdas index a[0] and
// a[1] without testing the size beyond their optional arguments. A step returns true to go on;
// c.fail stores the reason and returns the false that ends the script.
void add_gameplay_steps(StepRegistry& steps) {
  // Everything the level starts from is stored before the scene is loaded: the vehicle if one was
  // named, the tutorial flag and the selected level. `play 0` clears the tutorial flag, while any
  // other number sets it to 1, so a level started by number does not count as a first run.
  steps.add("play", {"play N [VEHICLE]", 1, 2, [](StepContext& c, const auto& a) {
                       int n = 0, vehicle = 0;
                       if (!parse_int(a[0], n)) return c.fail("not a level number: " + a[0]);
                       if (a.size() > 1) {
                         if (!parse_int(a[1], vehicle)) return c.fail("not a vehicle index: " + a[1]);
                         app::drive_vehicle(vehicle);
                       }
                       game::SaveData::set_tutorial(n == 0 ? 0 : 1);
                       game::SaveData::_current_level_selected = n;
                       if (!c.eng.load_scene("GamePlay")) return c.fail("no gameplay scene in this build");
                       // A loaded scene is not yet a started level. The scene gets three frames
                       // before the step checks that a GameManager exists.
                       c.run_frames(3);
                       if (!game::GameManager::_instance) return c.fail("the level did not start");
                       // Reads the selected level back instead of reporting n, so the report shows
                       // the value that holds after the start.
                       c.seen["level"] = game::SaveData::_current_level_selected;
                       return true;
                     }});
  // Sets the tutorial flag by the same rule as `play`, then hands the whole run to run_autopilot,
  // so no `play` is needed first. The text written to the local stream is not passed on; the
  // report gets the values below, stored before the check for a win so that a lost run shows its
  // stars and coins too.
  steps.add("autopilot", {"autopilot N", 1, 1, [](StepContext& c, const auto& a) {
                            int n = 0;
                            if (!parse_int(a[0], n)) return c.fail("not a level number: " + a[0]);
                            game::SaveData::set_tutorial(n == 0 ? 0 : 1);
                            std::ostringstream report;
                            const AutopilotResult r = run_autopilot(c.runtime, n, report);
                            c.seen["won"] = r.won();
                            c.seen["stars"] = r.stars;
                            c.seen["coins"] = r.coins_after;
                            if (!r.won()) return c.fail("the autopilot did not win level " + a[0] + ": " + r.failure);
                            return true;
                          }});
  steps.add("brief", {"brief", 0, 0, [](StepContext& c, const auto&) {
                        game::GameManager* gm = level(c);
                        if (!gm) return false;
                        if (gm->mission_panel) gm->mission_panel->set_active(false);
                        // At most 2400 frames, which is 40 game seconds at 60 frames a second. The
                        // chain is looked up again in each round, so it may be absent at first
                        // without failing the step. The test comes before the frame, so an intro
                        // that is already over costs no time.
                        for (int i = 0; i < 60 * 40; ++i) {
                          game::CityLevelCP* chain = game::CityLevelCP::instance.get();
                          if (chain && chain->opening_done()) return true;
                          c.run_frames(1);
                        }
                        return c.fail("the intro never handed over");
                      }});
  // The number of arguments picks the form: two are coordinates, one is a word. `rival` and `fail`
  // are handled first because they do not need a current target; `spot` and `next` share the last
  // branch, where the chain's current target alone decides the place.
  steps.add("place", {"place spot|next|fail|X Z", 1, 2, [](StepContext& c, const auto& a) {
                        game::GameManager* gm = level(c);
                        if (!gm || !gm->_vehicles) return c.fail("no car");
                        game::CityLevelCP* chain = game::CityLevelCP::instance.get();
                        if (a.size() == 2) {
                          float x = 0, z = 0;
                          if (!parse_float(a[0], x) || !parse_float(a[1], z))
                            return c.fail("place X Z needs two numbers");
                          // Only X and Z come from the script. The height is set to 0.05 and the
                          // car keeps its heading, so `place 12 -3.5` puts it at (12, 0.05, -3.5).
                          put_car(c, *gm, {x, 0.05f, z}, gm->_vehicles->transform().rotation());
                          return true;
                        }
                        if (a[0] == "rival") {
                          // The last entry of cps serves as the finish line, so the list must not
                          // be empty when back() is called below. The player's car is not touched
                          // in this branch.
                          if (!chain || !chain->AIVehicle || chain->cps.empty())
                            return c.fail("this level has no race");
                          engine::SceneObject& rival = chain->AIVehicle->object();
                          const engine::Transform& finish = chain->cps.back()->transform();
                          if (auto* body = rival.get_component<engine::RigidBody>()) {
                            // The opponent takes the finish's rotation as well as its position,
                            // raised by 0.05, and loses the speed it was driving at.
                            body->teleport(finish.position() + glm::vec3(0.0f, 0.05f, 0.0f), finish.rotation());
                            body->set_velocity(glm::vec3(0.0f));
                          }
                          c.run_frames(2);
                          return true;
                        }
                        if (a[0] == "fail") {
                          // A level without a City object is treated like one without a fail
                          // volume. Only an active object tagged "Fail" counts, and with several
                          // of them the first in tree order is used.
                          engine::SceneObject* volume = gm->City ? first_with_tag(*gm->City, "Fail") : nullptr;
                          if (!volume) return c.fail("this level has no fail volume");
                          // The volume's own position is used without the 0.05 lift of the other
                          // forms, so the car ends up at the volume's origin.
                          put_car(c, *gm, volume->transform().position(), volume->transform().rotation());
                          return true;
                        }
                        if (!chain || !chain->currentTarget) return c.fail("the level has no current target");
                        if (a[0] != "spot" && a[0] != "next") return c.fail("place spot, next, fail or X Z");
                        // The car also takes the target's rotation, so it stands in the element
                        // facing the way the element does.
                        put_car(c, *gm, chain->currentTarget->position() + glm::vec3(0.0f, 0.05f, 0.0f),
                                chain->currentTarget->rotation());
                        c.seen["element"] = chain->currentTarget->owner().name;
                        return true;
                      }});
  // Does not move the car or run the physics to get a hit. It fills in a collision record by hand
  // and passes it to the car's components, so the strength of the hit depends on SPEED and not on
  // how fast the car is going.
  steps.add("collide", {"collide SPEED", 1, 1, [](StepContext& c, const auto& a) {
                          float speed = 0;
                          if (!parse_float(a[0], speed)) return c.fail("not a speed: " + a[0]);
                          game::GameManager* gm = level(c);
                          if (!gm || !gm->_vehicles) return c.fail("no car");
                          // A head-on hit at the front bumper, told to every component of the car
                          // as the physics world would.
                          const engine::Transform& t = gm->_vehicles->transform();
                          const auto* car = gm->_vehicles->get_component<kit::VehicleController>();
                          // Distance from the car's origin to its front, as half the body length:
                          // a body 4.4 long gives 2.2. The fixed 2.3 stands in when the car has no
                          // VehicleController.
                          const float nose = car ? car->settings.body_size.z * 0.5f : 2.3f;
                          engine::CollisionInfo info;
                          // The velocity points along the car's forward direction and the contact
                          // normal points back against it, which makes the hit head-on. For a car
                          // facing (0, 0, 1), `collide 10` gives the velocity (0, 0, 10) and the
                          // normal (0, 0, -1).
                          info.relative_velocity = t.forward() * speed;
                          engine::ContactPoint point;
                          // The contact is given in the car's own space, on its centre line and
                          // 0.6 up, then turned into world space, so it stays on the bumper
                          // wherever the car stands and however it is turned.
                          point.point_ws = t.transform_point({0.0f, 0.6f, nose});
                          point.normal_ws = -t.forward();
                          info.contacts.push_back(point);
                          for (const auto& component : gm->_vehicles->components()) {
                            // Inactive or disabled components are left out and do not see the hit.
                            if (component->active_and_enabled()) component->on_collision_begin(info);
                          }
                          // One frame runs before the damage is read, so the value includes what
                          // the components do in their next update.
                          c.run_frames(1);
                          c.seen["damage"] = game::VehicleBody::carDamage;
                          return true;
                        }});
  steps.add("wait for", {"wait for ELEMENT [SECONDS]", 1, 2, [](StepContext& c, const auto& a) {
                           float limit = 20.0f;
                           if (a.size() > 1 && !parse_float(a[1], limit)) return c.fail("not seconds: " + a[1]);
                           // Converts seconds to frames at 60 a second: the default 20 gives 1200,
                           // and 0.5 gives 30.
                           const int frames = static_cast<int>(limit * 60.0f);
                           // The bound is inclusive, so a limit of 0 still looks once. The look
                           // comes before the frame, so an element that is already visible passes
                           // without the game moving on.
                           for (int i = 0; i <= frames; ++i) {
                             if (engine::is_visible(c.eng, a[0])) return true;
                             c.run_frames(1);
                           }
                           return c.fail("'" + a[0] + "' did not show within " + a.back() + " s");
                         }});
  // Reads flags kept in SaveData, so it does not ask for a running level. Completion is tested
  // first and wins if both flags are set; "none" means that neither is.
  steps.add("expect outcome", {"expect outcome complete|failed|none", 1, 1, [](StepContext& c, const auto& a) {
                                 const std::string now = game::SaveData::is_game_completed ? "complete"
                                                         : game::SaveData::is_game_failed  ? "failed"
                                                                                           : "none";
                                 // The value found is stored before it is compared, as in the
                                 // other `expect` steps, so the report carries it whether the step
                                 // passes or fails.
                                 c.seen["outcome"] = now;
                                 if (now != a[0]) return c.fail("the outcome is " + now);
                                 return true;
                               }});
  steps.add("expect stars", {"expect stars N", 1, 1, [](StepContext& c, const auto& a) {
                               int want = 0;
                               game::GameManager* gm = level(c);
                               // Covers both a missing level and a bad number, so this text
                               // replaces the one that level() recorded.
                               if (!gm || !parse_int(a[0], want)) return c.fail("expect stars N in a level");
                               c.seen["stars"] = gm->totalStars;
                               if (gm->totalStars != want) return c.fail("stars are " + std::to_string(gm->totalStars));
                               return true;
                             }});
  steps.add("expect damage", {"expect damage N", 1, 1, [](StepContext& c, const auto& a) {
                                int want = 0;
                                if (!parse_int(a[0], want)) return c.fail("not a number: " + a[0]);
                                c.seen["damage"] = game::VehicleBody::carDamage;
                                // The cast drops any fraction before comparing: a damage of 12.7
                                // passes `expect damage 12` and fails for 13. The report and the
                                // error text use the uncut value.
                                if (static_cast<int>(game::VehicleBody::carDamage) != want) {
                                  return c.fail("damage is " + std::to_string(game::VehicleBody::carDamage));
                                }
                                return true;
                              }});
  // Asks the running GameManager for its number, whereas `play` reports the number selected in
  // SaveData.
  steps.add("expect level", {"expect level N", 1, 1, [](StepContext& c, const auto& a) {
                               int want = 0;
                               if (!parse_int(a[0], want)) return c.fail("not a number: " + a[0]);
                               game::GameManager* gm = level(c);
                               if (!gm) return false;
                               c.seen["level"] = gm->level_number();
                               if (gm->level_number() != want)
                                 return c.fail("playing level " + std::to_string(gm->level_number()));
                               return true;
                             }});
  steps.add("expect siren", {"expect siren on|off", 1, 1, [](StepContext& c, const auto& a) {
                               game::GameManager* gm = level(c);
                               // Without a SirenScript the step fails for "off" as well as for
                               // "on"; a car with no light bar does not pass as silent.
                               if (!gm || !gm->SirenScript) return c.fail("no light bar");
                               const std::string now = gm->SirenScript->isSiren ? "on" : "off";
                               c.seen["siren"] = now;
                               if (now != a[0]) return c.fail("the siren is " + now);
                               return true;
                             }});
  steps.add("expect daytime", {"expect daytime day|night", 1, 1, [](StepContext& c, const auto& a) {
                                 game::GameManager* gm = level(c);
                                 if (!gm) return false;
                                 const std::string now = gm->isDay ? "day" : "night";
                                 c.seen["daytime"] = now;
                                 if (now != a[0]) return c.fail("it is " + now);
                                 return true;
                               }});
  steps.add("set daytime", {"set daytime day|night", 1, 1, [](StepContext& c, const auto& a) {
                              game::GameManager* gm = level(c);
                              if (!gm) return false;
                              // Other words must be refused here, because the comparison below
                              // would take anything but "day" as night.
                              if (a[0] != "day" && a[0] != "night") return c.fail("set daytime day or night");
                              gm->SetDaytime(a[0] == "day");
                              return true;
                            }});
  // The name is compared exactly and has to arrive as one argument, so a scheme with a space is
  // written in quotes: expect controls "touch buttons".
  steps.add("expect controls", {"expect controls SCHEME", 1, 1, [](StepContext& c, const auto& a) {
                                  const std::string now = kit::control_scheme_name(kit::control_scheme());
                                  c.seen["controls"] = now;
                                  if (now != a[0]) return c.fail("the control scheme is " + now);
                                  return true;
                                }});
  steps.add("expect key", {"expect key KEY N", 2, 2, [](StepContext& c, const auto& a) {
                             int want = 0;
                             if (!parse_int(a[1], want)) return c.fail("not a number: " + a[1]);
                             // A key that was never stored reads as 0, so `expect key KEY 0`
                             // cannot tell a missing key from a stored zero. `expect pref` can.
                             const int now = game::SaveData::store().get_int(a[0], 0);
                             c.seen[a[0]] = now;
                             if (now != want) return c.fail(a[0] + " is " + std::to_string(now));
                             return true;
                           }});
  steps.add("set key", {"set key KEY N", 2, 2, [](StepContext& c, const auto& a) {
                          int value = 0;
                          if (!parse_int(a[1], value)) return c.fail("not a number: " + a[1]);
                          game::SaveData::store().set_int(a[0], value);
                          // Flushes straight after the write, so the new value does not wait for
                          // some later save.
                          game::SaveData::store().flush();
                          return true;
                        }});
}

}  // namespace app
