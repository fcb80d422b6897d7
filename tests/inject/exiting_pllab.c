// Preloaded into a program by the tests: PLplot's pllab calls plexit, as PLplot does when it
// cannot go on, while the device is the colour PostScript one (a plot being saved), so that
// the drawing of a saved plot is cut short by PLplot's exit handler. On every other device it
// is PLplot's own pllab.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <plplot.h>
#include <string.h>

// PLplot's own exit on an error it cannot go on from (exported, not in its public header).
void plexit(PLCHAR_VECTOR errormsg);

void c_pllab(PLCHAR_VECTOR xlabel, PLCHAR_VECTOR ylabel, PLCHAR_VECTOR tlabel) {
  char device[80] = "";
  plgdev(device);
  if (strcmp(device, "psc") == 0) plexit("pllab: the drawing was cut short");
  void (*real)(PLCHAR_VECTOR, PLCHAR_VECTOR, PLCHAR_VECTOR) =
      (void (*)(PLCHAR_VECTOR, PLCHAR_VECTOR, PLCHAR_VECTOR))dlsym(RTLD_NEXT, "c_pllab");
  real(xlabel, ylabel, tlabel);
}
