// Runs one program and reports what it cost: wall time, user and system
// time, peak memory (max RSS from wait4) and the kernel's I/O counters
// (bytes read, read and write calls), taken from /proc before the child is
// reaped. Small on purpose: a child's max RSS counts the launcher's own
// pages at the fork.
//
// Usage: measure DIR STDIN -- PROGRAM [ARGS...]
// Prints: wall_s user_s sys_s maxrss_kib rchar syscr syscw exit_status

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long long IoField(const char* text, const char* name) {
  const char* at = std::strstr(text, name);
  return at == nullptr ? -1 : std::atoll(at + std::strlen(name));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
    std::fprintf(stderr, "usage: measure DIR STDIN -- PROGRAM [ARGS...]\n");
    return 2;
  }
  double start = Now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(argv[1]) != 0) _exit(126);
    int in = open(argv[2], O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    execv(argv[4], argv + 4);
    _exit(127);
  }
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  double wall = Now() - start;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/io", static_cast<int>(pid));
  char io[1024] = {};
  int fd = open(path, O_RDONLY);
  if (fd >= 0) {
    ssize_t n = read(fd, io, sizeof io - 1);
    io[n > 0 ? n : 0] = '\0';
    close(fd);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::printf("%.6f %.6f %.6f %ld %lld %lld %lld %d\n", wall,
              static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec * 1e-6,
              static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec * 1e-6,
              usage.ru_maxrss, IoField(io, "rchar: "), IoField(io, "syscr: "),
              IoField(io, "syscw: "), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
