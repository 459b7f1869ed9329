/*
 * Gives named access to saved progress on top of one preferences store. Getters go through read()
 * and setters through write(), and both ask store() for the target on every call, so a newly bound
 * store takes effect at once. Ownership calls also depend on Vehicle_index, which must be set
 * before VEHICLE() or set_VEHICLE() is used.
 */
#include "game/progress/SaveData.h"

#include "engine/prefs/prefs_store.h"
#include "game/progress/pref_keys.h"

namespace game {
namespace {

// Returns a reference to the pointer itself so that bind_store can assign it; as a function-local
// static it is ready even for calls made during static initialisation.
engine::PrefsStore*& bound_store() {
  static engine::PrefsStore* store = nullptr;
  return store;
}

int read(std::string_view key, int fallback) { return SaveData::store().get_int(key, fallback); }

void write(std::string_view key, int value) {
  engine::PrefsStore& store = SaveData::store();
  store.set_int(key, value);
  // Every single write commits, so callers need no separate save step.
  store.commit();
}

}  // namespace

void SaveData::wait_until_saved() { store().wait_until_saved(); }

void SaveData::bind_store(engine::PrefsStore* store) { bound_store() = store; }

engine::PrefsStore& SaveData::store() {
  if (engine::PrefsStore* store = bound_store()) return *store;
  // Created on the first unbound call and kept for the process. Values written here are not
  // carried over to a store bound later.
  static engine::PrefsStore in_memory;
  return in_memory;
}

int SaveData::level() { return read(pref_keys::LevelsUnlocked, pref_keys::kLevelDefault); }
void SaveData::set_level(int value) { write(pref_keys::LevelsUnlocked, value); }

int SaveData::tutorial() { return read(pref_keys::tutorial, pref_keys::kTutorialDefault); }
void SaveData::set_tutorial(int value) { write(pref_keys::tutorial, value); }

int SaveData::Coins() { return read(pref_keys::coins, pref_keys::kCoinsDefault); }
void SaveData::set_Coins(int value) { write(pref_keys::coins, value); }

int SaveData::Vehicle_Selected() { return read(pref_keys::default_vehicle, pref_keys::kVehicleSelectedDefault); }
void SaveData::set_Vehicle_Selected(int value) { write(pref_keys::default_vehicle, value); }

int SaveData::VEHICLE() {
  if (Vehicle_index == 0) return 1;
  return read(pref_keys::vehicle_owned(Vehicle_index), pref_keys::kVehicleOwnedDefault);
}
void SaveData::set_VEHICLE(int value) { write(pref_keys::vehicle_owned(Vehicle_index), value); }

int SaveData::owned_selection(int vehicle_count) {
  const int selected = Vehicle_Selected();
  // Zero needs no ownership check, and the upper bound is exclusive: with 5 cars a stored 5 falls
  // back to 0, while 4 goes on to the check below.
  if (selected <= 0 || selected >= vehicle_count) return 0;
  // Only exactly 1 counts as owned; another non-zero value gives vehicle 0.
  return read(pref_keys::vehicle_owned(selected), pref_keys::kVehicleOwnedDefault) == 1 ? selected : 0;
}

void SaveData::RESET() {
  is_loading = false;
  is_pause_ad = false;
  is_fail_ad = false;
  is_skip_ad = false;
  is_complete_ad = false;
  is_next_scene_ad = false;
  is_game_completed = false;
  is_game_failed = false;
}

}  // namespace game
