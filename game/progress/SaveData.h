#pragma once
// SaveData: the player's lasting progress and the run state shared by the scenes and the ad flow.
// Static members only; never instantiated.
//
// Properties are pairs of static functions: `SaveData::Coins()` reads, `SaveData::set_Coins(v)`
// writes (setCoins(v) is the same call under the spelling some callers use). A read goes to the
// preferences store every time (missing key -> the index's default); a write stores the value and
// hands its durable commit (with every other value written before it) to the store's save thread,
// so the frame goes on while the disk syncs. A purchase calls wait_until_saved() before its result
// shows, so nothing bought is shown as owned before it is on disk. Nothing validates or clamps a value.
//
// The store is the one bound with bind_store() (the app binds its file store at start-up); unbound,
// an in-memory store stands in, so tests and tools work without a file. Every component reaches its
// preferences keys through SaveData::store(), with the keys built by game/progress/pref_keys.h.
//
// The ten run-state fields are plain public statics that live for the whole process and are never
// persisted; RESET() clears the eight flags and leaves the two integers alone.
namespace engine {
class PrefsStore;
}

namespace game {

class SaveData {
 public:
  SaveData() = delete;

  static int level();  // "LevelsUnlocked": highest completed level
  static void set_level(int value);
  static int tutorial();  // 0 until the first-run guided flow is finished, then 1
  static void set_tutorial(int value);
  static int Coins();  // "coins", 200 on a fresh install
  static void set_Coins(int value);
  static int Vehicle_Selected();  // "default_vehicle": the vehicle spawned in levels
  static void set_Vehicle_Selected(int value);
  // Ownership of the garage vehicle at Vehicle_index ("vehicle" + index); vehicle 0 is always owned.
  static int VEHICLE();
  static void set_VEHICLE(int value);
  // The car to drive and show: the selection when it names an owned one of `vehicle_count` cars,
  // vehicle 0 otherwise (an edited or stale "default_vehicle" never gives the player a car).
  static int owned_selection(int vehicle_count);

  static void setlevel(int value) { set_level(value); }
  static void settutorial(int value) { set_tutorial(value); }
  static void setCoins(int value) { set_Coins(value); }
  static void setVehicle_Selected(int value) { set_Vehicle_Selected(value); }
  static void setVEHICLE(int value) { set_VEHICLE(value); }

  static inline int _current_level_selected = 0;
  static inline int Vehicle_index = 0;
  static inline bool is_loading = false;
  static inline bool is_pause_ad = false;
  static inline bool is_fail_ad = false;
  static inline bool is_skip_ad = false;
  static inline bool is_complete_ad = false;
  static inline bool is_next_scene_ad = false;
  static inline bool is_game_completed = false;
  static inline bool is_game_failed = false;

  static void RESET();
  // Returns once every property written so far is durable.
  static void wait_until_saved();

  // The store is not owned; nullptr goes back to the in-memory stand-in.
  static void bind_store(engine::PrefsStore* store);
  static engine::PrefsStore& store();
};

}  // namespace game
