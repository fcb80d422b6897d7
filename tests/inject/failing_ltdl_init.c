// Preloaded into a program by the tests: the first call of lt_dlinit (the set-up of libltdl, the
// module loader PLplot loads its drivers with) runs with one of its own allocations failing:
// the MVK_LTDL_FAIL_AT-th call of malloc, calloc or realloc made inside it (the first when the
// variable is not set, none when it is 0) returns NULL with errno ENOMEM. With
// MVK_LTDL_ERRNO_KEPT set it leaves errno as it was, so that only libltdl's own message tells
// what failed (its first allocation's failure gives "invalid loader", a later one "not enough
// memory"). Every other call goes on to the allocator that comes next in the lookup order
// (glibc's, or a sanitizer's that replaces it), so the memory a call returns is always freed by
// the allocator that made it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stddef.h>
#include <stdlib.h>

typedef void* (*malloc_fn)(size_t);
typedef void* (*calloc_fn)(size_t, size_t);
typedef void* (*realloc_fn)(void*, size_t);

static malloc_fn next_malloc;
static calloc_fn next_calloc;
static realloc_fn next_realloc;
static int resolving;

// dlsym does not allocate when it finds the name; should it still, while the allocators are
// being looked up, the memory comes from here (and is never given back).
static _Alignas(16) char early[4096];
static size_t early_used;

static void* early_memory(size_t size) {
  const size_t rounded = (size + 15) & ~(size_t)15;
  if (rounded > sizeof early - early_used) return NULL;
  void* p = early + early_used;
  early_used += rounded;
  return p;
}

static int resolve(void) {
  if (next_malloc != NULL) return 1;
  if (resolving) return 0;
  resolving = 1;
  next_calloc = (calloc_fn)dlsym(RTLD_NEXT, "calloc");
  next_realloc = (realloc_fn)dlsym(RTLD_NEXT, "realloc");
  next_malloc = (malloc_fn)dlsym(RTLD_NEXT, "malloc");
  resolving = 0;
  return next_malloc != NULL;
}

// Inside the first lt_dlinit: the allocations made so far there, and the one to fail.
static int inside;  // the run has no other thread yet when it sets libltdl up
static unsigned long counted;
static unsigned long fail_at;
static int errno_kept;

static int fails(void) {
  if (!inside || ++counted != fail_at) return 0;
  if (!errno_kept) errno = ENOMEM;
  return 1;
}

void* malloc(size_t size) {
  if (!resolve()) return early_memory(size);
  return fails() ? NULL : next_malloc(size);
}

void* calloc(size_t n, size_t size) {
  if (!resolve()) return size != 0 && n > (size_t)-1 / size ? NULL : early_memory(n * size);  // zeroed
  return fails() ? NULL : next_calloc(n, size);
}

void* realloc(void* p, size_t size) {
  if (!resolve()) return NULL;
  return fails() ? NULL : next_realloc(p, size);
}

int lt_dlinit(void) {
  static int (*next_init)(void) = NULL;
  static int calls = 0;
  // Looked up before anything can fail: dlsym and the allocators' own look-up may allocate.
  if (next_init == NULL) next_init = (int (*)(void))dlsym(RTLD_NEXT, "lt_dlinit");
  resolve();
  if (next_init == NULL) return 1;
  if (++calls != 1) return next_init();
  const char* at = getenv("MVK_LTDL_FAIL_AT");
  fail_at = at != NULL ? strtoul(at, NULL, 10) : 1;
  errno_kept = getenv("MVK_LTDL_ERRNO_KEPT") != NULL;
  inside = 1;
  const int errors = next_init();
  inside = 0;
  return errors;
}
