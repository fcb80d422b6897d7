// Preloaded into a program by the tests: PLplot's time library's configqsas (libqsastime, which
// plinit calls through c_plconfigtime, whatever the device) prints its message and calls
// exit(1), as the real one does when its memory runs out. libplplot calls configqsas through
// its PLT, so this one takes its place. With MVK_EXIT_ENOMEM set, errno is ENOMEM at the exit,
// as after the failed malloc that makes the real one exit; otherwise errno is 0 (the real
// one's other exit, for broken-down time arguments it cannot use).
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

typedef struct QSASConfigStruct QSASConfig;

void configqsas(double scale, double offset1, double offset2, int ccontrol, int ifbtime_offset, int year,
                int month, int day, int hour, int min, double sec, QSASConfig** qsasconfig) {
  (void)scale, (void)offset1, (void)offset2, (void)ccontrol, (void)ifbtime_offset, (void)year;
  (void)month, (void)day, (void)hour, (void)min, (void)sec, (void)qsasconfig;
  const int memory = getenv("MVK_EXIT_ENOMEM") != NULL;
  fprintf(stderr, memory ? "configqsas: out of memory\n" : "configqsas: some problem with broken-down arguments\n");
  errno = memory ? ENOMEM : 0;
  exit(EXIT_FAILURE);
}
