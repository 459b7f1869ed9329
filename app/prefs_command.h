#pragma once
// `parvello [--data-dir DIR] prefs ...`: read and repair the player's saved preferences.
//
//   prefs list                          every entry: key <TAB> type <TAB> value
//   prefs get KEY                       the stored value alone on its line, or the game's default
//                                       for a missing key of the index (coins -> 200)
//   prefs set KEY int|float|string VALUE   stores and flushes
//   prefs delete KEY
//   prefs export FILE | prefs import FILE  JSON (see engine/prefs/prefs_store.h); import replaces all
//
// list, get and export only read: they take no lock, so a game started meanwhile still saves.
// Numbers are read and written in the invariant culture (1234, -0.025). Exit codes: 0 done; 1 the
// key has no value, the store could not be read or written (e.g. the game is running, a FIFO in its
// place) or an export/import file could not be written, read or understood; 2 bad usage, type or value.
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `args` are the words after "prefs" (a leading "prefs" is skipped too); an empty data_dir means
// the default data folder.
int run_prefs_command(const std::vector<std::string>& args, const std::string& data_dir);
int run_prefs_command(const std::vector<std::string>& args, const std::string& data_dir, std::ostream& out,
                      std::ostream& err);

}  // namespace app
