/*
 * Wraps SQLite's default VFS in one that forwards nearly everything and can misbehave on demand.
 * install fills the two function tables and registers the wrapper; from then on x_open opens the
 * real file in the memory right behind its own File header, and SQLite reaches each later
 * operation through g_methods, which passes it to that inner file. The write, sync, shared-memory
 * map and last-error functions look at g_state first, whose atomic fields can be changed while
 * connections on other threads are running.
 */
#include "tests/support/fault_vfs.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace fault_vfs {
namespace {

State g_state;
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

// base must stay the first member: SQLite hands back a sqlite3_file pointer, which self casts
// straight to File.
struct File {
  sqlite3_file base;
  bool wal;
};

// The real layer's file object starts directly after File in the same allocation, which x_vfs's
// szOsFile makes large enough for both.
sqlite3_file* real(sqlite3_file* file) {
  return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
}
File* self(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

int full() {
  errno = ENOSPC;
  return SQLITE_FULL;
}

int x_close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int x_read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
  return real(f)->pMethods->xRead(real(f), out, n, at);
}
int x_write(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
  if (g_state.disk_full) return full();
  return real(f)->pMethods->xWrite(real(f), in, n, at);
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int x_sync(sqlite3_file* f, int flags) {
  // Counted on entry, so a sync that is still being held, or that fails afterwards, is already
  // included.
  if (self(f)->wal) ++g_state.wal_syncs;
  if (g_state.hold_syncs) {
    // held_syncs is raised before the wait and lowered after it, so a nonzero value tells another
    // thread that a sync has arrived here and has not yet reached the disk.
    ++g_state.held_syncs;
    while (g_state.hold_syncs) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --g_state.held_syncs;
  }
  return real(f)->pMethods->xSync(real(f), flags);
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int x_lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int x_unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int x_check_reserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int x_file_control(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int x_sector_size(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int x_device(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int x_shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  // A real full disk lets the index file be created but not grown.
  if (g_state.disk_full) {
    errno = ENOSPC;
    return SQLITE_IOERR_SHMSIZE;
  }
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int x_shm_unmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }
int x_fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  return real(f)->pMethods->xFetch(real(f), at, n, out);
}
int x_unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); }

int x_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
  File* file = self(f);
  // SQLite calls xClose on a file whose pMethods is set, even after a failed open, so the pointer
  // stays null until the real open has succeeded.
  file->base.pMethods = nullptr;
  const int rc = g_real->xOpen(g_real, name, real(f), flags, out_flags);
  if (rc != SQLITE_OK) return rc;
  file->wal = (flags & SQLITE_OPEN_WAL) != 0;
  file->base.pMethods = &g_methods;
  return SQLITE_OK;
}
int x_delete(sqlite3_vfs*, const char* name, int sync) { return g_real->xDelete(g_real, name, sync); }
int x_access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int x_full_pathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return g_real->xFullPathname(g_real, name, n, out);
}
int x_randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int x_sleep(sqlite3_vfs*, int micros) { return g_real->xSleep(g_real, micros); }
int x_current_time(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int x_last_error(sqlite3_vfs*, int n, char* out) {
  // The real layer never saw the refused write, so its own last error would not report a full
  // disk.
  if (g_state.disk_full) return ENOSPC;
  return g_real->xGetLastError(g_real, n, out);
}
int x_current_time_int64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }

}  // namespace

State& install() {
  // g_real also marks the layer as installed. Looking up the default a second time would find this
  // layer itself, and every call would then forward to itself without end.
  if (g_real) return g_state;
  g_real = sqlite3_vfs_find(nullptr);
  // Version 3 tells SQLite that the shared-memory and fetch entries exist, so the real file's
  // methods must provide them too.
  g_methods = {3,          x_close,       x_read,           x_write,        x_truncate,    x_sync,   x_file_size,
               x_lock,     x_unlock,      x_check_reserved, x_file_control, x_sector_size, x_device, x_shm_map,
               x_shm_lock, x_shm_barrier, x_shm_unmap,      x_fetch,        x_unfetch};
  std::memset(&g_vfs, 0, sizeof g_vfs);
  g_vfs.iVersion = 2;
  // SQLite allocates this many bytes for each file. Where File takes 16 bytes, the real file
  // begins at byte 16 and still has its full size.
  g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
  g_vfs.mxPathname = g_real->mxPathname;
  g_vfs.zName = "fault";
  g_vfs.xOpen = x_open;
  g_vfs.xDelete = x_delete;
  g_vfs.xAccess = x_access;
  g_vfs.xFullPathname = x_full_pathname;
  g_vfs.xRandomness = x_randomness;
  g_vfs.xSleep = x_sleep;
  g_vfs.xCurrentTime = x_current_time;
  g_vfs.xGetLastError = x_last_error;
  g_vfs.xCurrentTimeInt64 = x_current_time_int64;
  // The 1 makes this the default, so connections opened later without naming a VFS use it; those
  // already open keep the one they have.
  sqlite3_vfs_register(&g_vfs, 1);
  return g_state;
}

}  // namespace fault_vfs
