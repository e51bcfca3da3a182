/* A preload library for tests: one allocation fails, as it would with the
 * memory exhausted. Once the file named by KORQUN_FAIL_ALLOCATION_WHEN
 * exists, the next allocation of 16 KiB or more returns NULL and the file is
 * removed. Not for programs built with a sanitizer, which allocate by their
 * own means. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);

void* malloc(size_t size) {
  const char* when = size >= 16384 ? getenv("KORQUN_FAIL_ALLOCATION_WHEN") : NULL;
  if (when != NULL && unlink(when) == 0) {
    errno = ENOMEM;
    return NULL;
  }
  return __libc_malloc(size);
}
