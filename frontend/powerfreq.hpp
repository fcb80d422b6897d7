#pragma once
// The last step of a data set: power spectra of the standard and the signal-free chronology
// over the well-replicated years (sample depth 5 or more), the whole spectrum and its part of
// periods of ten years and more as two plots, and the spectrum file.
#include <string_view>

#include "console.hpp"
#include "datamodel.hpp"
#include "plots.hpp"

namespace mvk {

// Sample depth from which a year enters the spectra.
inline constexpr int kSpectrumDepth = 5;
// Fewest such years that give estimates (three lags from nine values).
inline constexpr int kSpectrumMinYears = 9;

// Writes spectrum base name + "_spectra.txt" (a file that cannot be created ends the run
// with a failure status). The legends and the file header follow the user's curve-fit code:
// `iopt` as the run loop restored it, or `ioptsave` in the batch build, where the spectra come
// before `iopt` is put back. With fewer than kSpectrumMinYears well-replicated years there are
// no estimates: a message on the screen and in the file, no plots.
void spectral_analysis(Console& con, Plotter& pl, const SeriesData& d, const RunOptions& opt,
                       std::string_view fname, const Build& build);

}  // namespace mvk
