/* A preload library for tests: makes the file system refuse changes under
 * one folder, as a read-only or full disk would, without privileges (root
 * ignores permission bits, so those cannot be used).
 *
 *   KORQUN_REFUSE_PREFIX  absolute folder; only paths inside it are affected
 *   KORQUN_REFUSE_MODE    "readonly": opening for writing, creating, renaming
 *                         and removing fail with EROFS;
 *                         "full": writing data fails with ENOSPC;
 *                         "unreadable": reading (read, pread) fails with EIO;
 *                         "stuck": removing fails with EIO
 *                         "record": nothing fails; after every completed change
 *                         inside the folder (a file written and closed, a
 *                         rename, a removal) the state files, the temporaries
 *                         and the SAVES folder are copied into
 *                         KORQUN_RECORD_DIR as one numbered snapshot. A file
 *                         caught between its opening and its close (emptied,
 *                         half written) is thus no snapshot.
 *   KORQUN_REFUSE_WHEN    optional file: the faults are active only while it
 *                         exists, so a test can turn them on between commands
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

enum { kMaxFds = 4096 };
static char watched[kMaxFds]; /* descriptors of files inside the folder: 1, 2 when writing */

static const char* Mode(void) {
  const char* mode = getenv("KORQUN_REFUSE_MODE");
  return mode ? mode : "";
}

static int Active(const char* mode) {
  if (strcmp(Mode(), mode) != 0) return 0;
  const char* when = getenv("KORQUN_REFUSE_WHEN");
  return when == NULL || access(when, F_OK) == 0;
}

/* Whether path (relative to the working directory or absolute) lies inside
 * the folder; "." and ".." steps are resolved lexically. */
static int Inside(int dirfd, const char* path) {
  const char* prefix = getenv("KORQUN_REFUSE_PREFIX");
  if (prefix == NULL || path == NULL) return 0;
  char full[PATH_MAX * 2];
  if (path[0] == '/') {
    snprintf(full, sizeof full, "%s", path);
  } else {
    char base[PATH_MAX];
    if (dirfd != AT_FDCWD) {
      char link[64];
      snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
      ssize_t n = readlink(link, base, sizeof base - 1);
      if (n < 0) return 0;
      base[n] = '\0';
    } else if (getcwd(base, sizeof base) == NULL) {
      return 0;
    }
    snprintf(full, sizeof full, "%s/%s", base, path);
  }
  char clean[PATH_MAX * 2];
  size_t len = 0;
  for (const char* p = full; *p;) {
    while (*p == '/') ++p;
    const char* end = strchr(p, '/');
    size_t step = end ? (size_t)(end - p) : strlen(p);
    if (step == 0) break;
    if (step == 1 && p[0] == '.') {
    } else if (step == 2 && p[0] == '.' && p[1] == '.') {
      while (len > 0 && clean[len - 1] != '/') --len;
      if (len > 0) --len;
    } else if (len + step + 2 < sizeof clean) {
      clean[len++] = '/';
      memcpy(clean + len, p, step);
      len += step;
    }
    p += step;
  }
  clean[len] = '\0';
  size_t plen = strlen(prefix);
  while (plen > 1 && prefix[plen - 1] == '/') --plen;
  return strncmp(clean, prefix, plen) == 0 && (clean[plen] == '/' || clean[plen] == '\0');
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static int inSnapshot; /* the snapshot's own file calls are not watched */
static int snapshots;

static ssize_t RealWrite(int fd, const void* data, size_t size) {
  static ssize_t (*real)(int, const void*, size_t);
  if (!real) real = NEXT(write);
  return real(fd, data, size);
}
static ssize_t RealRead(int fd, void* data, size_t size) {
  static ssize_t (*real)(int, void*, size_t);
  if (!real) real = NEXT(read);
  return real(fd, data, size);
}
static int RealOpenAt(int dirfd, const char* path, int flags, mode_t mode) {
  static int (*real)(int, const char*, int, ...);
  if (!real) real = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat");
  return real(dirfd, path, flags, mode);
}
static int RealClose(int fd) {
  static int (*real)(int);
  if (!real) real = NEXT(close);
  return real(fd);
}

/* Appends "path\n" + length + "\n" + content for every regular file of one
 * folder that the interpreter writes: in the game folder the state files and
 * the temporaries ("tmp..."), in SAVES every file. */
static void SnapFolder(int out, const char* folder, const char* shown) {
  DIR* dir = opendir(folder);
  if (dir == NULL) return;
  struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    const char* name = entry->d_name;
    if (name[0] == '.' && strcmp(shown, "") == 0) continue;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    if (strcmp(shown, "") == 0 && strcmp(name, "inv.qun") != 0 && strcmp(name, "tim.qun") != 0 &&
        strncmp(name, "tmp", 3) != 0) {
      continue;
    }
    char path[PATH_MAX];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) continue;
    int fd = RealOpenAt(AT_FDCWD, path, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) continue;
    char head[PATH_MAX + 64];
    int n = snprintf(head, sizeof head, "%s%s\n%lld\n", shown, name, (long long)info.st_size);
    RealWrite(out, head, (size_t)n);
    char block[65536];
    long long left = info.st_size;
    while (left > 0) {
      ssize_t got = RealRead(fd, block, sizeof block < (size_t)left ? sizeof block : (size_t)left);
      if (got <= 0) break;
      RealWrite(out, block, (size_t)got);
      left -= got;
    }
    while (left-- > 0) RealWrite(out, "", 1); /* the file shrank meanwhile: keep the length */
    RealClose(fd);
  }
  closedir(dir);
}

