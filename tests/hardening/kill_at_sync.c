/* Preloaded into the game by the kill tests: counts the file syncs the process makes and the writes
 * to the preferences store's write-ahead log (every save ends in one, durable or not), and kills the
 * process with SIGKILL right after the N-th of either, so a test can stop the game between any two
 * saves, or in the middle of one. Another signal can be sent in place of SIGKILL (a test of how the
 * game ends on SIGTERM at a known moment).
 *
 *   PARVELLO_KILL_AT_SYNC=N       SIGKILL just after the N-th sync returns (unset or 0: never)
 *   PARVELLO_KILL_AT_WAL_WRITE=N  SIGKILL just after the N-th write to a "-wal" file returns
 *   PARVELLO_KILL_SIGNAL=S        send signal number S in place of SIGKILL
 *   PARVELLO_SYNC_COUNT_FILE=F    at a clean exit, write "SYNCS WAL_WRITES" to F
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long syncs;
static long wal_writes;

static long env_number(const char* name) {
  const char* s = getenv(name);
  return s ? atol(s) : 0;
}

static void stop_here(void) {
  const long signal_number = env_number("PARVELLO_KILL_SIGNAL");
  raise(signal_number > 0 ? (int)signal_number : SIGKILL);
}

static void after_sync(void) {
  static long kill_at = -1;
  if (kill_at < 0) kill_at = env_number("PARVELLO_KILL_AT_SYNC");
  ++syncs;
  if (kill_at > 0 && syncs == kill_at) stop_here();
}

static int is_wal(int fd) {
  char link[64];
  char target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n < 4) return 0;
  target[n] = '\0';
  return strcmp(target + n - 4, "-wal") == 0;
}

static void after_write(int fd, ssize_t written) {
  static long kill_at = -1;
  if (written <= 0 || !is_wal(fd)) return;
  if (kill_at < 0) kill_at = env_number("PARVELLO_KILL_AT_WAL_WRITE");
  ++wal_writes;
  if (kill_at > 0 && wal_writes == kill_at) stop_here();
}

int fsync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  int r = real(fd);
  after_sync();
  return r;
}

int fdatasync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  int r = real(fd);
  after_sync();
  return r;
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (!real) real = (ssize_t (*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
  ssize_t r = real(fd, buf, count, offset);
  after_write(fd, r);
  return r;
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (!real) real = (ssize_t (*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
  ssize_t r = real(fd, buf, count, offset);
  after_write(fd, r);
  return r;
}

__attribute__((destructor)) static void report_counts(void) {
  const char* file = getenv("PARVELLO_SYNC_COUNT_FILE");
  if (!file) return;
  FILE* out = fopen(file, "w");
  if (!out) return;
  fprintf(out, "%ld %ld\n", syncs, wal_writes);
  fclose(out);
}
