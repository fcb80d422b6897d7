#pragma once
// The interactive main program: start-up, data-file loop, loading checks, termination.
#include <string>

#include "console.hpp"
#include "datamodel.hpp"
#include "loaddat.hpp"
#include "textfile.hpp"

namespace mvk {

// The whole interactive run with its run log, up to its normal end (a run that ends otherwise
// throws ProgramExit or std::bad_alloc); run_program ends it.
void run_interactive(Console& con, const Build& build, OutFile& log);

// The body of a program's main: runs the program on the standard input and output through
// run_program and returns the status it ends with.
int program_main(void (*run)(Console&, const Build&, OutFile&), const Build& build);

// Start-up banner and the gap-filling warning box.
void write_banner(Console& con, const Build& build);
// Series of the data set with negative values in their own span: reported on the screen;
// returns the total count.
long long gap_test(Console& con, const SeriesData& d);
// The steps of a data set both programs take.

// True when the file opens for reading and its first byte, if it has one, reads.
bool readable(const std::string& path);
// Characters (bytes) of a file name typed at the data-file and list-file prompts.
inline constexpr std::size_t kNameField = 50;
// A typed file name (trailing blanks dropped) longer than its field would be cut to the field
// and could open another file: true, with the line that refuses it, when it is.
bool refuse_long_name(Console& con, std::string_view typed, std::size_t field = kNameField);
// Loads the data file fname (its 50-character field) through the input-format menu, after the
// previous data set's cells and title lines are cleared; a reader's error lines are also added
// to *errors when errors is given. Returns the loader's error flag.
int read_data_set(Console& con, const Build& build, SeriesData& d, const std::string& fname,
                  ReaderErrors* errors);
// The gap test of a loaded data set: gaps end the run abnormally, the counts among the
// ending's lines.
void check_gaps(Console& con, const SeriesData& d);
// read_data_set, then check_gaps.
int load_data_set(Console& con, const Build& build, SeriesData& d, const std::string& fname);
// The span of the data set and its report on the screen and in the run log.
void series_report(Console& con, OutFile& log, SeriesData& d);

// The index kinds the questions can give.
inline constexpr int kIndexRatios = 1;
inline constexpr int kIndexResiduals = 2;
inline constexpr int kIndexResidualsPower = 3;  // residuals with the adaptive power transform
// The index-kind question and, with residuals, the power-transform question (the batch
// build's texts and defaults with build.batch): sets iresid and ipower, returns the kind.
int ask_index_kind(Console& con, RunOptions& opt, const Build& build);
// The run-log lines of an index kind (the batch build also names the power transform).
void log_index_kind(OutFile& log, int idxkind, bool batch);

// Sets PLPLOT_LIB for the plotting library (run as a static initialiser of the programs).
void PLPLOT_fonts();
void PLPLOT_FONTS();
void plplot_fonts();

}  // namespace mvk
