/* A preload library for tests: a stop signal that comes just before a write.
 * Once 48 KiB have been written to the descriptor named by
 * KORQUN_STOP_BEFORE_WRITE_FD (three quarters of what a pipe holds), the
 * process sends itself SIGTERM before its next write of PIPE_BUF bytes or
 * more to it. The signal is handled before the write begins, so it cannot
 * interrupt the write: a writer that waits for the pipe inside the write, and
 * notices a stop only when a write is interrupted, waits on for good. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

ssize_t write(int fd, const void* data, size_t size) {
  static ssize_t (*real)(int, const void*, size_t);
  static size_t written;
  static int raised;
  if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  const char* watched = getenv("KORQUN_STOP_BEFORE_WRITE_FD");
  if (watched == NULL || fd != atoi(watched)) return real(fd, data, size);
  if (!raised && written >= 48 * 1024 && size >= PIPE_BUF) {
    raised = 1;
    raise(SIGTERM);
  }
  ssize_t n = real(fd, data, size);
  if (n > 0) written += (size_t)n;
  return n;
}
