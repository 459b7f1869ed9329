#pragma once
// A database file layer for tests, installed as the default over the real one: it counts the syncs
// of every write-ahead log and can act as a full disk (writes and shared-memory growth fail with
// ENOSPC, as on a real full disk). Every connection in the process goes through it once installed.
namespace fault_vfs {

struct State {
  bool disk_full = false;
  int wal_syncs = 0;
};

// Installs the layer on first use; the same state for the whole process.
State& install();

}  // namespace fault_vfs
