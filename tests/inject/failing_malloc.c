// Preloaded into a program (LD_PRELOAD) to make its memory allocations fail on purpose.
// Every call of malloc, calloc, realloc, reallocarray and the aligned allocators is counted
// from 1 (operator new goes through malloc). The environment chooses what fails:
//   MVK_FAIL_FROM=k  every call from the k-th on returns NULL (errno ENOMEM);
//   MVK_FAIL_AT=k    only the k-th call returns NULL.
// With neither set nothing fails; MVK_ALLOC_COUNT_FILE names a file that receives the number
// of calls made when the process exits normally, and MVK_ALLOC_OPENS_FILE one that receives a
// line per fopen: the number of calls made before it, then the name opened. free is glibc's own.
// With MVK_COUNT_FROM_MAIN set, the calls are counted from the start of main (those before it,
// made by the libraries' set-up and the global constants, neither count nor fail), so that
// MVK_FAIL_AT=1 fails the first allocation the program makes in main.
// The real allocators are glibc's __libc_* entry points, so no dlsym (which allocates
// itself) is needed for them.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern FILE* _IO_fopen(const char*, const char*);

static atomic_ulong calls;
static unsigned long fail_from;  // 0: none
static unsigned long fail_at;    // 0: none
static atomic_int configured;
static int from_main;             // counting from main's start
static atomic_int main_started;

static unsigned long env_number(const char* name) {
  const char* s = getenv(name);  // getenv does not allocate
  unsigned long v = 0;
  if (s == NULL) return 0;
  for (; *s >= '0' && *s <= '9'; ++s) v = v * 10 + (unsigned long)(*s - '0');
  return v;
}

static void configure(void) {
  if (atomic_load_explicit(&configured, memory_order_acquire)) return;
  fail_from = env_number("MVK_FAIL_FROM");
  fail_at = env_number("MVK_FAIL_AT");
  from_main = getenv("MVK_COUNT_FROM_MAIN") != NULL;
  atomic_store_explicit(&configured, 1, memory_order_release);
}

// Counts a call; true when it is to fail.
static int fails(void) {
  configure();
  if (from_main && !atomic_load(&main_started)) return 0;
  const unsigned long n = atomic_fetch_add(&calls, 1) + 1;
  if ((fail_from != 0 && n >= fail_from) || (fail_at != 0 && n == fail_at)) {
    errno = ENOMEM;
    return 1;
  }
  return 0;
}

void* malloc(size_t size) { return fails() ? NULL : __libc_malloc(size); }

void* calloc(size_t n, size_t size) { return fails() ? NULL : __libc_calloc(n, size); }

// realloc(p, 0) frees p in glibc; it counts as a call like any other.
void* realloc(void* p, size_t size) { return fails() ? NULL : __libc_realloc(p, size); }

void* reallocarray(void* p, size_t n, size_t size) {
  if (size != 0 && n > SIZE_MAX / size) {
    errno = ENOMEM;
    return NULL;
  }
  return realloc(p, n * size);
}

void* memalign(size_t align, size_t size) { return fails() ? NULL : __libc_memalign(align, size); }

void* aligned_alloc(size_t align, size_t size) { return memalign(align, size); }

int posix_memalign(void** out, size_t align, size_t size) {
  if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
  void* p = memalign(align, size);
  if (p == NULL) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(size_t size) { return memalign((size_t)sysconf(_SC_PAGESIZE), size); }

void* pvalloc(size_t size) {
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  return memalign(page, (size + page - 1) & ~(page - 1));
}

// main, started through glibc's __libc_start_main once the libraries' constructors have run (the
// program's own run inside it, before main), starts the count with MVK_COUNT_FROM_MAIN.
typedef int (*main_fn)(int, char**, char**);
static main_fn program_main;

static int counted_main(int argc, char** argv, char** envp) {
  atomic_store(&calls, 0);
  atomic_store(&main_started, 1);
  return program_main(argc, argv, envp);
}

int __libc_start_main(main_fn main, int argc, char** argv, void (*init)(void), void (*fini)(void),
                      void (*rtld_fini)(void), void* stack_end) {
  typedef int (*start_fn)(main_fn, int, char**, void (*)(void), void (*)(void), void (*)(void), void*);
  configure();
  const start_fn start = (start_fn)dlsym(RTLD_NEXT, "__libc_start_main");  // may allocate
  program_main = main;
  return start(from_main ? counted_main : main, argc, argv, init, fini, rtld_fini, stack_end);
}

// Writes n in decimal ending at end; returns where it starts.
static char* decimal(unsigned long n, char* end) {
  do {
    *--end = (char)('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return end;
}

// Everything here is written with plain system calls, which allocate nothing.
static void write_text(const char* file, int flags, const char* text, size_t length) {
  const int fd = open(file, O_WRONLY | O_CREAT | flags, 0644);
  if (fd < 0) return;
  const ssize_t w = write(fd, text, length);
  (void)w;
  close(fd);
}

// fopen allocates the FILE itself, first of all: the next call after the one noted.
static FILE* traced_fopen(const char* name, const char* mode) {
  const char* trace = getenv("MVK_ALLOC_OPENS_FILE");
  if (trace != NULL) {
    char line[512];
    char* end = line + 24;
    char* start = decimal(atomic_load(&calls), end);
    size_t n = strlen(name);
    if (n > sizeof line - 26) n = sizeof line - 26;
    *end++ = ' ';
    memcpy(end, name, n);
    end += n;
    *end++ = '\n';
    write_text(trace, O_APPEND, start, (size_t)(end - start));
  }
  return _IO_fopen(name, mode);
}

FILE* fopen(const char* name, const char* mode) { return traced_fopen(name, mode); }
FILE* fopen64(const char* name, const char* mode) { return traced_fopen(name, mode); }

// The count, when the process exits normally.
__attribute__((destructor)) static void write_count(void) {
  const char* name = getenv("MVK_ALLOC_COUNT_FILE");
  if (name == NULL) return;
  char text[24];
  char* end = text + sizeof text;
  *--end = '\n';
  const char* start = decimal(atomic_load(&calls), end);
  write_text(name, O_TRUNC, start, (size_t)(text + sizeof text - start));
}
