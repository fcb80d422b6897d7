/*
 * Finds and prints the optimum common interval of a set of series: comint sorts fixed-column
 * records of each series' years, reads back first and last years in that order, then tries each
 * distinct last year as an end and each first year as a start, keeping the pair with the most
 * rings.
 */
#include "comint.hpp"

#include <algorithm>

#include "fmtio.hpp"

namespace mvk {

// Needs n >= 1 since v[0] is always read; comint calls both only after ns >= 1.
int minimum(const int* v, int n) {
  int m = v[0];
  for (int i = 1; i < n; ++i) m = std::min(m, v[i]);
  return m;
}

int maximum(const int* v, int n) {
  int m = v[0];
  for (int i = 1; i < n; ++i) m = std::max(m, v[i]);
  return m;
}

void comint(Console& con, const std::vector<int>& f, const std::vector<std::string>& id,
            const std::vector<int>& n, int ns, int maxyrs, int limit) {
  const std::string col20 = fmt::X(19);
  if (ns > limit) {
    Console::stop(ProgramExit::Kind::Abnormal,
                  {"", col20 + " >> file contains more than program limit of" + fmt::I(limit - 1, 4) + " series",
                   " too many series for subroutine Commint"});
  }
  if (ns < 1) return;
  int smin = 32000, smax = -32000;
  for (int i = 0; i < ns; ++i) {
    smin = std::min(smin, f[i]);
    smax = std::max(smax, f[i] + n[i] - 1);
  }

  // Sort records: last year, capacity - first year, length, first year, ns, id; sorted in
  // descending text order by selection (the first of equal records wins each position).
  std::vector<std::string> rec(static_cast<std::size_t>(ns));
  // Record columns: 1-5 last year, 6-10 maxyrs minus first year, 11-15 length, 16-20 first year,
  // then ns and the id.
  for (int i = 0; i < ns; ++i) {
    const int l = f[i] + n[i] - 1;
    rec[i] = fmt::I(l, 5) + fmt::I(maxyrs - f[i], 5) + fmt::I(n[i], 5) + fmt::I(f[i], 5) +
             fmt::I(ns, 5) + fmt::X(2) + fmt::A(i < static_cast<int>(id.size()) ? id[i] : "", 8) +
             fmt::X(5);
  }
  for (int t = 0; t < ns; ++t) {
    int best = t;
    for (int u = t + 1; u < ns; ++u)
      if (rec[u] > rec[best]) best = u;
    if (best != t) std::swap(rec[t], rec[best]);
  }

  std::vector<int> sf(static_cast<std::size_t>(ns)), sl(static_cast<std::size_t>(ns));
  std::vector<int> ends;
  for (int i = 0; i < ns; ++i) {
    if (!fmt::read_int(fmt::field(rec[i], 16, 5), sf[i]) || !fmt::read_int(fmt::field(rec[i], 1, 5), sl[i])) {
      con.put(rec[i]);
      con.put("error reading sqc)");
      return;
    }
    // Equal last years share the record's leading columns, so they sort next to each other and
    // each is kept once.
    if (i == 0 || sl[i] != sl[i - 1]) ends.push_back(sl[i]);
  }

  // For each candidate end b, the series reaching b by their first years, so the count of
  // series covering [a, b] is the number of those first years <= a.
  long long best = 0;
  int ba = 0, bb = 0, byears = 0, bcount = 0;
  std::vector<int> starts;
  for (int b : ends) {
    starts.clear();
    for (int p = 0; p < ns; ++p)
      if (sl[p] >= b) starts.push_back(sf[p]);
    std::sort(starts.begin(), starts.end());
    // Example: series 1900-1950 and 1920-1980. End 1980 has starts {1920}: start 1920 gives 1 x 61
    // = 61 rings. End 1950 has starts {1900, 1920}: start 1900 gives 1 x 51, start 1920 gives 2 x
    // 31 = 62, which wins.
    for (int m = 0; m < ns; ++m) {
      const int a = sf[m];
      const int years = b - a + 1;
      const int count = static_cast<int>(std::upper_bound(starts.begin(), starts.end(), a) - starts.begin());
      const long long rings = static_cast<long long>(count) * years;
      // Strictly greater: the first pair reaching a total keeps it, and a start after the end
      // (years 0 or less) never wins; with no positive total the interval stays 0 to 0.
      if (rings > best) {
        best = rings;
        ba = a;
        bb = b;
        byears = years;
        bcount = count;
      }
    }
  }

  const std::string stars = fmt::X(20) + std::string(42, '*');
  con.blank();
  con.put(stars);
  con.put(col20 + " **  Time span of chronology: " + fmt::I(smin, 5) + " to" + fmt::I(smax, 5));
  con.put(col20 + " **  length =               : " + fmt::I(smax - smin + 1, 13));
  con.put(col20 + " **  Number of series in chronology: " + fmt::I(ns, 6));
  con.put(col20 + " **  Optimum common interval: " + fmt::I(ba, 5) + " to" + fmt::I(bb, 5));
  con.put(col20 + " **  Number of years included: " + fmt::I(byears, 12));
  con.put(col20 + " **  Number of Series included:     " + fmt::I(bcount, 7));
  con.put(col20 + " **  Number of rings:               " + fmt::I(best, 7));
  con.put(col20 + " **  Length of longest Series: " + fmt::I(maximum(n.data(), ns), 12));
  con.put(col20 + " **  Length of shortest Series: " + fmt::I(minimum(n.data(), ns), 11));
  con.put(stars);
}

}  // namespace mvk
