/* Preloaded into the game by the kill tests: counts the file syncs the process makes (every
 * durable save of the preferences store ends in one) and kills the process with SIGKILL right
 * after the N-th, so a test can stop the game between any two durable saves.
 *
 *   PARVELLO_KILL_AT_SYNC=N       SIGKILL just after the N-th sync returns (unset or 0: never)
 *   PARVELLO_SYNC_COUNT_FILE=F    at a clean exit, write the number of syncs made to F
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static long syncs;

static void after_sync(void) {
  static long kill_at = -1;
  if (kill_at < 0) {
    const char* s = getenv("PARVELLO_KILL_AT_SYNC");
    kill_at = s ? atol(s) : 0;
  }
  ++syncs;
  if (kill_at > 0 && syncs == kill_at) raise(SIGKILL);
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

__attribute__((destructor)) static void report_syncs(void) {
  const char* file = getenv("PARVELLO_SYNC_COUNT_FILE");
  if (!file) return;
  FILE* out = fopen(file, "w");
  if (!out) return;
  fprintf(out, "%ld\n", syncs);
  fclose(out);
}
