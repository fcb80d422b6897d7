#include "powerfreq.hpp"

#include <array>
#include <string>
#include <vector>

#include "fmtio.hpp"
#include "fourier.hpp"
#include "matrix.hpp"
#include "outputs.hpp"
#include "textfile.hpp"

namespace mvk {

namespace {

// The two chronologies over the years of depth 5 or more, in calendar order, without gaps.
struct WellReplicated {
  std::vector<REAL> std, ssf;
};

WellReplicated well_replicated(const SeriesData& d) {
  WellReplicated w;
  w.std.reserve(static_cast<std::size_t>(d.nyr));
  w.ssf.reserve(static_cast<std::size_t>(d.nyr));
  for (int y = 1; y <= d.nyr; ++y) {
    if (d.depth[static_cast<std::size_t>(y - 1)] < kSpectrumDepth) continue;
    w.std.push_back(d.crnorig(y, 1));
    w.ssf.push_back(d.crnsf(y, 1));
  }
  return w;
}

// Number of lags: a third of the values, a fifth beyond 1000 values.
int spectrum_lags(int nspec) { return nspec <= 1000 ? nspec / 3 : nspec / 5; }

struct Texts {
  const char* header;
  const char* full1;
  const char* full2;
  const char* low1;
  const char* low2;
};
constexpr Texts kStdSsf{" FREQUENCY   POWER_STD_CRN   POWER_SSF_CRN", "STD Power Spectrum",
                        "SSF Power Spectrum", "STD >10Yr Spectrum", "SSF >10Yr Spectrum"};
constexpr Texts kRawAdj{" FREQUENCY   POWER_RAW_CRN   POWER_ADJ_CRN", "RAW Power Spectrum",
                        "ADJ Power Spectrum", "RAW >10Yr Spectrum", "ADJ >10Yr Spectrum"};

}  // namespace

void spectral_analysis(Console& con, Plotter& pl, const SeriesData& d, const RunOptions& opt,
                       std::string_view fname, const Build& build) {
  const int code = build.batch ? opt.ioptsave : opt.iopt;
  const Texts& tx = code == 0 ? kRawAdj : kStdSsf;

  OutFile file;
  create_output(con, file, spectrum_base(fname) + "_spectra.txt");

  WellReplicated w = well_replicated(d);
  const int nspec = static_cast<int>(w.std.size());
  const int nlag = spectrum_lags(nspec);
  const int nfreq = nlag + 1;

  // Column 1 frequency, columns 2 and 3 the estimates of the standard and the signal-free
  // chronology.
  Matrix<REAL> specmat;
  int nf10 = 0;
  bool estimated = nspec >= kSpectrumMinYears;
  if (estimated) {
    specmat.resize(nfreq, 3);
    const std::array<int, 6> iopt{0, nspec, 1, nlag, 0, 0};
    const std::array<REAL, 2> dtfil{1.0f, 0.0f};
    Spectrum s;
    std::vector<REAL>* series[2] = {&w.std, &w.ssf};
    for (int k = 0; k < 2; ++k) {
      if (ftfreq(*series[k], iopt, dtfil, s) != kSpecOk) {
        estimated = false;
        break;
      }
      for (int j = 1; j <= nfreq; ++j) {
        specmat(j, 1) = s.freq[static_cast<std::size_t>(j - 1)];
        specmat(j, k + 2) = s.spec[static_cast<std::size_t>(j - 1)];
      }
    }
    while (nf10 < nfreq && specmat(nf10 + 1, 1) <= 0.1f) ++nf10;
  }

  if (!estimated) {
    // Too short a record for three lags: nothing exists to plot or to write.
    const std::string note = " No power spectra: " + std::to_string(nspec) +
                             " years have a sample depth of 5 or more, at least 9 are needed";
    con.blank();
    con.put(note);
    file.put(tx.header);
    file.put(note);
    file.close();
    return;
  }

  // A plot of one frequency has no width to draw in (a short record leaves a single
  // frequency of 0.1 cycles a year or less): it is left out, and that is told once.
  bool left_out = false;
  for (const Plt6Data& p : {Plt6Data{view(specmat), 3, nfreq, tx.full1, tx.full2},
                            Plt6Data{view(specmat), 3, nf10, tx.low1, tx.low2}}) {
    if (p.nf < 2) {
      left_out = true;
      continue;
    }
    plt6(con, pl, p);
  }
  if (left_out) {
    con.blank();
    con.put(" Spectrum plots of fewer than two frequencies are left out");
  }

  file.put(tx.header);
  for (int j = 1; j <= nfreq; ++j)
    file.put(fmt::F(specmat(j, 1), 9, 5) + fmt::F(specmat(j, 2), 14, 5) +
             fmt::F(specmat(j, 3), 16, 5));
  file.close();
}

}  // namespace mvk
