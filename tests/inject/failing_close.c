// Preloaded into a program by the tests: fclose of the file named by MVK_FAIL_CLOSE (the last
// component of its path) closes it, then reports EIO, as a network file system or a quota
// reports a write error only when the file is closed. Every other fclose is the system's.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int fclose(FILE* f) {
  static int (*real_fclose)(FILE*) = NULL;
  if (real_fclose == NULL) real_fclose = (int (*)(FILE*))dlsym(RTLD_NEXT, "fclose");
  const char* want = getenv("MVK_FAIL_CLOSE");
  int fail = 0;
  if (want != NULL && f != NULL) {
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(f));
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n > 0) {
      path[n] = '\0';
      const char* slash = strrchr(path, '/');
      fail = strcmp(slash != NULL ? slash + 1 : path, want) == 0;
    }
  }
  const int r = real_fclose(f);
  if (!fail) return r;
  errno = EIO;
  return EOF;
}