static void Snapshot(void) {
  const char* dir = getenv("KORQUN_RECORD_DIR");
  const char* prefix = getenv("KORQUN_REFUSE_PREFIX");
  if (dir == NULL || prefix == NULL || inSnapshot || strcmp(Mode(), "record") != 0) return;
  inSnapshot = 1;
  char path[PATH_MAX];
  snprintf(path, sizeof path, "%s/%d-%06d", dir, (int)getpid(), snapshots++);
  int out = RealOpenAt(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out >= 0) {
    SnapFolder(out, prefix, "");
    char saves[PATH_MAX];
    snprintf(saves, sizeof saves, "%s/SAVES", prefix);
    SnapFolder(out, saves, "SAVES/");
    RealClose(out);
  }
  inSnapshot = 0;
}

static int Refuse(int error) {
  errno = error;
  return -1;
}

static int Writing(int flags) {
  return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}

static int Track(int fd, int dirfd, const char* path, int flags) {
  if (fd >= 0 && fd < kMaxFds) watched[fd] = (char)(Inside(dirfd, path) ? 1 + Writing(flags) : 0);
  return fd;
}

static int OpenAt(int dirfd, const char* path, int flags, mode_t mode) {
  if (Active("readonly") && Writing(flags) && Inside(dirfd, path)) return Refuse(EROFS);
  static int (*real)(int, const char*, int, ...);
  if (!real) real = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat");
  return Track(real(dirfd, path, flags, mode), dirfd, path, flags);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  return OpenAt(AT_FDCWD, path, flags, mode);
}
int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  return OpenAt(AT_FDCWD, path, flags, mode);
}
int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  return OpenAt(dirfd, path, flags, mode);
}
int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  return OpenAt(dirfd, path, flags, mode);
}
int creat(const char* path, mode_t mode) {
  return OpenAt(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

int rename(const char* from, const char* to) {
  if (Active("readonly") && (Inside(AT_FDCWD, from) || Inside(AT_FDCWD, to))) return Refuse(EROFS);
  static int (*real)(const char*, const char*);
  if (!real) real = NEXT(rename);
  int result = real(from, to);
  if (result == 0 && Inside(AT_FDCWD, to)) Snapshot();
  return result;
}
int renameat(int fromfd, const char* from, int tofd, const char* to) {
  if (Active("readonly") && (Inside(fromfd, from) || Inside(tofd, to))) return Refuse(EROFS);
  static int (*real)(int, const char*, int, const char*);
  if (!real) real = NEXT(renameat);
  int result = real(fromfd, from, tofd, to);
  if (result == 0 && Inside(tofd, to)) Snapshot();
  return result;
}
int unlink(const char* path) {
  if (Active("readonly") && Inside(AT_FDCWD, path)) return Refuse(EROFS);
  if (Active("stuck") && Inside(AT_FDCWD, path)) return Refuse(EIO);
  static int (*real)(const char*);
  if (!real) real = NEXT(unlink);
  int result = real(path);
  if (result == 0 && Inside(AT_FDCWD, path)) Snapshot();
  return result;
}
int unlinkat(int dirfd, const char* path, int flags) {
  if (Active("readonly") && Inside(dirfd, path)) return Refuse(EROFS);
  if (Active("stuck") && Inside(dirfd, path)) return Refuse(EIO);
  static int (*real)(int, const char*, int);
  if (!real) real = NEXT(unlinkat);
  int result = real(dirfd, path, flags);
  if (result == 0 && Inside(dirfd, path)) Snapshot();
  return result;
}
int remove(const char* path) {
  if (Active("readonly") && Inside(AT_FDCWD, path)) return Refuse(EROFS);
  if (Active("stuck") && Inside(AT_FDCWD, path)) return Refuse(EIO);
  static int (*real)(const char*);
  if (!real) real = NEXT(remove);
  return real(path);
}

static int WatchedFd(int fd) {
  return fd >= 0 && fd < kMaxFds && watched[fd];
}

ssize_t write(int fd, const void* data, size_t size) {
  if (size > 0 && WatchedFd(fd) && Active("full")) return Refuse(ENOSPC);
  return RealWrite(fd, data, size);
}
ssize_t writev(int fd, const struct iovec* iov, int count) {
  if (count > 0 && WatchedFd(fd) && Active("full")) return Refuse(ENOSPC);
  static ssize_t (*real)(int, const struct iovec*, int);
  if (!real) real = NEXT(writev);
  return real(fd, iov, count);
}
ssize_t read(int fd, void* data, size_t size) {
  if (WatchedFd(fd) && Active("unreadable")) return Refuse(EIO);
  return RealRead(fd, data, size);
}
ssize_t pread(int fd, void* data, size_t size, off_t offset) {
  if (WatchedFd(fd) && Active("unreadable")) return Refuse(EIO);
  static ssize_t (*real)(int, void*, size_t, off_t);
  if (!real) real = NEXT(pread);
  return real(fd, data, size, offset);
}
ssize_t pread64(int fd, void* data, size_t size, off64_t offset) {
  if (WatchedFd(fd) && Active("unreadable")) return Refuse(EIO);
  static ssize_t (*real)(int, void*, size_t, off64_t);
  if (!real) real = NEXT(pread64);
  return real(fd, data, size, offset);
}
int close(int fd) {
  int wasWatched = fd >= 0 && fd < kMaxFds && watched[fd] == 2;
  if (fd >= 0 && fd < kMaxFds) watched[fd] = 0;
  int result = RealClose(fd);
  if (wasWatched && !inSnapshot) Snapshot();
  return result;
}
