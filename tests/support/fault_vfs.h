#pragma once
// A database file layer for tests, installed as the default over the real one: it counts the syncs
// of every write-ahead log, can act as a full disk (writes and shared-memory growth fail with
// ENOSPC, as on a real full disk) and can hold every sync until released, as a busy disk does. Every
// connection in the process goes through it once installed; the store's save thread is one of them.
#include <atomic>

namespace fault_vfs {

struct State {
  std::atomic<bool> disk_full{false};
  std::atomic<int> wal_syncs{0};
  std::atomic<bool> hold_syncs{false};  // a sync waits while this is set
  std::atomic<int> held_syncs{0};       // syncs waiting now
};

// Installs the layer on first use; the same state for the whole process.
State& install();

}  // namespace fault_vfs
